// wavgen: writes the WAV files that the run command and the benchmark use.
//   wavgen canonical OUT           44,100 Hz, 2 channels, 16 bits, PCM, ten seconds of a tone
//   wavgen nodata SIZE OUT         a RIFF/fmt header, then noise in which "data" never occurs
//   wavgen repeat TEXT SIZE OUT    TEXT repeated to SIZE bytes ("dat", "d", "ta": no "data" anywhere)
//   wavgen bigchunk SIZE OUT       a canonical header whose data chunk follows a SIZE-byte chunk
//   wavgen chunks COUNT OUT        a canonical header, COUNT empty JUNK chunks, then 4 bytes of data
// SIZE takes a K, M or G suffix (powers of 1024).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, static_cast<std::uint16_t>(v));
    Put16(b, static_cast<std::uint16_t>(v >> 16));
}
void PutId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// "RIFF" size "WAVE" and a 16-byte PCM format chunk: 36 bytes.
Bytes Header(std::uint32_t riffSize) {
    Bytes b;
    PutId(b, "RIFF");
    Put32(b, riffSize);
    PutId(b, "WAVE");
    PutId(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 2);
    Put32(b, 44100);
    Put32(b, 176400);
    Put16(b, 4);
    Put16(b, 16);
    return b;
}

class Writer {
public:
    explicit Writer(const char* path) : File_(std::fopen(path, "wb")), Path_(path) {
        if (!File_) Die("cannot create the file");
    }
    ~Writer() {
        if (std::fclose(File_) != 0) Die("cannot write the file");
    }
    void Write(const std::uint8_t* p, std::size_t n) {
        if (std::fwrite(p, 1, n, File_) != n) Die("cannot write the file");
    }
    void Write(const Bytes& b) { Write(b.data(), b.size()); }

private:
    [[noreturn]] void Die(const char* what) {
        std::fprintf(stderr, "wavgen: %s: %s\n", Path_.c_str(), what);
        std::exit(1);
    }
    std::FILE* File_;
    std::string Path_;
};

std::uint64_t ParseSize(const char* text) {
    char* end = nullptr;
    std::uint64_t n = std::strtoull(text, &end, 10);
    switch (*end) {
        case 'G': n <<= 10; [[fallthrough]];
        case 'M': n <<= 10; [[fallthrough]];
        case 'K': n <<= 10; break;
        default: break;
    }
    return n;
}

void Canonical(const char* out) {
    constexpr std::uint32_t kDataSize = 1764000;
    Bytes b = Header(kDataSize + 36);
    PutId(b, "data");
    Put32(b, kDataSize);
    for (std::uint32_t frame = 0; frame < kDataSize / 4; ++frame) {
        const auto s = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * frame / 44100.0));
        Put16(b, static_cast<std::uint16_t>(s));  // left
        Put16(b, static_cast<std::uint16_t>(s));  // right
    }
    Writer(out).Write(b);
}

// Fills size bytes from next(buffer), a megabyte at a time.
template <typename Fill>
void Stream(Writer& w, std::uint64_t size, Fill fill) {
    Bytes buffer(1 << 20);
    while (size > 0) {
        const std::size_t n = size < buffer.size() ? static_cast<std::size_t>(size) : buffer.size();
        fill(buffer.data(), n);
        w.Write(buffer.data(), n);
        size -= n;
    }
}

void NoData(std::uint64_t size, const char* out) {
    if (size < 36) {
        std::fprintf(stderr, "wavgen: nodata needs at least 36 bytes\n");
        std::exit(2);
    }
    Writer w(out);
    const Bytes h = Header(static_cast<std::uint32_t>(size - 8));
    w.Write(h);
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    // Noise with every 'd' turned into 'D': "data" can then occur nowhere, not even across
    // two buffers.
    Stream(w, size - h.size(), [&](std::uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            const auto byte = static_cast<std::uint8_t>(state >> 24);
            p[i] = byte == 'd' ? 'D' : byte;
        }
    });
}

void Repeat(const std::string& text, std::uint64_t size, const char* out) {
    Writer w(out);
    std::uint64_t at = 0;
    Stream(w, size, [&](std::uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i, ++at) p[i] = static_cast<std::uint8_t>(text[at % text.size()]);
    });
}

void BigChunk(std::uint64_t chunkSize, const char* out) {
    constexpr std::uint32_t kDataSize = 1764000;
    const std::uint64_t pad = chunkSize % 2;  // an odd-sized chunk is followed by a pad byte
    Writer w(out);
    // The RIFF size counts everything after its own 8 bytes: "WAVE", the format chunk (24),
    // the JUNK chunk and the data chunk.
    w.Write(Header(static_cast<std::uint32_t>(4 + 24 + 8 + chunkSize + pad + 8 + kDataSize)));
    Bytes junk;
    PutId(junk, "JUNK");
    Put32(junk, static_cast<std::uint32_t>(chunkSize));
    w.Write(junk);
    Stream(w, chunkSize + pad, [](std::uint8_t* p, std::size_t n) { std::memset(p, 0x55, n); });
    Bytes data;
    PutId(data, "data");
    Put32(data, kDataSize);
    w.Write(data);
    Stream(w, kDataSize, [](std::uint8_t* p, std::size_t n) { std::memset(p, 0, n); });
}

void EmptyChunks(std::uint64_t count, const char* out) {
    constexpr std::uint32_t kDataSize = 4;
    Writer w(out);
    w.Write(Header(static_cast<std::uint32_t>(36 + 8 * count + 8 + kDataSize)));
    Bytes junk;
    PutId(junk, "JUNK");
    Put32(junk, 0);
    Bytes block;
    for (int i = 0; i < 4096; ++i) block.insert(block.end(), junk.begin(), junk.end());
    for (std::uint64_t left = count; left > 0;) {
        const std::uint64_t n = left < 4096 ? left : 4096;
        w.Write(block.data(), static_cast<std::size_t>(n * junk.size()));
        left -= n;
    }
    Bytes data;
    PutId(data, "data");
    Put32(data, kDataSize);
    Put32(data, 0);
    w.Write(data);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "canonical" && argc == 3) {
        Canonical(argv[2]);
    } else if (mode == "nodata" && argc == 4) {
        NoData(ParseSize(argv[2]), argv[3]);
    } else if (mode == "repeat" && argc == 5) {
        Repeat(argv[2], ParseSize(argv[3]), argv[4]);
    } else if (mode == "bigchunk" && argc == 4) {
        BigChunk(ParseSize(argv[2]), argv[3]);
    } else if (mode == "chunks" && argc == 4) {
        EmptyChunks(ParseSize(argv[2]), argv[3]);
    } else {
        std::fprintf(stderr,
                     "usage: wavgen canonical OUT | nodata SIZE OUT | repeat TEXT SIZE OUT | bigchunk SIZE OUT | "
                     "chunks COUNT OUT\n");
        return 2;
    }
    return 0;
}
