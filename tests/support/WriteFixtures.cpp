// write_fixtures DIR: writes every test fixture into DIR, cut to 4 KiB so that the fuzzer's
// inputs stay small; the header fields and the search are all in the first bytes.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tests/support/Fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_fixtures DIR\n";
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    for (const auto& [name, bytes] : sondrel::test::AllFixtures()) {
        const std::size_t length = bytes.size() < 4096 ? bytes.size() : 4096;
        std::ofstream(std::filesystem::path(argv[1]) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
    }
    return 0;
}
