// The running processes on Windows: a snapshot of them, and each one's
// program file (its image path).
#ifdef _WIN32

#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <array>

#include "system_processes_p.h"

namespace talvane::detail {
namespace {

class SnapshotProcess final : public RunningProcess {
public:
    explicit SnapshotProcess(DWORD id) : id_(id) {}

    [[nodiscard]] std::uint64_t id() const override { return id_; }

    std::optional<std::filesystem::path> program() override {
        // The least a process may be asked: granted for most processes of
        // other users too.
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id_);
        if (process == nullptr) {
            return std::nullopt;
        }
        std::array<wchar_t, 32768> name{};
        DWORD length = static_cast<DWORD>(name.size());
        const bool known = QueryFullProcessImageNameW(process, 0, name.data(), &length) != 0;
        CloseHandle(process);
        if (!known || length == 0) {
            return std::nullopt;
        }
        return std::filesystem::path(std::wstring(name.data(), length));
    }

private:
    DWORD id_;
};

// Calls visit for each process of a snapshot until it returns true.
template <typename Visit>
void forEachInSnapshot(Visit&& visit) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more != FALSE; more = Process32NextW(snapshot, &entry)) {
        if (visit(entry)) {
            break;
        }
    }
    CloseHandle(snapshot);
}

}  // namespace

void forEachProcess(const ProcessTable& table, const std::function<bool(RunningProcess&)>& visit) {
    forEachInSnapshot([&](const PROCESSENTRY32W& entry) {
        // The system's idle process has no program.
        if (entry.th32ProcessID == 0 || entry.th32ProcessID == table.self || entry.th32ProcessID == table.parent) {
            return false;
        }
        SnapshotProcess process(entry.th32ProcessID);
        return visit(process);
    });
}

std::uint64_t thisProcessId() {
    return GetCurrentProcessId();
}

std::uint64_t parentProcessId() {
    const DWORD self = GetCurrentProcessId();
    std::uint64_t parent = 0;
    forEachInSnapshot([&](const PROCESSENTRY32W& entry) {
        if (entry.th32ProcessID != self) {
            return false;
        }
        parent = entry.th32ParentProcessID;
        return true;
    });
    return parent;
}

}  // namespace talvane::detail

#endif
