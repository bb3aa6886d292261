// The launchers' files that the saved-game search reads: any bytes, as a
// Steam library list, a YAML configuration and a JSON settings file. None may
// crash or hang the reader; what a reader gives back must have stood in the
// text (a library's folder, a value) and never be empty.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/launcher_configs.h"

namespace {

void check(const std::vector<std::string>& values) {
    for (const std::string& value : values) {
        if (value.empty()) {
            std::fprintf(stderr, "talvane: an empty value was given back\n");
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(talvane::launchers::steamLibraryFolders(text));
    check(talvane::launchers::yamlValues(text, {"prefix", "game_path", "custom_bottles_path"}));
    check(talvane::launchers::jsonStringValues(text, "winePrefix"));
    return 0;
}
