// Keeps what is written about the command line in step with its table:
// the parts of the reference page between the marks
//
//     <!-- made from the command table: KEY -->
//     ...
//     <!-- end of what the command table makes -->
//
// (KEY as commands.h's markdownSection takes it), the argument parser's fuzz
// dictionary, and a fuzz seed for every command and every option that stands
// instead of one.
//
//     talvane-cli-reference check|write PAGE DICTIONARY SEEDS
//
// "write" rewrites what differs, and adds the part of a command the page has
// none for; "check" rewrites nothing, names each file that differs and exits
// with status 1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"

namespace {

namespace cli = talvane::cli;

constexpr std::string_view kBegin = "<!-- made from the command table: ";
constexpr std::string_view kBeginEnd = " -->";
constexpr std::string_view kEnd = "<!-- end of what the command table makes -->";

// Read as binary, so that the comparison in main sees the same bytes that would be written,
// without newline translation. An empty file gives an empty string; nothing is returned only when
// the file does not open.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The page with every marked part made anew; an error for an unknown key or
// a part that is not closed.
std::optional<std::string> updatedPage(std::string_view page, std::string& error) {
    // Each turn copies the page from at through the line of the opening mark, adds the made text,
    // and moves at to the closing mark. The old text between is thereby dropped, and the closing
    // mark is copied with the next piece.
    std::string result;
    std::size_t at = 0;
    while (true) {
        const std::size_t begin = page.find(kBegin, at);
        if (begin == std::string_view::npos) {
            result += page.substr(at);
            return result;
        }
        const std::size_t keyStart = begin + kBegin.size();
        const std::size_t keyEnd = page.find(kBeginEnd, keyStart);
        // The key has to be closed on its own line. Without this comparison a broken mark would
        // take the " -->" of a later line and draw the text between into its key. A mark on a last
        // line without a newline is refused too.
        const std::size_t lineEnd = page.find('\n', keyStart);
        if (keyEnd == std::string_view::npos || lineEnd == std::string_view::npos || keyEnd > lineEnd) {
            error = "a mark that does not end its line with \"-->\"";
            return std::nullopt;
        }
        const std::string_view key = page.substr(keyStart, keyEnd - keyStart);
        const std::optional<std::string> made = cli::markdownSection(key);
        if (!made) {
            error = "the mark of an unknown part: \"" + std::string(key) + "\"";
            return std::nullopt;
        }
        const std::size_t end = page.find(kEnd, lineEnd);
        if (end == std::string_view::npos) {
            error = "the part \"" + std::string(key) + "\" is not closed";
            return std::nullopt;
        }
        result += page.substr(at, lineEnd + 1 - at);
        // Goes in as it is, right before the closing mark, so the newline that parts the two has
        // to come from markdownSection.
        result += *made;
        at = end;
    }
}

// The page with a part for each command it has none for, after the part of
// the command before it in the table (the first command's before the part of
// the next one): a new command's description is made by "write" too.
std::string withEveryCommand(std::string page) {
    const auto mark = [](std::string_view key) {
        return std::string(kBegin) + std::string(key) + std::string(kBeginEnd);
    };
    std::string previous;
    for (const cli::CommandSpec& command : cli::commands()) {
        const std::string key = "command " + std::string(command.name);
        if (page.find(mark(key)) == std::string::npos) {
            const std::string part = mark(key) + "\n" + std::string(kEnd) + "\n";
            const std::size_t after = previous.empty() ? std::string::npos : page.find(mark(previous));
            const std::size_t end = after == std::string::npos ? after : page.find(kEnd, after);
            if (end != std::string::npos) {
                page.insert(std::min(page.size(), page.find('\n', end) + 1), "\n" + part);
            } else if (const std::size_t first = page.find(std::string(kBegin) + "command ");
                       first != std::string::npos) {
                page.insert(first, part + "\n");
            }
        }
        previous = key;
    }
    return page;
}

std::string dictionary() {
    std::string text =
        "# Commands and options of talvane-cli, made from its command table; arguments are\n"
        "# split at 0 bytes.\nsep=\"\\x00\"\n";
    // The set gives each option one entry, however many commands share it, and a sorted order that
    // does not depend on the table's.
    std::set<std::string_view> options;
    for (const cli::CommandSpec& command : cli::commands()) {
        text += "c_" + std::string(command.name) + "=\"" + std::string(command.name) + "\"\n";
        for (const cli::OptionSpec* option : command.options) {
            options.insert(option->name);
        }
    }
    for (const cli::OptionSpec& option : cli::programOptions()) {
        options.insert(option.name);
    }
    options.insert(cli::helpOption().name);
    for (std::string_view option : options) {
        // The entry's name loses the leading dashes and has underscores for the others, while its
        // value stays whole: "--print-man" gives o_print_man="--print-man". A name made of dashes
        // alone would make substr throw.
        std::string name(option.substr(option.find_first_not_of('-')));
        std::ranges::replace(name, '-', '_');
        text += "o_" + name + "=\"" + std::string(option) + "\"\n";
    }
    for (std::string_view word : {"bash", "zsh", "fish", "talvane"}) {
        text += "v_" + std::string(word) + "=\"" + std::string(word) + "\"\n";
    }
    return text + "ends=\"--\"\neq=\"=\"\ndash=\"-\"\n";
}

// The arguments of a seed, split at 0 bytes: the command, each of its
// options (with a value), and each of its arguments.
std::vector<std::pair<std::string, std::string>> seeds() {
    std::vector<std::pair<std::string, std::string>> made;
    const auto join = [](const std::vector<std::string>& words) {
        std::string bytes;
        for (const std::string& word : words) {
            // The zero byte goes in front of a word once something is there, so "a" and "b" give
            // three bytes. It is built by count because the literal "\0" would convert to an empty
            // string.
            bytes += (bytes.empty() ? "" : std::string(1, '\0')) + word;
        }
        return bytes;
    };
    for (const cli::CommandSpec& command : cli::commands()) {
        std::vector<std::string> words{std::string(command.name)};
        for (const cli::OptionSpec* option : command.options) {
            words.emplace_back(option->name);
            // The placeholder from the table serves as the value, as a word of its own and not
            // joined with "=".
            if (!option->valueName.empty()) {
                words.emplace_back(option->valueName);
            }
        }
        for (const cli::ArgumentSpec& argument : command.arguments) {
            words.emplace_back(argument.name);
        }
        made.emplace_back("command-" + std::string(command.name), join(words));
    }
    for (const cli::OptionSpec& option : cli::programOptions()) {
        std::vector<std::string> words{std::string(option.name)};
        if (!option.valueName.empty()) {
            words.emplace_back(option.valueName);
        }
        // Stepping back by one keeps a single dash as the separator: "--version" gives the seed
        // name option-version. The option's name must therefore begin with at least one dash.
        made.emplace_back("option" + std::string(option.name.substr(option.name.find_first_not_of('-') - 1)),
                          join(words));
    }
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() != 4 || (args[0] != "check" && args[0] != "write")) {
        std::cerr << "usage: talvane-cli-reference check|write PAGE DICTIONARY SEEDS\n";
        return 2;
    }
    const bool write = args[0] == "write";
    const std::filesystem::path page(args[1]);
    const std::filesystem::path seedDir(args[3]);
    std::vector<std::pair<std::filesystem::path, std::string>> wanted;

    std::optional<std::string> pageText = readFile(page);
    if (pageText && write) {
        pageText = withEveryCommand(std::move(*pageText));
    }
    if (!pageText) {
        std::cerr << "talvane-cli-reference: cannot read " << page << '\n';
        return 1;
    }
    std::string error;
    const std::optional<std::string> updated = updatedPage(*pageText, error);
    if (!updated) {
        std::cerr << "talvane-cli-reference: " << page << ": " << error << '\n';
        return 1;
    }
    // Every part is closed once, every command is described, and the page
    // tells every exit status.
    const auto count = [&text = *pageText](std::string_view mark) {
        std::size_t found = 0;
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
            ++found;
        }
        return found;
    };
    if (count(kBegin) != count(kEnd)) {
        std::cerr << "talvane-cli-reference: " << page << " has " << count(kBegin) << " marks that begin a part and "
                  << count(kEnd) << " that end one\n";
        return 1;
    }
    std::vector<std::string> keys{"synopsis", "exit statuses"};
    for (const cli::CommandSpec& command : cli::commands()) {
        keys.push_back("command " + std::string(command.name));
    }
    for (const std::string& key : keys) {
        if (pageText->find(std::string(kBegin) + key + std::string(kBeginEnd)) == std::string::npos) {
            std::cerr << "talvane-cli-reference: " << page << " has no part \"" << key << "\": add the line " << kBegin
                      << key << kBeginEnd << " and " << kEnd << " after it (\"write\" adds a command's)\n";
            return 1;
        }
    }
    wanted.emplace_back(page, *updated);
    wanted.emplace_back(std::filesystem::path(args[2]), dictionary());
    for (const auto& [name, bytes] : seeds()) {
        wanted.emplace_back(seedDir / name, bytes);
    }

    int differing = 0;
    for (const auto& [path, content] : wanted) {
        if (readFile(path) == content) {
            continue;
        }
        ++differing;
        if (write) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << content;
            out.close();
            if (!out) {
                std::cerr << "talvane-cli-reference: cannot write " << path << '\n';
                return 1;
            }
            std::cout << "made " << path.string() << " from the command table\n";
        } else {
            std::cerr << path.string() << " differs from what the command table makes\n";
        }
    }
    if (!write && differing > 0) {
        std::cerr << "talvane-cli-reference: " << differing
                  << " file(s) differ from the command table; build the target command-line-reference to remake "
                     "them\n";
        return 1;
    }
    return 0;
}
