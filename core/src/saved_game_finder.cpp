#include "core/saved_game_finder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <utility>

#include "core/inspect.h"
#include "core/unlimited_cash_edit.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;

bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// True when path lies in root or is root; both are canonical.
bool within(const fs::path& root, const fs::path& path) {
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    static_cast<void>(pathAt);
    return rootEnd == root.end();
}

std::optional<fs::path> canonicalOf(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return canonical;
}

// The folders in folder, by name; none when it cannot be read.
std::vector<fs::path> subfolders(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored)) {
            found.push_back(it->path());
        }
    }
    std::ranges::sort(found);
    return found;
}

// Every Wine prefix the search knows of, in the order searched. Not all of
// them exist.
std::vector<fs::path> winePrefixes(const FinderEnvironment& environment) {
    std::vector<fs::path> prefixes;
    if (const auto prefix = environment.variable("WINEPREFIX")) {
        prefixes.push_back(*prefix);
    }
    const fs::path& home = environment.home;
    if (home.empty()) {
        return prefixes;
    }
    prefixes.push_back(home / ".wine");
    const auto addEach = [&prefixes](const fs::path& folder, const fs::path& below = {}) {
        for (const fs::path& prefix : subfolders(folder)) {
            prefixes.push_back(below.empty() ? prefix : prefix / below);
        }
    };
    addEach(home / "Games");                                     // Lutris
    addEach(home / ".local" / "share" / "bottles" / "bottles");  // Bottles
    addEach(home / ".PlayOnLinux" / "wineprefix");               // PlayOnLinux
    for (const fs::path& steam : {home / ".steam" / "steam", home / ".local" / "share" / "Steam"}) {
        addEach(steam / "steamapps" / "compatdata", "pfx");  // Proton
    }
    addEach(home / ".cxoffice");  // CrossOver
    return prefixes;
}

// Program Files folders, each with the folder no link may lead out of.
std::vector<std::pair<fs::path, fs::path>> programFolders(const FinderEnvironment& environment) {
    std::vector<std::pair<fs::path, fs::path>> folders;
    if (environment.windows) {
        const auto programFiles = environment.variable("ProgramFiles");
        const auto programFilesX86 = environment.variable("ProgramFiles(x86)");
        for (const auto& folder : {programFiles, programFilesX86}) {
            if (folder) {
                folders.emplace_back(*folder, *folder);
            }
        }
        // A program without the right to write under Program Files has its
        // files written to the user's VirtualStore copy of the folder instead.
        if (const auto local = environment.variable("LOCALAPPDATA")) {
            for (const auto& folder : {programFilesX86, programFiles}) {
                if (folder) {
                    const fs::path copy = *local / "VirtualStore" / folder->relative_path();
                    folders.emplace_back(copy, copy);
                }
            }
        }
        return folders;
    }
    for (const fs::path& prefix : winePrefixes(environment)) {
        for (const char* programs : {"Program Files", "Program Files (x86)"}) {
            folders.emplace_back(prefix / "drive_c" / programs, prefix);
        }
    }
    return folders;
}

// The saved games in folder (and its subfolders, depth levels deep), not
// yet found; root is canonical.
void collect(const fs::path& folder, const fs::path& root, int depth, std::set<fs::path>& seen,
             std::vector<fs::path>& found) {
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code ignored;
        const bool link = entry.is_symlink(ignored);
        if (!link && entry.is_directory(ignored)) {
            if (depth > 0) {
                collect(entry.path(), root, depth - 1, seen, found);
            }
            continue;
        }
        if (!matchesFilePattern(pathToUtf8(entry.path().filename()), kSavedGamePattern) ||
            !entry.is_regular_file(ignored)) {
            continue;
        }
        const auto canonical = canonicalOf(entry.path());
        if (!canonical || (link && !within(root, *canonical))) {
            continue;
        }
        if (seen.insert(*canonical).second) {
            found.push_back(entry.path());
        }
    }
}

FoundSavedGame look(const fs::path& path) {
    FoundSavedGame game;
    game.path = path;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    game.size = error ? 0 : size;
    const fs::file_time_type changed = fs::last_write_time(path, error);
    if (!error) {
        game.modified = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(changed));
    }
    const Result<Inspect::Ownership> ownership = Inspect::ownership(path);
    if (!ownership) {
        game.unreadable = ownership.failure().reason;
        return game;
    }
    EditOptions dryRun;
    dryRun.mode = AccessMode::DryRun;
    for (const ClubEntry& club : ownership->managed) {
        const Result<EditOutcome> cash = UnlimitedCashEdit::run(
            path, club, [] { return true; }, dryRun);
        if (!cash) {
            game.unreadable = cash.failure().reason;
        }
        game.managed.push_back({club, cash && cash->patched()});
    }
    return game;
}

}  // namespace

bool matchesFilePattern(std::string_view fileName, std::string_view pattern) {
    // Where the last '*' stood, and the name's position it was tried at.
    std::optional<std::pair<std::size_t, std::size_t>> star;
    std::size_t n = 0;
    std::size_t p = 0;
    while (n < fileName.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = {++p, n};
        } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], fileName[n]))) {
            ++p;
            ++n;
        } else if (star) {
            p = star->first;
            n = ++star->second;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

FinderEnvironment FinderEnvironment::ofThisProcess() {
    FinderEnvironment environment;
#ifdef _WIN32
    environment.windows = true;
    const auto read = [](const wchar_t* name) -> fs::path {
        const wchar_t* value = _wgetenv(name);
        return value != nullptr ? fs::path(value) : fs::path();
    };
    environment.home = read(L"USERPROFILE");
    environment.variables = {{"ProgramFiles", read(L"ProgramFiles")},
                             {"ProgramFiles(x86)", read(L"ProgramFiles(x86)")},
                             {"LOCALAPPDATA", read(L"LOCALAPPDATA")}};
#else
    const auto read = [](const char* name) -> fs::path {
        const char* value = std::getenv(name);
        return value != nullptr ? fs::path(value) : fs::path();
    };
    environment.home = read("HOME");
    environment.variables = {{"WINEPREFIX", read("WINEPREFIX")}};
#endif
    return environment;
}

std::optional<fs::path> FinderEnvironment::variable(std::string_view name) const {
    const auto found = variables.find(name);
    if (found == variables.end() || found->second.empty()) {
        return std::nullopt;
    }
    return found->second;
}

fs::path SavedGameFinder::gameFolder() {
    return fs::path("Quarrow") / "Dugstone 97" / "Tactics";
}

std::vector<SearchFolder> SavedGameFinder::tacticsFolders(const FinderEnvironment& environment) {
    std::vector<SearchFolder> folders;
    std::set<fs::path> seen;
    for (const auto& [programs, root] : programFolders(environment)) {
        const fs::path folder = programs / gameFolder();
        const auto canonicalRoot = canonicalOf(root);
        const auto canonical = canonicalOf(folder);
        std::error_code error;
        if (!canonicalRoot || !canonical || !fs::is_directory(*canonical, error) ||
            !within(*canonicalRoot, *canonical) || !seen.insert(*canonical).second) {
            continue;
        }
        folders.push_back({folder, *canonicalRoot, 0});
    }
    return folders;
}

SavedGameSearch SavedGameFinder::find(const FinderEnvironment& environment, std::span<const fs::path> dirs,
                                      bool withDefaults) {
    SavedGameSearch search;
    std::vector<SearchFolder> folders;
    if (withDefaults) {
        folders = tacticsFolders(environment);
    }
    for (const fs::path& dir : dirs) {
        const auto canonical = canonicalOf(dir);
        std::error_code error;
        if (!canonical || !fs::is_directory(*canonical, error)) {
            search.problems.push_back({dir, "is no folder that can be read"});
            continue;
        }
        folders.push_back({dir, *canonical, kDirectoryDepth});
    }

    std::set<fs::path> seen;
    std::vector<fs::path> found;
    for (const SearchFolder& folder : folders) {
        collect(folder.folder, folder.root, folder.depth, seen, found);
    }
    for (const fs::path& path : found) {
        search.games.push_back(look(path));
    }
    std::ranges::sort(search.games, [](const FoundSavedGame& a, const FoundSavedGame& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    return search;
}

std::optional<fs::path> SavedGameFinder::dialogStartFolder(const fs::path& fixedFolder,
                                                           const FinderEnvironment& environment) {
    std::error_code error;
    if (!fixedFolder.empty() && fs::is_directory(fixedFolder, error)) {
        return fixedFolder;
    }
    const std::vector<SearchFolder> folders = tacticsFolders(environment);
    if (folders.empty()) {
        return std::nullopt;
    }
    return folders.front().folder;
}

}  // namespace talvane
