// The parts of the reference page (docs/command-line.md) made from the
// command table.
#include <cctype>

#include "cli/commands.h"
#include "common/exit_status.h"
#include "generator_parts.h"

namespace talvane::cli {

namespace {

// Text for a Markdown page: the characters that would start emphasis, code
// or markup escaped.
std::string markdownEscaped(std::string_view text) {
    // Only for text outside code: between backquotes Markdown shows a backslash as it is. Outside,
    // "a_b" becomes "a\_b" and reads as "a_b" on the page.
    std::string result;
    for (char c : text) {
        if (c == '\\' || c == '*' || c == '_' || c == '`' || c == '<' || c == '[' || c == ']') {
            result += '\\';
        }
        result += c;
    }
    return result;
}

std::string markdownOptions(const std::vector<const OptionSpec*>& options) {
    std::string text;
    for (const OptionSpec* option : options) {
        // The label stands in a code span and so goes in unescaped, while the help is escaped.
        // Lines after the first get two spaces, which keeps them inside the list item.
        text += wrapped("- `" + optionLabel(*option) + "`: " + markdownEscaped(option->help), 78, "  ") + "\n";
    }
    return text;
}

}  // namespace

// Returns the text for one key: "synopsis", "program options", "exit statuses" or "command " and a
// command's name. Any other key, or a name that isn't in the table, gives nullopt, which a caller
// can tell from a section without text.
std::optional<std::string> markdownSection(std::string_view key) {
    if (key == "synopsis") {
        std::string text = "```\n";
        for (const CommandSpec& command : commands()) {
            text += usageLine(command) + "\n";
        }
        std::string options;
        for (const OptionSpec* option : shownProgramOptions()) {
            options += (options.empty() ? "" : " | ") + optionLabel(*option);
        }
        return text + std::string(kProgram) + " " + options + "\n```\n";
    }
    if (key == "program options") {
        return markdownOptions(shownProgramOptions());
    }
    if (key == "exit statuses") {
        std::string text = "| Status | Meaning |\n|---|---|\n";
        for (const common::ExitStatusMeaning& status : common::kExitStatuses) {
            // A "|" is not escaped by markdownEscaped and would start another cell, so a meaning
            // must hold none.
            text += "| " + std::to_string(status.status) + " | " + markdownEscaped(status.meaning) + " |\n";
        }
        return text;
    }
    if (key.starts_with("command ")) {
        // 8 is the length of "command " with its space: "command team" looks up "team".
        const CommandSpec* command = findCommand(key.substr(8));
        if (command == nullptr) {
            return std::nullopt;
        }
        std::string summary(command->summary);
        // The table's summary serves here as a sentence: its first letter is raised and a full
        // stop added below, so the summary itself should end without one. The cast to unsigned
        // char is needed because toupper is undefined for negative values other than EOF.
        summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
        std::string text = "### " + std::string(command->name) + "\n\n```\n" + usageLine(*command) + "\n```\n\n" +
                           wrapped(markdownEscaped(summary) + ".", 78, "") + "\n";
        for (std::string_view paragraph : paragraphs(command->description)) {
            text += "\n" + wrapped(markdownEscaped(paragraph), 78, "") + "\n";
        }
        for (std::string_view paragraph : paragraphs(command->details)) {
            text += "\n" + wrapped(markdownEscaped(paragraph), 78, "") + "\n";
        }
        if (!command->options.empty()) {
            text += "\n" + markdownOptions(command->options);
        }
        return text;
    }
    return std::nullopt;
}

}  // namespace talvane::cli
