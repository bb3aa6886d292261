// Writes the seed corpora of the three fuzz targets:
//   talvane-fuzz-seeds FOLDER
// makes FOLDER/manager, FOLDER/cash and FOLDER/team, one file per seed.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "oracle/seed_inputs.h"

// Gives 2 for a wrong call and 1 for a folder or file that cannot be made. The first failure ends
// the run, so seeds written before it stay on disk.
int main(int argc, char** argv) {
    using namespace talvane::fuzzing;
    if (argc != 2) {
        std::fprintf(stderr, "usage: talvane-fuzz-seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (Edit edit : {Edit::ManagerRatings, Edit::UnlimitedCash, Edit::SuperTeam}) {
        const auto folder = root / corpusName(edit);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            std::fprintf(stderr, "cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
            return 1;
        }
        for (const SeedInput& seed : seedInputs(edit)) {
            // Binary mode keeps a byte 10 from turning into two bytes on Windows. With trunc a
            // rerun replaces an older seed of the same name whole, so the end of a longer one
            // cannot stay behind.
            std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                      static_cast<std::streamsize>(seed.bytes.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).string().c_str());
                return 1;
            }
        }
    }
    return 0;
}
