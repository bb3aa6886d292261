// The running processes on Windows: one snapshot of the system's process
// list (each process and the one that started it), and each one's program
// file (its image path).
#ifdef _WIN32

#include <windows.h>
// After windows.h, whose types it uses.
#include <winternl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

#include "system_calls_p.h"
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
        const HANDLE process = detail::systemCall(SystemCall::ReadProcess, HANDLE{nullptr}, [&] {
            return OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id_);
        });
        if (process == nullptr) {
            return std::nullopt;
        }
        std::array<wchar_t, 32768> name{};
        DWORD length = static_cast<DWORD>(name.size());
        const bool known = detail::systemCall(SystemCall::ReadProcess, FALSE, [&] {
                               return QueryFullProcessImageNameW(process, 0, name.data(), &length);
                           }) != 0;
        (void)detail::systemCall(SystemCall::Close, FALSE, [&] { return CloseHandle(process); });
        if (!known || length == 0) {
            return std::nullopt;
        }
        return std::filesystem::path(std::wstring(name.data(), length));
    }

private:
    DWORD id_;
};

struct ListedProcess {
    DWORD id = 0;
    DWORD parent = 0;
};

DWORD idOf(HANDLE handle) {
    return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(handle));
}

// Every process, as one snapshot of the system's process list
// (NtQuerySystemInformation): the Tool Help snapshot is made from the same
// list, but asks for it several times over, each time with a larger buffer,
// which under Wine costs as much as the list itself each time.
std::vector<ListedProcess> listedProcesses() {
    using QuerySystem = NTSTATUS(WINAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    const auto query = detail::systemCall(SystemCall::ListProcesses, QuerySystem{nullptr}, [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll == nullptr ? nullptr
                                : reinterpret_cast<QuerySystem>(
                                      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
    });
    constexpr NTSTATUS kLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
    // The size the list took last time, and room to grow.
    static std::atomic<ULONG> expected{512 * 1024};
    std::vector<ListedProcess> listed;
    if (query == nullptr) {
        return listed;
    }
    for (int tries = 0; tries < 4; ++tries) {
        const ULONG size = expected.load();
        // Aligned as the list's entries are.
        std::vector<ULONGLONG> buffer(size / sizeof(ULONGLONG) + 1);
        const auto bytes = static_cast<ULONG>(buffer.size() * sizeof(ULONGLONG));
        ULONG needed = 0;
        // A failing list: STATUS_ACCESS_DENIED, whatever the error asked for.
        const NTSTATUS status = detail::systemCall(SystemCall::ListProcesses, static_cast<NTSTATUS>(0xC0000022L), [&] {
            return query(SystemProcessInformation, buffer.data(), bytes, &needed);
        });
        if (status == kLengthMismatch) {
            expected = std::max(needed, bytes) + bytes / 2;
            continue;
        }
        if (status < 0) {
            return listed;
        }
        const auto* start = reinterpret_cast<const unsigned char*>(buffer.data());
        const ULONG filled = needed == 0 || needed > bytes ? bytes : needed;
        for (ULONG offset = 0; offset + sizeof(SYSTEM_PROCESS_INFORMATION) <= filled;) {
            const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(start + offset);
            listed.push_back({idOf(entry->UniqueProcessId), idOf(entry->InheritedFromUniqueProcessId)});
            if (entry->NextEntryOffset == 0) {
                break;
            }
            offset += entry->NextEntryOffset;
        }
        return listed;
    }
    return listed;
}

}  // namespace

void forEachProcess(const ProcessTable& table, const std::function<bool(RunningProcess&)>& visit) {
    const std::vector<ListedProcess> listed = listedProcesses();
    // The one that started this program, as the list has it.
    DWORD parent = static_cast<DWORD>(table.parent);
    for (const ListedProcess& process : listed) {
        if (process.id == table.self && parent == 0) {
            parent = process.parent;
        }
    }
    for (const ListedProcess& process : listed) {
        // The system's idle process has no program.
        if (process.id == 0 || process.id == table.self || process.id == parent) {
            continue;
        }
        SnapshotProcess running(process.id);
        if (visit(running)) {
            return;
        }
    }
}

std::uint64_t thisProcessId() {
    return GetCurrentProcessId();
}

std::uint64_t parentProcessId() {
    // Found in the same snapshot as the processes looked at.
    return 0;
}

}  // namespace talvane::detail

#endif
