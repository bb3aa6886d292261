// What the generators share (help.cpp, bash_completion.cpp, ...): the
// words and layouts every text made from the command table uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "common/program.h"

namespace talvane::cli {

inline constexpr std::string_view kProgram = common::kCommandLineProgram;

// Wraps text to the width, for a first line that starts at the indent's
// column; each line after it starts with indent.
std::string wrapped(std::string_view text, std::size_t width, std::string_view indent);

// Whether the option's value is the next word of the command line; a value
// that may be left out is given only after "=" (--list=FILE).
bool takesNextWord(const OptionSpec& option);

std::string optionLabel(const OptionSpec& option);

// Paragraphs of a description, split at blank lines.
std::vector<std::string_view> paragraphs(std::string_view text);

// A word for a bash single-quoted string.
std::string bashQuoted(std::string_view text);

// The shells a completion script is made for.
std::vector<std::string_view> shells();

std::vector<std::string_view> clubNames();

// What a value may be, as words: the divisions' numbers and names, the
// commands, the shells, the programs; empty for a file or free text.
std::vector<std::string> choicesOf(ValueKind kind);

// The options of the program, without those left out of its help.
std::vector<const OptionSpec*> shownProgramOptions();

// A command's options with --help, which every command takes.
std::vector<const OptionSpec*> optionsOf(const CommandSpec& command);

// An option's one-line description in a shell's completion menu.
std::string_view briefHelp(const OptionSpec& option);

}  // namespace talvane::cli
