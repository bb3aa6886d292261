// The few facts the saved-game search takes from the configuration files of
// the programs that run Windows games on Linux: which folders hold Wine
// prefixes or installed games. These files belong to other programs and may
// hold anything: each reader takes text of any content and gives back what it
// could read, nothing at all for a file it cannot make sense of. None of them
// reads a file itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvane::launchers {

// The folders of the Steam libraries that a libraryfolders.vdf lists: the
// "path" of each library, or (in the older form) the value of each numbered
// key. Empty when the text is not well formed (an unclosed string or block).
std::vector<std::string> steamLibraryFolders(std::string_view vdf);

// The plain values of the given keys at any level of a YAML file such as a
// Lutris game's configuration ("prefix: /home/me/Games/dugstone") or
// Bottles' data.yml ("custom_bottles_path: ..."), unquoted. Values that are
// no plain path (lists, maps, blocks, anchors, empty, null, "~") are left out.
std::vector<std::string> yamlValues(std::string_view yaml, const std::vector<std::string_view>& keys);

// The string values of every member named key, at any level of a JSON text
// (Heroic's "winePrefix", "install_path" ...), unescaped into UTF-8.
// Empty when the text holds a string that is never closed.
std::vector<std::string> jsonStringValues(std::string_view json, std::string_view key);

}  // namespace talvane::launchers
