#include "core/saved_game_finder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <tuple>
#include <utility>

#include "core/inspect.h"
#include "core/launcher_configs.h"
#include "core/unlimited_cash_edit.h"
#include "finder_system_p.h"
#include "system_file_p.h"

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

struct IdentityOrder {
    bool operator()(const FileIdentity& a, const FileIdentity& b) const {
        return std::tie(a.volume, a.index) < std::tie(b.volume, b.index);
    }
};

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

// A configuration file of another program, when it is a regular file of a
// sensible size; none when it cannot be read.
std::optional<std::string> readConfig(const fs::path& path) {
    constexpr std::uint64_t kLargest = 4 << 20;
    Result<std::string, SmallFileFailure> text = readSmallFile(path, kLargest);
    if (!text) {
        return std::nullopt;
    }
    return std::move(text).value();
}

// The files in folder whose names end with the extension, by name.
std::vector<fs::path> filesEndingWith(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> found;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (pathToUtf8(it->path().filename()).ends_with(extension)) {
            found.push_back(it->path());
        }
    }
    std::ranges::sort(found);
    return found;
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, sameLetter);
}

// Folders that Windows keeps for itself, where no game is installed.
bool windowsOwnFolder(std::string_view name) {
    static constexpr std::string_view kOwn[] = {
        "windows", "programdata", "system volume information", "recovery", "perflogs", "msocache", "appdata",
    };
    return name.starts_with('$') ||
           std::ranges::any_of(kOwn, [name](std::string_view own) { return sameName(name, own); });
}

// Finds the Wine prefixes and game folders of every launcher in a home
// folder.
class Launchers {
public:
    explicit Launchers(const FinderEnvironment& environment) : environment_(environment) {
        const fs::path& home = environment.home;
        dataHome_ = xdgFolder("XDG_DATA_HOME", home / ".local" / "share");
        configHome_ = xdgFolder("XDG_CONFIG_HOME", home / ".config");
    }

    struct Prefix {
        fs::path path;  // canonical
        std::string launcher;
    };
    struct GameFolder {
        fs::path path;  // canonical
        std::string launcher;
    };

    void findAll() {
        const fs::path& home = environment_.home;
        if (const auto prefix = environment_.variable("WINEPREFIX")) {
            addPrefix(*prefix, "Wine");
        }
        if (home.empty()) {
            return;
        }
        addPrefix(home / ".wine", "Wine");
        lutris();
        bottles();
        addPrefixesIn(home / ".PlayOnLinux" / "wineprefix", "PlayOnLinux");
        steam();
        heroic();
        addPrefixesIn(home / ".cxoffice", "CrossOver");
    }

    std::vector<Prefix> prefixes;
    std::vector<GameFolder> gameFolders;
    // Every place looked in for them, found or not, in order.
    std::vector<LauncherPlace> consulted;

private:
    void note(const fs::path& path, const std::string& launcher) {
        if (std::ranges::none_of(consulted,
                                 [&](const LauncherPlace& p) { return p.path == path && p.launcher == launcher; })) {
            consulted.push_back({launcher, path});
        }
    }

    fs::path xdgFolder(std::string_view name, fs::path fallback) const {
        // A relative value is invalid and is ignored, as the XDG rules say.
        const auto value = environment_.variable(name);
        return value && value->is_absolute() ? *value : std::move(fallback);
    }

    // A path from another program's configuration: absolute, or below the
    // home folder ("~/...", "$HOME/...").
    std::optional<fs::path> configuredPath(const std::string& text) const {
        for (const std::string_view home : {"~/", "$HOME/", "${HOME}/"}) {
            if (text.starts_with(home) && !environment_.home.empty()) {
                return environment_.home / pathFromUtf8(std::string_view(text).substr(home.size()));
            }
        }
        fs::path path = pathFromUtf8(text);
        return path.is_absolute() ? std::optional<fs::path>(path) : std::nullopt;
    }

    // The prefix at path, or (as Proton keeps them) at path/pfx.
    static std::optional<fs::path> prefixAt(const fs::path& path) {
        for (const fs::path& candidate : {path, path / "pfx"}) {
            if (isFolder(candidate / "drive_c") || isFolder(candidate / "dosdevices")) {
                return candidate;
            }
        }
        return std::nullopt;
    }

    bool addPrefix(const fs::path& path, const std::string& launcher) {
        note(path, launcher);
        const auto prefix = prefixAt(path);
        const auto canonical = prefix ? canonicalOf(*prefix) : std::nullopt;
        if (!canonical) {
            return false;
        }
        if (seenPrefixes_.insert(*canonical).second) {
            prefixes.push_back({*canonical, launcher});
        }
        return true;
    }

    void addPrefixesIn(const fs::path& folder, const std::string& launcher) {
        note(folder / "*", launcher);
        for (const fs::path& candidate : subfolders(folder)) {
            addPrefix(candidate, launcher);
        }
    }

    // A configured folder that is a prefix or holds prefixes.
    void addPrefixOrFolder(const fs::path& path, const std::string& launcher) {
        if (!addPrefix(path, launcher)) {
            addPrefixesIn(path, launcher);
        }
    }

    void addGameFolder(const fs::path& path, const std::string& launcher) {
        note(path, launcher);
        const auto canonical = canonicalOf(path);
        if (canonical && isFolder(*canonical) && seenGameFolders_.insert(*canonical).second) {
            gameFolders.push_back({*canonical, launcher});
        }
    }

    std::vector<std::string> yamlIn(const fs::path& file, const std::vector<std::string_view>& keys,
                                    const std::string& launcher, bool noted = true) {
        if (noted) {
            note(file, launcher);
        }
        const auto text = readConfig(file);
        return text ? launchers::yamlValues(*text, keys) : std::vector<std::string>();
    }

    std::vector<std::string> jsonIn(const fs::path& file, std::string_view key, const std::string& launcher,
                                    bool noted = true) {
        if (noted) {
            note(file, launcher);
        }
        const auto text = readConfig(file);
        return text ? launchers::jsonStringValues(*text, key) : std::vector<std::string>();
    }

    // Lutris: the prefix each game's configuration names, its install
    // folder (system.yml's game_path), and the default ~/Games.
    void lutris() {
        const fs::path flatpak = environment_.home / ".var" / "app" / "net.lutris.Lutris";
        const std::pair<fs::path, std::string> roots[] = {
            {configHome_ / "lutris", "Lutris"},
            {dataHome_ / "lutris", "Lutris"},
            {flatpak / "config" / "lutris", "Lutris (Flatpak)"},
            {flatpak / "data" / "lutris", "Lutris (Flatpak)"},
        };
        for (const auto& [root, launcher] : roots) {
            note(root / "games" / "*.yml", launcher);
            for (const fs::path& game : filesEndingWith(root / "games", ".yml")) {
                for (const std::string& prefix : yamlIn(game, {"prefix"}, launcher, false)) {
                    if (const auto path = configuredPath(prefix)) {
                        addPrefix(*path, launcher);
                    }
                }
            }
            for (const std::string& folder : yamlIn(root / "system.yml", {"game_path"}, launcher)) {
                if (const auto path = configuredPath(folder)) {
                    addPrefixesIn(*path, launcher);
                }
            }
        }
        addPrefixesIn(environment_.home / "Games", "Lutris");
    }

    // Bottles: its bottles folder, native and Flatpak, and the one its
    // preferences may name instead.
    void bottles() {
        const std::pair<fs::path, std::string> roots[] = {
            {dataHome_ / "bottles", "Bottles"},
            {environment_.home / ".var" / "app" / "com.usebottles.bottles" / "data" / "bottles", "Bottles (Flatpak)"},
        };
        for (const auto& [root, launcher] : roots) {
            addPrefixesIn(root / "bottles", launcher);
            for (const std::string& folder : yamlIn(root / "data.yml", {"custom_bottles_path"}, launcher)) {
                if (const auto path = configuredPath(folder)) {
                    addPrefixesIn(*path, launcher);
                }
            }
        }
    }

    // Steam: Proton's prefixes (compatdata/*/pfx) and the installed games
    // (common) of every library, native, Flatpak and Snap.
    void steam() {
        const fs::path& home = environment_.home;
        const fs::path flatpak = home / ".var" / "app" / "com.valvesoftware.Steam";
        const fs::path snap = home / "snap" / "steam" / "common";
        const std::pair<fs::path, std::string> roots[] = {
            {home / ".steam" / "steam", "Steam"},
            {home / ".steam" / "root", "Steam"},
            {dataHome_ / "Steam", "Steam"},
            {home / ".local" / "share" / "Steam", "Steam"},
            {flatpak / ".local" / "share" / "Steam", "Steam (Flatpak)"},
            {flatpak / "data" / "Steam", "Steam (Flatpak)"},
            {flatpak / ".steam" / "steam", "Steam (Flatpak)"},
            {snap / ".local" / "share" / "Steam", "Steam (Snap)"},
            {snap / ".steam" / "steam", "Steam (Snap)"},
        };
        std::set<fs::path> libraries;
        for (const auto& [root, launcher] : roots) {
            std::vector<fs::path> folders{root};
            for (const fs::path& list :
                 {root / "steamapps" / "libraryfolders.vdf", root / "config" / "libraryfolders.vdf"}) {
                note(list, launcher);
                if (const auto text = readConfig(list)) {
                    for (const std::string& folder : launchers::steamLibraryFolders(*text)) {
                        if (const auto path = configuredPath(folder)) {
                            folders.push_back(*path);
                        }
                    }
                }
            }
            for (const fs::path& folder : folders) {
                const auto library = canonicalOf(folder);
                if (!library || !libraries.insert(*library).second) {
                    continue;
                }
                addPrefixesIn(*library / "steamapps" / "compatdata", launcher);
                addGameFolder(*library / "steamapps" / "common", launcher);
            }
        }
    }

    // Heroic: the Wine and Proton prefixes its settings name (each game's
    // and the default) and the default folders, and its installed games.
    void heroic() {
        const fs::path& home = environment_.home;
        const std::pair<fs::path, std::string> roots[] = {
            {configHome_ / "heroic", "Heroic"},
            {home / ".var" / "app" / "com.heroicgameslauncher.hgl" / "config" / "heroic", "Heroic (Flatpak)"},
        };
        for (const auto& [root, launcher] : roots) {
            note(root / "GamesConfig" / "*.json", launcher);
            for (const fs::path& game : filesEndingWith(root / "GamesConfig", ".json")) {
                for (const std::string& prefix : jsonIn(game, "winePrefix", launcher, false)) {
                    if (const auto path = configuredPath(prefix)) {
                        addPrefix(*path, launcher);
                    }
                }
            }
            for (const std::string& prefix : jsonIn(root / "config.json", "winePrefix", launcher)) {
                if (const auto path = configuredPath(prefix)) {
                    addPrefixOrFolder(*path, launcher);
                }
            }
            for (const std::string& folder : jsonIn(root / "config.json", "defaultInstallPath", launcher)) {
                if (const auto path = configuredPath(folder)) {
                    addGameFolder(*path, launcher);
                }
            }
            for (const fs::path& installed :
                 {root / "gog_store" / "installed.json", root / "legendaryConfig" / "legendary" / "installed.json"}) {
                for (const std::string& folder : jsonIn(installed, "install_path", launcher)) {
                    if (const auto path = configuredPath(folder)) {
                        addGameFolder(*path, launcher);
                    }
                }
            }
        }
        const fs::path games = home / "Games" / "Heroic";
        addPrefixesIn(games / "Prefixes" / "default", "Heroic");
        addPrefixesIn(games / "Prefixes", "Heroic");
        addGameFolder(games, "Heroic");
    }

    const FinderEnvironment& environment_;
    fs::path dataHome_;
    fs::path configHome_;
    std::set<fs::path> seenPrefixes_;
    std::set<fs::path> seenGameFolders_;
};

// The drives of a Wine prefix (canonical), in the order of their letters:
// the folders its dosdevices links lead to, or drive_c alone when it has
// none. A drive that is the root folder, the home folder or a folder above
// it is left out: that would be a walk of the whole disk.
std::vector<fs::path> drivesOf(const fs::path& prefix, const std::optional<fs::path>& home) {
    std::vector<std::pair<char, fs::path>> lettered;
    std::error_code error;
    fs::directory_iterator it(prefix / "dosdevices", fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = pathToUtf8(it->path().filename());
        if (name.size() != 2 || name[1] != ':' || std::isalpha(static_cast<unsigned char>(name[0])) == 0) {
            continue;  // "c::" and the like are devices, not folders
        }
        const auto target = canonicalOf(it->path());
        if (!target || !isFolder(*target) || *target == target->root_path() || (home && within(*target, *home))) {
            continue;
        }
        lettered.emplace_back(static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))), *target);
    }
    if (error || lettered.empty()) {
        // No drive list that can be read: Wine itself would make drive_c C:.
        if (const auto driveC = canonicalOf(prefix / "drive_c"); driveC && isFolder(*driveC)) {
            return {*driveC};
        }
        return {};
    }
    std::ranges::sort(lettered);
    std::vector<fs::path> drives;
    for (auto& [letter, target] : lettered) {
        drives.push_back(std::move(target));
    }
    return drives;
}

struct Place {
    SearchPlace shown;
    // The canonical folder that no link may lead out of.
    fs::path root;
};

// The places to walk; consulted, when given, gets where they were looked for.
std::vector<Place> placesOf(const FinderEnvironment& environment, std::vector<LauncherPlace>* consulted = nullptr) {
    std::vector<Place> places;
    std::set<fs::path> seen;
    const auto add = [&](SearchPlace place, const std::optional<fs::path>& root) {
        if (consulted != nullptr && environment.windows) {
            consulted->push_back({place.launcher, place.folder});
        }
        const auto canonical = canonicalOf(place.folder);
        if (!canonical || !root || !isFolder(*canonical) || !seen.insert(*canonical).second) {
            return;
        }
        places.push_back({std::move(place), *root});
    };
    if (environment.windows) {
        const auto programFiles = environment.variable("ProgramFiles");
        const auto programFilesX86 = environment.variable("ProgramFiles(x86)");
        constexpr int kBelowProgramFiles = 3;  // Quarrow\Dugstone 97\Tactics
        for (const auto& folder : {programFiles, programFilesX86}) {
            if (folder) {
                add({"Windows", {}, *folder, kBelowProgramFiles}, canonicalOf(*folder));
            }
        }
        // A program without the right to write under Program Files has its
        // files written to the user's VirtualStore copy of the folder instead.
        if (const auto local = environment.variable("LOCALAPPDATA")) {
            for (const auto& folder : {programFilesX86, programFiles}) {
                if (folder) {
                    const fs::path copy = *local / "VirtualStore" / folder->relative_path();
                    add({"Windows (VirtualStore)", {}, copy, kBelowProgramFiles}, canonicalOf(copy));
                }
            }
        }
        // Under Wine a drive may be the Unix root folder, or the home folder
        // or one above it: never walked.
        const auto unixHome = environment.variable("HOME");
        const auto rootDrive = detail::wineDosPath("/");
        const auto homeDrive = unixHome ? detail::wineDosPath(pathToUtf8(*unixHome)) : std::nullopt;
        const auto lower = [](const fs::path& path) {
            std::string text = pathToUtf8(path);
            std::ranges::transform(text, text.begin(), [](char c) {
                return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            });
            return text;
        };
        for (const fs::path& drive : environment.drives) {
            const std::string name = lower(drive);
            if ((rootDrive && lower(*rootDrive) == name) || (homeDrive && lower(*homeDrive).starts_with(name))) {
                continue;
            }
            add({"Windows", {}, drive, SavedGameFinder::kDriveDepth}, canonicalOf(drive));
        }
        return places;
    }
    Launchers launchers(environment);
    launchers.findAll();
    if (consulted != nullptr) {
        *consulted = launchers.consulted;
    }
    const auto home = environment.home.empty() ? std::nullopt : canonicalOf(environment.home);
    for (const auto& prefix : launchers.prefixes) {
        for (const fs::path& drive : drivesOf(prefix.path, home)) {
            // A drive outside the prefix is the prefix's own mapping: links in
            // it may lead anywhere inside that drive.
            add({prefix.launcher, prefix.path, drive, SavedGameFinder::kDriveDepth},
                within(prefix.path, drive) ? prefix.path : drive);
        }
    }
    constexpr int kBelowGameFolder = 3;  // Dugstone 97\Tactics, or one more level
    for (const auto& folder : launchers.gameFolders) {
        add({folder.launcher, {}, folder.path, kBelowGameFolder}, folder.path);
    }
    return places;
}

// Links (or, on Windows, reparse points) that the walk must not take blindly.
bool isLink(const fs::directory_entry& entry) {
    std::error_code ignored;
    return entry.is_symlink(ignored) || detail::isReparsePoint(entry.path());
}

// True when the entry, a link when link, leads to something inside root. On
// Windows every entry is asked: under Wine a Unix symbolic link looks like
// the file or folder it leads to.
bool leadsInside(const fs::path& path, bool link, const fs::path& root) {
#ifdef _WIN32
    static_cast<void>(link);
    return !detail::leadsOutside(path, root);
#else
    if (!link) {
        return true;
    }
    const auto canonical = canonicalOf(path);
    return canonical && within(root, *canonical);
#endif
}

// The Tactics folders in folder and its subfolders, depth levels down.
void walkForTactics(const fs::path& folder, int depth, const Place& place, std::set<fs::path>& seen,
                    std::vector<SearchFolder>& found) {
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code ignored;
        if (!entry.is_directory(ignored)) {
            continue;
        }
        const std::string name = pathToUtf8(entry.path().filename());
        const bool link = isLink(entry);
        if (sameName(name, "tactics")) {
            if (!leadsInside(entry.path(), link, place.root)) {
                continue;
            }
            const auto canonical = canonicalOf(entry.path());
            if (canonical && seen.insert(*canonical).second) {
                found.push_back({entry.path(), place.root, 0, place.shown.launcher, place.shown.prefix});
            }
            continue;
        }
        if (depth > 1 && !link && !windowsOwnFolder(name)) {
            walkForTactics(entry.path(), depth - 1, place, seen, found);
        }
    }
}

std::vector<SearchFolder> tacticsIn(const std::vector<Place>& places) {
    std::vector<SearchFolder> folders;
    std::set<fs::path> seen;
    for (const Place& place : places) {
        walkForTactics(place.shown.folder, place.shown.depth, place, seen, folders);
    }
    return folders;
}

// True when the file at path begins as an edit's listing does.
bool beginsAsListing(const fs::path& path) {
    const Result<std::string, SmallFileFailure> head = readSmallFile(path, 32, BeyondBound::Cut);
    return head && isEditListing(*head);
}

struct Candidate {
    fs::path path;
    const SearchFolder* folder;
    detail::FileFacts facts;
};

// The saved games in folder (and its subfolders, depth levels deep), not
// yet found: a file reached before by another link is left out.
void collect(const fs::path& folder, const SearchFolder& from, int depth, std::set<FileIdentity, IdentityOrder>& seen,
             std::vector<Candidate>& found) {
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code ignored;
        const bool link = isLink(entry);
        if (!link && entry.is_directory(ignored)) {
            if (depth > 0) {
                collect(entry.path(), from, depth - 1, seen, found);
            }
            continue;
        }
        if (!isSavedGameName(pathToUtf8(entry.path().filename())) || !entry.is_regular_file(ignored) ||
            !leadsInside(entry.path(), link, from.root) || beginsAsListing(entry.path())) {
            continue;
        }
        const auto facts = detail::fileFacts(entry.path());
        if (facts && seen.insert(facts->identity).second) {
            found.push_back({entry.path(), &from, *facts});
        }
    }
}

// Newest first; for the same time, by path.
bool newerCandidate(const Candidate& a, const Candidate& b) {
    return a.facts.modified != b.facts.modified ? a.facts.modified > b.facts.modified : a.path < b.path;
}

FoundSavedGame look(const Candidate& candidate) {
    FoundSavedGame game;
    const fs::path& path = candidate.path;
    game.path = path;
    game.identity = candidate.facts.identity;
    game.size = candidate.facts.size;
    game.modified = candidate.facts.modified;
    game.launcher = candidate.folder->launcher;
    game.prefix = candidate.folder->prefix;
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

bool isSavedGameName(std::string_view fileName) {
    if (!matchesFilePattern(fileName, kSavedGamePattern) || fileName.starts_with(detail::kTemporaryCopyPrefix)) {
        return false;
    }
    // A backup: the saved game's name and .bak, or .bak. and its number.
    std::string name(fileName);
    std::ranges::transform(name, name.begin(),
                           [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (name.ends_with(".bak")) {
        return false;
    }
    const std::size_t bak = name.rfind(".bak.");
    const std::string_view number = std::string_view(name).substr(bak == std::string::npos ? 0 : bak + 5);
    return bak == std::string::npos || number.empty() ||
           !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; });
}

bool isEditListing(std::string_view head) {
    // An edit's listing begins with the edit's outcome ("Patched", "Patched
    // 16"), or, when made before listings had one, its first write line.
    return head.starts_with("Patched\n") || head.starts_with("Patched ") || head.starts_with("Patched\r") ||
           head.starts_with("write ");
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
    // HOME is the Unix home folder when the program runs under Wine.
    environment.variables = {{"ProgramFiles", read(L"ProgramFiles")},
                             {"ProgramFiles(x86)", read(L"ProgramFiles(x86)")},
                             {"LOCALAPPDATA", read(L"LOCALAPPDATA")},
                             {"HOME", read(L"HOME")}};
    environment.drives = detail::fixedDrives();
#else
    const auto read = [](const char* name) -> fs::path {
        const char* value = std::getenv(name);
        return value != nullptr ? fs::path(value) : fs::path();
    };
    environment.home = read("HOME");
    environment.variables = {{"WINEPREFIX", read("WINEPREFIX")},
                             {"XDG_DATA_HOME", read("XDG_DATA_HOME")},
                             {"XDG_CONFIG_HOME", read("XDG_CONFIG_HOME")}};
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

std::vector<SearchPlace> SavedGameFinder::searchPlaces(const FinderEnvironment& environment) {
    std::vector<SearchPlace> shown;
    for (Place& place : placesOf(environment)) {
        shown.push_back(std::move(place.shown));
    }
    return shown;
}

std::vector<SearchFolder> SavedGameFinder::tacticsFolders(const FinderEnvironment& environment) {
    return tacticsIn(placesOf(environment));
}

SavedGameSearch SavedGameFinder::find(const FinderEnvironment& environment, std::span<const fs::path> dirs,
                                      bool withDefaults, std::size_t readAtMost) {
    SavedGameSearch search;
    std::vector<SearchFolder> folders;
    if (withDefaults) {
        const std::vector<Place> places = placesOf(environment, &search.consulted);
        for (const Place& place : places) {
            search.looked.push_back(place.shown);
        }
        folders = tacticsIn(places);
    }
    for (const fs::path& dir : dirs) {
        const auto canonical = canonicalOf(dir);
        if (!canonical || !isFolder(*canonical)) {
            search.problems.push_back({dir, "is no folder that can be read"});
            continue;
        }
        std::error_code error;
        fs::directory_iterator opened(*canonical, error);
        if (error) {
            search.problems.push_back({dir, "is a folder that cannot be read: " + error.message()});
            continue;
        }
        folders.push_back({dir, *canonical, kDirectoryDepth, "folder", {}});
    }

    std::set<FileIdentity, IdentityOrder> seen;
    std::vector<Candidate> found;
    for (const SearchFolder& folder : folders) {
        collect(folder.folder, folder, folder.depth, seen, found);
    }
    // Newest first, by the times the walk saw; each file is read in turn,
    // and only as many as are wanted.
    std::ranges::sort(found, newerCandidate);
    for (const Candidate& candidate : found) {
        if (search.games.size() == readAtMost) {
            break;
        }
        search.games.push_back(look(candidate));
    }
    return search;
}

std::vector<FoundSavedGame> SavedGameFinder::savedGamesNewestFirst(const FinderEnvironment& environment,
                                                                   std::size_t count) {
    return find(environment, {}, true, count).games;
}

std::optional<fs::path> SavedGameFinder::dialogStartFolder(const fs::path& fixedFolder,
                                                           const FinderEnvironment& environment) {
    if (!fixedFolder.empty() && isFolder(fixedFolder)) {
        return fixedFolder;
    }
    // The newest by its time alone: the files themselves need not be read.
    const std::vector<SearchFolder> folders = tacticsIn(placesOf(environment));
    std::set<FileIdentity, IdentityOrder> seen;
    std::vector<Candidate> found;
    for (const SearchFolder& folder : folders) {
        collect(folder.folder, folder, folder.depth, seen, found);
    }
    const auto newest = std::ranges::min_element(found, newerCandidate);
    if (newest != found.end()) {
        return newest->path.parent_path();
    }
    if (folders.empty()) {
        return std::nullopt;
    }
    return folders.front().folder;
}

}  // namespace talvane
