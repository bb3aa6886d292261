#include "tests/faults/fault_support.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "fuzz/seed_inputs.h"

namespace talvane::faults {

ScratchFolder::ScratchFolder() {
    const auto base = std::filesystem::temp_directory_path();
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("talvane-faults-" + std::to_string(entropy()) + std::to_string(entropy()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be made in " + base.string());
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool writeAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

ClubEntry club(std::string_view name) {
    const auto found = ClubCatalogue::findClub(name);
    if (!found) {
        throw std::logic_error("no club " + std::string(name));
    }
    return *found;
}

std::string editName(Edit edit) {
    return fuzzing::corpusName(edit);
}

}  // namespace talvane::faults
