// What the generators share: see generator_parts.h.
#include "generator_parts.h"

#include <sstream>

#include "core/club_catalogue.h"

namespace talvane::cli {

// Wraps text to the width, for a first line that starts at the indent's
// column; each line after it starts with indent.
std::string wrapped(std::string_view text, std::size_t width, std::string_view indent) {
    std::string result;
    std::size_t column = indent.size();
    const std::size_t start = column;
    std::istringstream words{std::string(text)};
    std::string word;
    while (words >> word) {
        if (column > start && column + 1 + word.size() > width) {
            result += '\n';
            result += indent;
            column = indent.size();
        } else if (column > start) {
            result += ' ';
            ++column;
        }
        result += word;
        column += word.size();
    }
    return result;
}

// Whether the option's value is the next word of the command line; a value
// that may be left out is given only after "=" (--list=FILE).
bool takesNextWord(const OptionSpec& option) {
    return !option.valueName.empty() && !option.valueOptional;
}

std::string optionLabel(const OptionSpec& option) {
    std::string label(option.name);
    if (!option.valueName.empty()) {
        label += option.valueOptional ? "[=" : " ";
        label += option.valueName;
        label += option.valueOptional ? "]" : "";
    }
    return label;
}

// Paragraphs of a description, split at blank lines.
std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const auto end = text.find("\n\n");
        result.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
    }
    return result;
}

// A word for a bash single-quoted string.
std::string bashQuoted(std::string_view text) {
    std::string result = "'";
    for (char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// The shells a completion script is made for.
std::vector<std::string_view> shells() {
    return {"bash", "zsh", "fish"};
}

std::vector<std::string_view> clubNames() {
    std::vector<std::string_view> names;
    for (const ClubEntry& club : ClubCatalogue::all()) {
        names.push_back(club.name);
    }
    return names;
}

// What a value may be, as words: the divisions' numbers and names, the
// commands, the shells, the programs; empty for a file or free text.
std::vector<std::string> choicesOf(ValueKind kind) {
    std::vector<std::string> words;
    switch (kind) {
        case ValueKind::Club:
            for (std::string_view club : clubNames()) {
                words.emplace_back(club);
            }
            break;
        case ValueKind::Division:
            for (std::size_t i = 0; i < kDivisions.size(); ++i) {
                words.push_back(std::to_string(i + 1));
            }
            for (Division division : kDivisions) {
                words.emplace_back(divisionName(division));
            }
            break;
        case ValueKind::Command:
            for (const CommandSpec& command : commands()) {
                words.emplace_back(command.name);
            }
            break;
        case ValueKind::Shell:
            for (std::string_view shell : shells()) {
                words.emplace_back(shell);
            }
            break;
        case ValueKind::Program: words = {std::string(kProgram), "talvane"}; break;
        case ValueKind::File:
        case ValueKind::Text: break;
    }
    return words;
}

// The options of the program, without those left out of its help.
std::vector<const OptionSpec*> shownProgramOptions() {
    std::vector<const OptionSpec*> options;
    for (const OptionSpec& option : programOptions()) {
        if (!option.hidden) {
            options.push_back(&option);
        }
    }
    return options;
}

// A command's options with --help, which every command takes.
std::vector<const OptionSpec*> optionsOf(const CommandSpec& command) {
    std::vector<const OptionSpec*> options = command.options;
    options.push_back(&helpOption());
    return options;
}

// An option's one-line description in a shell's completion menu.
std::string_view briefHelp(const OptionSpec& option) {
    std::string_view text =
        option.brief.empty() ? option.help.substr(0, option.help.find_first_of(":;(")) : option.brief;
    while (text.ends_with(' ')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace talvane::cli
