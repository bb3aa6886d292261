#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "common/program.h"
#include "common/standard_output.h"
#include "common/utf16.h"
#include "core/standard_streams.h"

namespace {

// What the last resort says.
void sayWhatStopped(std::string_view message) {
    std::cerr << "talvane-cli: " << message << '\n';
}

}  // namespace

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <utility>

namespace {

// Shows the program's UTF-8 output rightly in a console window for as long as
// the program runs.
class Utf8Console {
public:
    Utf8Console() : previous_(GetConsoleOutputCP()) {
        if (previous_ != 0) {
            SetConsoleOutputCP(CP_UTF8);
        }
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;
    ~Utf8Console() {
        if (previous_ != 0) {
            SetConsoleOutputCP(previous_);
        }
    }

private:
    UINT previous_;
};

}  // namespace

// Windows hands the arguments over as UTF-16: they reach the program whole,
// whatever the system's code page, and go on as UTF-8 text.
int wmain(int argc, wchar_t** argv) {
    talvane::ensureStandardDescriptors();
    const Utf8Console console;
    return talvane::common::withLastResort(
        [&] {
            std::vector<std::string> args(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
            for (std::size_t i = 0; i < args.size(); ++i) {
                auto utf8 = talvane::common::utf8FromUtf16(argv[i + 1]);
                if (!utf8) {
                    std::cerr << "talvane-cli: argument " << i + 1 << " is not valid Unicode text\n";
                    return static_cast<int>(talvane::cli::kExitUsage);
                }
                args[i] = std::move(*utf8);
            }
            talvane::common::prepareStandardStreams();
            talvane::common::StandardOutputBuffer buffer;
            std::ostream out(&buffer);
            return talvane::cli::run(args, std::cin, out, std::cerr, _isatty(_fileno(stdin)) != 0);
        },
        sayWhatStopped);
}

#else

#include <unistd.h>

int main(int argc, char** argv) {
    talvane::ensureStandardDescriptors();
    return talvane::common::withLastResort(
        [&] {
            const std::vector<std::string> args(argv + 1, argv + argc);
            talvane::common::prepareStandardStreams();
            talvane::common::StandardOutputBuffer buffer;
            std::ostream out(&buffer);
            return talvane::cli::run(args, std::cin, out, std::cerr, isatty(STDIN_FILENO) != 0);
        },
        sayWhatStopped);
}

#endif
