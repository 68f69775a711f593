#pragma once
// A directory of its own for each test, removed afterwards.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/support/WavBytes.h"

namespace sondrel::test {

class TTempDir {
public:
    TTempDir() {
        std::random_device random;
        Path_ = std::filesystem::temp_directory_path() / ("sondrel-test-" + std::to_string(random()));
        std::filesystem::create_directories(Path_);
    }
    ~TTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(Path_, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return Path_; }

    // Writes bytes to a file of that name and returns its path as narrow text.
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const auto path = Path_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

private:
    std::filesystem::path Path_;
};

}  // namespace sondrel::test
