#include "tests/test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>
#include <utility>

#ifndef _WIN32
// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the child
// inherits the environment.
extern char** environ;
#endif

namespace talvane::testing {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    // An absolute path, whatever TMPDIR says: a relative one would make the
    // links that tests plant lead out of the folder.
    const std::filesystem::path temp = std::filesystem::absolute(std::filesystem::temp_directory_path());
    for (;;) {
        // The random part separates test processes running side by side, and the counter separates
        // folders within one process.
        path_ = temp / ("talvane-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
        // False means the folder already exists, so another name is tried and no folder is ever
        // shared. Other errors throw.
        if (std::filesystem::create_directory(path_)) {
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The form with an error code is used because a destructor must not throw.
    std::filesystem::remove_all(path_, ignored);
}

SaveImage& SaveImage::put(FilePosition at, std::initializer_list<std::uint8_t> values) {
    return put(at, Bytes(values));
}

SaveImage& SaveImage::put(FilePosition at, const Bytes& values) {
    // Zero is tested first because at - 1 would wrap round. In an image of 10 bytes, two values at
    // 9 fit (8 + 2 = 10) and three throw.
    if (at == 0 || at - 1 + values.size() > bytes_.size()) {
        throw std::out_of_range("fixture bytes lie outside the image");
    }
    std::ranges::copy(values, bytes_.begin() + static_cast<std::ptrdiff_t>(at - 1));
    return *this;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed too, so this one check covers both steps.
    if (!out) {
        throw std::runtime_error("cannot write fixture " + path.string());
    }
}

Bytes readFile(const std::filesystem::path& path) {
    Bytes bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

Bytes slice(const Bytes& bytes, FilePosition from, std::size_t length) {
    // Position 5 with length 2 gives the bytes at indexes 4 and 5. The range must lie inside the
    // bytes.
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(from - 1);
    return Bytes(begin, begin + static_cast<std::ptrdiff_t>(length));
}

std::vector<FilePosition> changedPositions(const Bytes& before, const Bytes& after) {
    std::vector<FilePosition> changed;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i]) {
            changed.push_back(static_cast<FilePosition>(i + 1));
        }
    }
    return changed;
}

const EditOutcome& EditRun::outcome() const {
    if (!result) {
        throw std::runtime_error("the edit failed: " + describe(result.failure()));
    }
    return *result;
}

EditRun runEdit(const SaveImage& image, const EditCall& edit) {
    TempDir dir;
    const auto path = dir / "GAME.001";
    writeFile(path, image.bytes());
    RecordingProgress progress;
    Result<EditOutcome> result = edit(path, progress);
    // The file is read while dir still exists: its destructor runs after the returned value is
    // built.
    return EditRun{std::move(result), image.bytes(), readFile(path), std::move(progress.values)};
}

Bytes applied(Bytes bytes, const std::vector<ByteWrite>& writes) {
    for (const ByteWrite& w : writes) {
        // When two writes share a position, the later one wins.
        bytes.at(w.position - 1) = w.newValue;
    }
    return bytes;
}

EditOptions dryRunOptions() {
    EditOptions options;
    options.mode = AccessMode::DryRun;
    return options;
}

RunningProgram::RunningProgram(const std::filesystem::path& program, const std::filesystem::path& folder) {
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(TALVANE_TEST_SLEEPER, program, std::filesystem::copy_options::overwrite_existing);
#ifdef _WIN32
    // CreateProcessW may write into its command line, so it gets a buffer of its own. The quotes
    // keep a path with spaces in one piece.
    std::wstring line = L"\"" + program.wstring() + L"\" 600";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, folder.c_str(),
                       &startup, &started) == 0) {
        cannotRunHere_ = GetLastError() == ERROR_BAD_EXE_FORMAT;
        return;
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    id_ = started.dwProcessId;
#else
    // Everything the child needs is made before it is started.
    const std::string path = program.string();
    const std::string seconds = "600";
    char* const arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>(seconds.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child only. A relative program path would be looked up from there.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        // posix_spawn returns the error number itself and does not report through errno.
        cannotRunHere_ = failed == ENOEXEC;
        return;
    }
    id_ = static_cast<std::uint64_t>(child);
    // posix_spawn returns once the child runs the program; this waits for
    // the system to show it so, before anything may signal it.
    // Under an emulator the start cannot report a program the system
    // refused to run: the child then ends at once with status 127.
    const std::string exe = "/proc/" + std::to_string(child) + "/exe";
    // The exe link in /proc names the resolved file, so links in the path are resolved before
    // comparing.
    const std::filesystem::path real = std::filesystem::canonical(program);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::error_code error;
    while (std::filesystem::read_symlink(exe, error) != real && std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            cannotRunHere_ = WIFEXITED(status) && WEXITSTATUS(status) == 127;
            // waitpid has already collected the child, so its number may be reused. Clearing it
            // keeps the destructor from killing a stranger.
            id_ = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
#endif
}

RunningProgram::~RunningProgram() {
#ifdef _WIN32
    if (process_ != nullptr) {
        TerminateProcess(process_, 0);
        WaitForSingleObject(process_, INFINITE);
        CloseHandle(process_);
    }
#else
    if (id_ != 0) {
        ::kill(static_cast<pid_t>(id_), SIGKILL);
        int status = 0;
        // Collects the killed child so that no zombie stays behind, and waits again if a signal
        // interrupts.
        while (::waitpid(static_cast<pid_t>(id_), &status, 0) < 0 && errno == EINTR) {
        }
    }
#endif
}

}  // namespace talvane::testing
