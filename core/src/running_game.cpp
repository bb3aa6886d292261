#include "core/running_game.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/saved_game_file.h"
#include "system_processes_p.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;

// The program files of Wine's loaders, as Debian and Proton install them.
constexpr std::array<std::string_view, 4> kWineLoaders{"wine", "wine64", "wine-preloader", "wine64-preloader"};

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

#ifdef _WIN32
wchar_t folded(wchar_t c) {
    return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
}
#endif

// Whether two names of a path are the same; without regard to letter case
// where the system (Windows, Wine) matches names so.
bool sameName(const fs::path& a, const fs::path& b, bool caseless) {
    if (!caseless) {
        return a == b;
    }
    const auto& left = a.native();
    const auto& right = b.native();
    return std::ranges::equal(left, right, [](auto x, auto y) { return folded(x) == folded(y); });
}

// Whether path is folder or lies below it, name by name.
bool liesIn(const fs::path& path, const fs::path& folder, bool caseless) {
    const fs::path inner = path.lexically_normal();
    const fs::path outer = folder.lexically_normal();
    auto at = inner.begin();
    for (const fs::path& name : outer) {
        if (name.empty()) {
            continue;  // the end of a folder written with a separator last
        }
        if (at == inner.end() || !sameName(*at, name, caseless)) {
            return false;
        }
        ++at;
    }
    return true;
}

bool isWineLoader(const fs::path& program) {
    const std::string name = pathToUtf8(program.filename());
    return std::ranges::find(kWineLoaders, name) != kWineLoaders.end();
}

// What path leads to, as far as it exists (links resolved); the path itself
// when that cannot be found.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path found = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : found;
}

// The file a Windows path names below folder, found as Wine finds it: each
// name matched in any letter case where it is not there as written.
fs::path foundCaseless(const fs::path& folder, const fs::path& inside) {
    fs::path at = folder;
    for (auto name = inside.begin(); name != inside.end(); ++name) {
        std::error_code error;
        if (name->empty() || fs::exists(at / *name, error)) {
            at /= *name;
            continue;
        }
        std::optional<fs::path> match;
        for (fs::directory_iterator entry(at, error), end; !error && entry != end; entry.increment(error)) {
            if (sameName(entry->path().filename(), *name, true)) {
                match = entry->path().filename();
                break;
            }
        }
        if (!match) {
            // What is left cannot be found: as written.
            for (; name != inside.end(); ++name) {
                at /= *name;
            }
            break;
        }
        at /= *match;
    }
    return resolved(at);
}

// The Wine prefix a process of Wine runs in: the one its environment names
// (WINEPREFIX, or Proton's STEAM_COMPAT_DATA_PATH with pfx), else its user's
// ~/.wine, as Wine itself finds it.
std::optional<fs::path> winePrefixOf(detail::RunningProcess& process) {
    if (auto prefix = process.environment("WINEPREFIX")) {
        return pathFromUtf8(*prefix);
    }
    if (auto data = process.environment("STEAM_COMPAT_DATA_PATH")) {
        return pathFromUtf8(*data) / "pfx";
    }
    std::optional<fs::path> home;
    if (auto variable = process.environment("HOME")) {
        home = pathFromUtf8(*variable);
    } else {
        home = process.userHome();
    }
    if (!home) {
        return std::nullopt;
    }
    return *home / ".wine";
}

// The Unix path of a program a Wine process's command line names: a Windows
// path ("C:\Program Files\...") through the drives of its prefix, a Unix
// path as it is, and a name without either read with its current folder.
std::optional<fs::path> unixPathOfProgram(std::string_view name, detail::RunningProcess& process) {
    if (name.empty()) {
        return std::nullopt;
    }
    std::string rest(name);
    std::ranges::replace(rest, '\\', '/');
    const bool drive = rest.size() >= 2 && rest[1] == ':' &&
                       ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
    if (drive) {
        const std::optional<fs::path> prefix = winePrefixOf(process);
        if (!prefix) {
            return std::nullopt;
        }
        const std::string letter{folded(rest[0]), ':'};
        const std::size_t inside = std::min(rest.find_first_not_of('/', 2), rest.size());
        return foundCaseless(*prefix / "dosdevices" / letter, pathFromUtf8(rest.substr(inside)));
    }
    if (rest.starts_with("//")) {
        return std::nullopt;  // a network path, or one of Windows' own ("\\?\")
    }
    if (rest.starts_with('/')) {
        return resolved(pathFromUtf8(rest));
    }
    const std::optional<fs::path> folder = process.folder();
    if (!folder) {
        return std::nullopt;
    }
    return foundCaseless(*folder, pathFromUtf8(rest));
}

// The program a Wine process's command line names: its first word that is
// not one of Wine's loaders.
std::optional<std::string> wineProgramName(detail::RunningProcess& process) {
    const std::optional<std::vector<std::string>> words = process.arguments();
    if (!words) {
        return std::nullopt;
    }
    for (const std::string& word : *words) {
        if (!isWineLoader(pathFromUtf8(word))) {
            return word.empty() ? std::nullopt : std::optional(word);
        }
    }
    return std::nullopt;
}

// The process, when it is the game running from gameFolder.
std::optional<RunningGame> asGame(detail::RunningProcess& process, const fs::path& gameFolder,
                                  const std::optional<fs::path>& storedFrom) {
#ifdef _WIN32
    constexpr bool kCaseless = true;
#else
    constexpr bool kCaseless = false;
#endif
    const std::optional<fs::path> program = process.program();
    if (!program) {
        return std::nullopt;
    }
    for (const fs::path* folder : {&gameFolder, storedFrom ? &*storedFrom : nullptr}) {
        if (folder != nullptr && liesIn(*program, *folder, kCaseless) && *program != *folder) {
            return RunningGame{process.id(), pathToUtf8(*program)};
        }
    }
    if (!isWineLoader(*program)) {
        return std::nullopt;
    }
    // Wine matches the names of a Windows path whatever their letter case.
    const std::optional<std::string> name = wineProgramName(process);
    const RunningGame game{process.id(), name.value_or(pathToUtf8(*program))};
    if (const std::optional<fs::path> folder = process.folder(); folder && liesIn(*folder, gameFolder, true)) {
        return game;
    }
    if (!name) {
        return std::nullopt;
    }
    if (const std::optional<fs::path> named = unixPathOfProgram(*name, process);
        named && liesIn(*named, gameFolder, true)) {
        return game;
    }
    return std::nullopt;
}

// Windows: for a game folder in the user's VirtualStore folder, the folder
// whose saved games Windows keeps there (%LOCALAPPDATA%\VirtualStore\X stands
// for X on the system drive), where the game's program lies; none
// elsewhere.
std::optional<fs::path> virtualStoreOriginal(const fs::path& folder) {
#ifdef _WIN32
    const auto variable = [](const wchar_t* name) -> std::optional<std::wstring> {
        std::wstring value(32768, L'\0');
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0 || length >= value.size()) {
            return std::nullopt;
        }
        value.resize(length);
        return value;
    };
    const std::optional<std::wstring> local = variable(L"LOCALAPPDATA");
    const std::optional<std::wstring> drive = variable(L"SystemDrive");
    if (!local || !drive) {
        return std::nullopt;
    }
    const fs::path store = (fs::path(*local) / L"VirtualStore").lexically_normal();
    if (!liesIn(folder, store, true)) {
        return std::nullopt;
    }
    fs::path original = fs::path(*drive + L"\\");
    auto name = folder.begin();
    for (const fs::path& part : store) {
        if (!part.empty() && name != folder.end()) {
            ++name;
        }
    }
    for (; name != folder.end(); ++name) {
        original /= *name;
    }
    return original;
#else
    (void)folder;
    return std::nullopt;
#endif
}

}  // namespace

ProcessTable ProcessTable::ofThisProcess() {
    ProcessTable table;
#if defined(__linux__)
    table.folder = "/proc";
#endif
    table.self = detail::thisProcessId();
    table.parent = detail::parentProcessId();
    return table;
}

std::optional<fs::path> RunningGameLook::gameFolderOf(const fs::path& savedGame) {
    std::error_code error;
    fs::path absolute = fs::absolute(savedGame, error);
    if (error) {
        return std::nullopt;
    }
#ifdef _WIN32
    // Windows' own names, as the processes' image paths give them.
    const fs::path file = absolute.lexically_normal();
#else
    const fs::path file = resolved(absolute);
#endif
    const fs::path tactics = file.parent_path();
    if (!sameName(tactics.filename(), "Tactics", true) || tactics.parent_path() == tactics) {
        return std::nullopt;
    }
    return tactics.parent_path();
}

std::optional<RunningGame> RunningGameLook::inGameFolder(const fs::path& gameFolder, const ProcessTable& table) {
#ifdef _WIN32
    const fs::path folder = gameFolder.lexically_normal();
#else
    const fs::path folder = resolved(gameFolder);
#endif
    const std::optional<fs::path> storedFrom = virtualStoreOriginal(folder);
    std::optional<RunningGame> found;
    detail::forEachProcess(table, [&](detail::RunningProcess& process) {
        found = asGame(process, folder, storedFrom);
        return found.has_value();
    });
    return found;
}

std::optional<RunningGame> RunningGameLook::forSavedGame(const fs::path& savedGame, const ProcessTable& table) {
    const std::optional<fs::path> folder = gameFolderOf(savedGame);
    if (!folder) {
        return std::nullopt;
    }
    return inGameFolder(*folder, table);
}

}  // namespace talvane
