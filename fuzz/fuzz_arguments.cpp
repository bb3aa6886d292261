// The command line's arguments: any bytes, split at each 0 byte. What is
// taken must fit the command table (the command's own options, each once, a
// value where one is needed, as many positional arguments as the command
// has) and parse again to the same when written out plainly; a usage error's
// text must be safe to show on a terminal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "cli/arguments.h"

namespace {

using talvane::cli::Invocation;

[[noreturn]] void fail(const char* problem) {
    std::fprintf(stderr, "talvane: %s\n", problem);
    std::abort();
}

void checkCommand(const Invocation& parsed) {
    const talvane::cli::CommandSpec& command = *parsed.command;
    std::set<const talvane::cli::OptionSpec*> seen;
    for (const auto* flag : parsed.flags) {
        const auto* option = talvane::cli::findOption(command.options, flag->name);
        // An option whose value may be left out (--list[=FILE]) stands alone
        // as well.
        if (option != flag || (!option->valueName.empty() && !option->valueOptional) || !seen.insert(flag).second) {
            fail("a flag that is not the command's, that needs a value, or that came twice was taken");
        }
    }
    for (const auto& [given, value] : parsed.values) {
        const auto* option = talvane::cli::findOption(command.options, given->name);
        if (option != given || option->valueName.empty() || !seen.insert(given).second) {
            fail("a value for an option that is not the command's, takes none, or came twice was taken");
        }
    }
    if (parsed.help) {
        return;
    }
    const auto required = static_cast<std::size_t>(
        std::ranges::count_if(command.arguments, [](const auto& argument) { return !argument.optional; }));
    // A last argument that may repeat (saves' DIR...) takes any number more.
    const bool repeats = !command.arguments.empty() && command.arguments.back().repeated;
    if (parsed.positional.size() < required || (parsed.positional.size() > command.arguments.size() && !repeats)) {
        fail("the wrong number of positional arguments was taken");
    }
}

// The invocation written out plainly: options with their values after "=",
// then "--" and the positional arguments.
std::vector<std::string> writtenOut(const Invocation& parsed) {
    std::vector<std::string> args;
    if (parsed.programOption != nullptr) {
        args.emplace_back(parsed.programOption->name);
        if (parsed.programValue) {
            args.back() += "=" + *parsed.programValue;
        }
        return args;
    }
    args.emplace_back(parsed.command->name);
    for (const auto* flag : parsed.flags) {
        args.emplace_back(flag->name);
    }
    for (const auto& [option, value] : parsed.values) {
        args.push_back(std::string(option->name) + "=" + value);
    }
    if (parsed.help) {
        args.emplace_back("--help");
    }
    args.emplace_back("--");
    args.insert(args.end(), parsed.positional.begin(), parsed.positional.end());
    return args;
}

bool same(const Invocation& a, const Invocation& b) {
    return a.command == b.command && a.programOption == b.programOption && a.programValue == b.programValue &&
           a.help == b.help && a.flags == b.flags && a.values == b.values && a.positional == b.positional;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (args.size() == 32) {
                return 0;
            }
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    if (size == 0) {
        args.clear();
    }
    const auto parsed = talvane::cli::parseArguments(args);
    if (!parsed) {
        const talvane::cli::CliFailure& error = parsed.failure();
        if (error.message.empty() || error.status != talvane::common::kExitUsage || !error.mistyped) {
            fail("a failure to parse that is no usage error with a message");
        }
        for (const char c : error.message) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                fail("a usage error's message holds a control character");
            }
        }
        return 0;
    }
    const Invocation& invocation = *parsed;
    if ((invocation.command == nullptr) == (invocation.programOption == nullptr)) {
        fail("neither a command nor a program option, or both");
    }
    if (invocation.programOption != nullptr) {
        const auto* option = talvane::cli::findOption(talvane::cli::programOptions(), invocation.programOption->name);
        if (option != invocation.programOption || (option->valueName.empty() && invocation.programValue.has_value())) {
            fail("a program option that is not in the table, or a value for one that takes none");
        }
    } else {
        checkCommand(invocation);
    }
    const auto again = talvane::cli::parseArguments(writtenOut(invocation));
    if (!again || !same(*again, invocation)) {
        fail("the arguments written out plainly do not parse to the same");
    }
    return 0;
}
