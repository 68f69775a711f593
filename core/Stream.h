#pragma once
// Read-only streams: the file on disk, or bytes in memory for tests and the fuzzer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace sondrel {

// How the next reads will go, so that the system reads ahead for them, or does not.
enum class TReadPattern {
    Sequential,  // front to back, in large pieces: read far ahead
    Scattered,   // small reads here and there: read what is asked, no more
};

// A search over bytes: the index of what it looks for, or length when they do not hold it.
using TByteScan = std::size_t (*)(const std::uint8_t* bytes, std::size_t length);

class TStream {
public:
    virtual ~TStream() = default;

    // The stream's length in bytes.
    virtual std::int64_t Size() = 0;
    // Moves to an absolute offset; offsets past the end are allowed and read nothing.
    virtual void Seek(std::int64_t offset) = 0;
    // Reads up to count bytes and returns how many came; fewer only at the end of the stream.
    // A failure that is not the end of the stream throws EReadError.
    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;

    // A second reader of the same bytes with a position of its own, which another thread
    // may use while this one reads; null when there is none, or when reading two places at
    // once would make the device seek between them. Never needed for a correct result.
    virtual std::unique_ptr<TStream> OpenAnother() { return nullptr; }

    // Tells the system how the reads that follow will go; a hint only, never needed for a
    // correct result. Until told, the system keeps its ordinary read-ahead.
    virtual void ExpectReads(TReadPattern pattern) { (void)pattern; }

    // Runs scan over the bytes offset..offset+length-1, all within Size(), where they lie:
    // a view of the file mapped into memory, so that no read copies them. Nothing when the
    // stream offers no such view (the caller reads them instead). Bytes that cannot be had
    // (the file was cut short under the view) throw EReadError, as a failed read does.
    virtual std::optional<std::size_t> ScanInPlace(std::int64_t offset, std::size_t length, TByteScan scan) {
        (void)offset, (void)length, (void)scan;
        return std::nullopt;
    }
};

// A view of bytes that the caller keeps alive.
class TBytesStream final : public TStream {
public:
    explicit TBytesStream(std::span<const std::uint8_t> bytes) : Bytes_(bytes) {}

    std::int64_t Size() override { return static_cast<std::int64_t>(Bytes_.size()); }
    void Seek(std::int64_t offset) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::unique_ptr<TStream> OpenAnother() override { return std::make_unique<TBytesStream>(Bytes_); }

private:
    std::span<const std::uint8_t> Bytes_;
    std::uint64_t Position_ = 0;
};

}  // namespace sondrel
