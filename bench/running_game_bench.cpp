// Times the look for the game running from a saved game's folder, as an edit
// makes it, with many processes running: it starts PROCESSES copies of
// itself that only wait, then looks ROUNDS times for a game that is not
// running (so that every process is looked at), and prints each look's time
// in milliseconds, the median and the slowest. scripts/running-game-bench
// runs it on Linux and under Wine.
//   talvane-running-game-bench [PROCESSES] [ROUNDS]
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/running_game.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace {

constexpr const char* kWait = "--wait";

// The waiting copies, ended when this goes.
class Waiters {
public:
    explicit Waiters(int count) {
#ifdef _WIN32
        std::wstring program(32768, L'\0');
        program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
        for (int i = 0; i < count; ++i) {
            std::wstring line = L"\"" + program + L"\" --wait";
            STARTUPINFOW startup{};
            startup.cb = sizeof(startup);
            PROCESS_INFORMATION started{};
            if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                               nullptr, &startup, &started) == 0) {
                std::fprintf(stderr, "could start only %d processes\n", i);
                break;
            }
            CloseHandle(started.hThread);
            processes_.push_back(started.hProcess);
        }
#else
        std::string path = std::filesystem::canonical("/proc/self/exe").string();
        std::string wait = kWait;
        char* const arguments[] = {path.data(), wait.data(), nullptr};
        for (int i = 0; i < count; ++i) {
            pid_t child = 0;
            if (::posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ) != 0) {
                std::fprintf(stderr, "could start only %d processes\n", i);
                break;
            }
            processes_.push_back(child);
        }
#endif
    }
    Waiters(const Waiters&) = delete;
    Waiters& operator=(const Waiters&) = delete;
    ~Waiters() {
        for (auto process : processes_) {
#ifdef _WIN32
            TerminateProcess(process, 0);
            WaitForSingleObject(process, INFINITE);
            CloseHandle(process);
#else
            ::kill(process, SIGKILL);
            int status = 0;
            ::waitpid(process, &status, 0);
#endif
        }
    }
    [[nodiscard]] std::size_t size() const {
        return processes_.size();
    }

private:
#ifdef _WIN32
    std::vector<HANDLE> processes_;
#else
    std::vector<pid_t> processes_;
#endif
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kWait) == 0) {
        std::this_thread::sleep_for(std::chrono::hours(1));
        return 0;
    }
    const int processes = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    if (processes < 0 || rounds < 1) {
        std::fprintf(stderr, "usage: talvane-running-game-bench [PROCESSES] [ROUNDS]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path game = fs::temp_directory_path() / ("talvane-bench-game-" + std::to_string(rounds)) / "Dugstone 97";
    fs::create_directories(game / "Tactics");
    const fs::path save = game / "Tactics" / "GAME1.001";

    const Waiters waiters(processes);
    // Every copy started: each shows its program by now.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<double> times;
    bool found = false;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        found = found || talvane::RunningGameLook::forSavedGame(save).has_value();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::error_code ignored;
    fs::remove_all(game.parent_path(), ignored);
    std::printf("processes started: %zu; ms per look:", waiters.size());
    for (const double t : times) {
        std::printf(" %.2f", t);
    }
    std::sort(times.begin(), times.end());
    std::printf("\nlook: median %.2f ms, slowest %.2f ms%s\n", times[times.size() / 2], times.back(),
                found ? " (a game was found running: the look stopped early)" : "");
    return found ? 1 : 0;
}
