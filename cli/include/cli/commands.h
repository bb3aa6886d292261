// The commands of talvane-cli, described once: their arguments, options and
// help, and what each does. Parsing, running, the help texts, bash completion
// and the manual page are all made from this table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/failure.h"
#include "common/exit_status.h"

namespace talvane::cli {

struct Invocation;
struct Context;

// Runs a command, or an option that stands instead of one, as parsed, and
// returns the exit status it ended with, or what stopped it.
using CommandHandler = CliResult<common::ExitStatus> (*)(const Invocation& args, Context& context);

// What a value is, and so what the shell may complete it with.
enum class ValueKind { Text, File, Club, Division, Command, Shell, Program };

struct OptionSpec {
    std::string_view name;       // "--dry-run"
    std::string_view valueName;  // "CLUB" for an option that takes a value, else empty
    ValueKind value = ValueKind::Text;
    std::string_view help;
    bool hidden = false;  // parsed, but left out of the help and completion
    // What it does, for an option that stands instead of a command.
    CommandHandler run = nullptr;
    // The value may be left out (an option that stands instead of a command).
    bool valueOptional = false;
    // A few words for a shell's completion menu, where help is too long.
    std::string_view brief = {};
};

struct ArgumentSpec {
    std::string_view name;  // "SAVE"
    ValueKind value = ValueKind::Text;
    bool optional = false;
    // Taken any number of times (the last argument only): "[DIR...]".
    bool repeated = false;
};

struct CommandSpec {
    std::string_view name;
    std::string_view summary;      // one line, no full stop
    std::string_view description;  // paragraphs separated by blank lines
    std::vector<ArgumentSpec> arguments;
    // Its options, each one of the entries below.
    std::vector<const OptionSpec*> options;
    CommandHandler run = nullptr;
    // A command that writes a file: what it prints tells what it did to the
    // file, and output lost after it ran is said on standard error without
    // changing the exit status, which tells what happened to the file. Run
    // with --dry-run, it writes nothing and its output is its result.
    bool writes = false;
    // Paragraphs of technical detail (how the file is searched and checked)
    // that the manual page and the reference page give after description,
    // and the help leaves out.
    std::string_view details = {};
};

// The options of the commands, which the handlers ask for by these entries.
namespace option {
extern const OptionSpec kDryRun;
extern const OptionSpec kList;
extern const OptionSpec kBackup;
extern const OptionSpec kYes;
extern const OptionSpec kClub;
extern const OptionSpec kForce;
extern const OptionSpec kForceRunning;
extern const OptionSpec kInspectJson;
extern const OptionSpec kSavesJson;
}  // namespace option

// The option every command takes.
const OptionSpec& helpOption();
// Options that stand instead of a command.
std::span<const OptionSpec> programOptions();

std::span<const CommandSpec> commands();
const CommandSpec* findCommand(std::string_view name);
const OptionSpec* findOption(std::span<const OptionSpec> options, std::string_view name);
const OptionSpec* findOption(std::span<const OptionSpec* const> options, std::string_view name);

// "talvane-cli cash [--dry-run] ... SAVE CLUB"
std::string usageLine(const CommandSpec& command);
// The whole help of one command, and of the program.
std::string commandHelp(const CommandSpec& command);
std::string programHelp();

// The nearest of the candidates to a mistyped text, by case and spelling:
// those that differ from it only in case, then those a letter or two away,
// then those that contain it. At most three, best first; none when nothing
// is near.
std::vector<std::string_view> nearest(std::string_view text, std::span<const std::string_view> candidates);
// "did you mean "A" or "B"?" for the suggestions, or empty for none; quote is
// put around each.
std::string didYouMean(const std::vector<std::string_view>& suggestions, char quote = '"');

// The generated files: completion scripts for talvane-cli in bash, zsh and
// fish, and its manual page.
std::string bashCompletion();
std::string zshCompletion();
std::string fishCompletion();
std::string manPage(std::string_view version);
// A part of the Markdown reference page (docs/command-line.md), named by
// key: "synopsis", "program options", "exit statuses" or "command NAME";
// nothing for any other key.
std::optional<std::string> markdownSection(std::string_view key);

}  // namespace talvane::cli
