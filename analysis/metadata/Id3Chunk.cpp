/*
 * Reads an ID3v2.2 to v2.4 tag from a WAV file's "id3 " chunk and summarizes its common text
 * frames. ReadId3 checks the 10-byte header, resynchronises a v2.3 tag as a whole, and skips any
 * extended header. It then walks the frame headers, whose id and size layout depend on the major
 * version. It keeps only frames named in kFrames, turning each one's bytes into UTF-8 through
 * Id3Text. SummarizeId3 turns the result into rows, records and a value for the first frame of
 * each kind. When several things go unread, Problem holds only the last one.
 */
#include "analysis/metadata/Id3Chunk.h"

#include <algorithm>
#include <iterator>

#include "analysis/common/SummaryBuilder.h"
#include "analysis/common/TextDecoding.h"
#include "analysis/metadata/MetadataText.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// The most tag bytes read from the chunk, the most frame headers walked, and the most text bytes a
// frame yields.
constexpr std::size_t kMaxTag = 1024 * 1024;
constexpr std::size_t kMaxFrames = 256;
constexpr std::size_t kMaxText = 4096;

// V2 is the three-letter id of ID3v2.2, or null where that version has none.
struct TFrameName {
    const char* V3;
    const char* V2;
    const char* Name;
};
// The names in English, as the JSON names them; Tr gives the user's word.
constexpr TFrameName kFrames[] = {
    {"TIT2", "TT2", N_("title")},   {"TPE1", "TP1", N_("artist")}, {"TALB", "TAL", N_("album")},
    {"TRCK", "TRK", N_("track")},   {"TYER", "TYE", N_("year")},   {"TDRC", nullptr, N_("year")},
    {"COMM", "COM", N_("comment")},
};

// Ids are compared against both columns, so "TT2" and "TIT2" both give "title"; an id in neither
// gives null and the frame is skipped.
const char* FrameName(const std::string& id) {
    for (const TFrameName& f : kFrames)
        if (id == f.V3 || (f.V2 && id == f.V2)) return f.Name;
    return nullptr;
}

// Each byte carries seven bits, with the top bit masked off, for 28 bits in all. For example,
// bytes 00 00 02 01 give 2 << 7 | 1 = 257.
std::uint32_t SyncSafe(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} & 0x7F) << 21 | (std::uint32_t{p[1]} & 0x7F) << 14 | (std::uint32_t{p[2]} & 0x7F) << 7 |
           (std::uint32_t{p[3]} & 0x7F);
}

// Big-endian value of the first n bytes (n up to 4).
std::uint32_t Big(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

// Unsynchronisation put a 0x00 after every 0xFF: taken out again.
std::vector<std::uint8_t> Resynchronised(const std::uint8_t* p, std::size_t n) {
    // For example, FF 00 E0 becomes FF E0. A 0xFF at the very end is kept as it is.
    std::vector<std::uint8_t> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(p[i]);
        if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0x00) ++i;
    }
    return out;
}

// UTF-16 to UTF-8; a NUL separates values (shown " / "); a lone surrogate stands as U+FFFD.
std::string Utf16(const std::uint8_t* p, std::size_t n, bool bigEndian) {
    std::string out;
    // Stops at the last whole code unit, or once the output reaches kMaxText bytes.
    for (std::size_t i = 0; i + 1 < n && out.size() < kMaxText; i += 2) {
        std::uint32_t c = bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]);
        // A byte order mark counts only at the start, where it is dropped.
        if (c == 0xFEFF && i == 0) continue;
        // A high surrogate is joined with a following low surrogate into one code point, and the
        // loop steps past both units. For example, D83D DE00 gives 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < n) {
            const std::uint32_t low = bigEndian ? (p[i + 2] << 8 | p[i + 3]) : (p[i + 3] << 8 | p[i + 2]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c == 0) out += " / ";
        else AppendUtf8(out, c);
    }
    return out;
}

// Removes every trailing separator, so a value ended by NULs shows no " / " at its end.
std::string Trim(std::string text) {
    while (text.size() >= 3 && text.compare(text.size() - 3, 3, " / ") == 0) text.resize(text.size() - 3);
    return text;
}

}  // namespace

std::string Id3Text(const std::uint8_t* p, std::size_t n, std::string& encoding) {
    encoding.clear();
    // With no bytes there is not even an encoding byte, so the text is empty and the encoding is
    // "".
    if (n == 0) return "";
    const std::uint8_t kind = p[0];
    ++p, --n;
    switch (kind) {
        case 0: {
            encoding = "ISO-8859-1";
            // Byte 0x1F marks where each NUL was while Latin1ToUtf8 runs, and becomes " / "
            // afterwards. A 0x1F already in the text is shown as " / " too.
            std::string bytes(reinterpret_cast<const char*>(p), std::min(n, kMaxText));
            for (char& c : bytes)
                if (c == 0) c = '\x1F';  // values apart, for a moment
            std::string text = Latin1ToUtf8(bytes), joined;
            for (char c : text) joined += c == '\x1F' ? std::string(" / ") : std::string(1, c);
            return Trim(joined);
        }
        case 1: {
            // A BOM says the order; without one, little-endian, as most writers do.
            const bool big = n >= 2 && p[0] == 0xFE && p[1] == 0xFF;
            encoding = "UTF-16";
            return Trim(Utf16(p + (n >= 2 && (big || (p[0] == 0xFF && p[1] == 0xFE)) ? 2 : 0),
                              n >= 2 && (big || (p[0] == 0xFF && p[1] == 0xFE)) ? n - 2 : n, big));
        }
        case 2: encoding = "UTF-16BE"; return Trim(Utf16(p, n, true));
        case 3: {
            encoding = "UTF-8";
            std::string bytes(reinterpret_cast<const char*>(p), std::min(n, kMaxText)), joined;
            for (char c : bytes) joined += c == 0 ? std::string(" / ") : std::string(1, c);
            joined = Trim(joined);
            // Text that is not valid UTF-8 is read again as Latin-1, so the result is always
            // UTF-8.
            return IsValidUtf8(joined) ? joined : Latin1ToUtf8(joined);
        }
    }
    // An encoding byte above 3 gives no text.
    encoding = "unknown";
    return "";
}

TId3Tag ReadId3(const std::vector<std::uint8_t>& b) {
    TId3Tag tag;
    // Fewer than 10 bytes, or no "ID3" at the start, gives an invalid tag with no problem text.
    if (b.size() < 10 || b[0] != 'I' || b[1] != 'D' || b[2] != '3') return tag;
    tag.Major = b[3];
    tag.Revision = b[4];
    if (tag.Major < 2 || tag.Major > 4) {
        tag.Problem = Fill(Tr("ID3v2.{major} is not read"), {{"major", std::to_string(tag.Major)}});
        return tag;
    }
    tag.Valid = true;
    const std::uint8_t flags = b[5];
    tag.Unsynchronised = flags & 0x80;
    // The sync-safe size is capped at the bytes after the header, so a short chunk is read as far
    // as it goes.
    const std::size_t size = std::min<std::size_t>(SyncSafe(&b[6]), b.size() - 10);
    // In v2.2, flag 0x40 means compression; in v2.3 and v2.4 the same bit means an extended
    // header, handled below.
    if (tag.Major == 2 && (flags & 0x40)) {
        tag.Problem = Tr("the tag is compressed, which ID3v2.2 never defined: not read");
        return tag;
    }
    // v2.3 unsynchronises the whole tag; v2.4 says so per frame.
    std::vector<std::uint8_t> body = tag.Unsynchronised && tag.Major < 4
                                         ? Resynchronised(&b[10], size)
                                         : std::vector<std::uint8_t>(
                                               b.begin() + 10, b.begin() + 10 + static_cast<std::ptrdiff_t>(size));
    std::size_t pos = 0;
    if (tag.Major >= 3 && (flags & 0x40) && body.size() >= 4) {
        // The v2.3 extended header size leaves out its own 4-byte size field, so 4 is added; the
        // v2.4 size includes it. Either way, pos is capped at the body's end.
        const std::size_t extended = tag.Major == 3 ? Big(&body[0], 4) + 4 : SyncSafe(&body[0]);
        pos = std::min(extended, body.size());
    }
    // v2.2 frame headers are a 3-byte id and a 3-byte size; later ones have a 4-byte id, a 4-byte
    // size and 2 bytes of flags.
    const int idLength = tag.Major == 2 ? 3 : 4, headerLength = tag.Major == 2 ? 6 : 10;
    for (std::size_t n = 0; n < kMaxFrames && pos + headerLength <= body.size(); ++n) {
        // A zero byte where an id should start is taken as padding, and ends the walk.
        if (body[pos] == 0) break;  // the padding
        const std::string id(reinterpret_cast<const char*>(&body[pos]), static_cast<std::size_t>(idLength));
        const std::size_t frameSize = tag.Major == 2   ? Big(&body[pos + 3], 3)
                                      : tag.Major == 3 ? Big(&body[pos + 4], 4)
                                                       : SyncSafe(&body[pos + 4]);
        const std::uint16_t frameFlags = tag.Major == 2 ? 0 : static_cast<std::uint16_t>(Big(&body[pos + 8], 2));
        const std::size_t start = pos + static_cast<std::size_t>(headerLength);
        // Comparing with the remaining length, not with start + frameSize, keeps a huge size from
        // wrapping around.
        if (frameSize > body.size() - start) {
            tag.Problem = Fill(Tr("the frame {id} runs past the tag's end"), {{"id", Quoted(id)}});
            break;
        }
        // pos moves past every frame, including the ones skipped below.
        pos = start + frameSize;
        const char* name = FrameName(id);
        if (!name) continue;
        // The flag bits differ by version: 0x0080 and 0x0040 in v2.3, and 0x0008 and 0x0004 in
        // v2.4; v2.2 frames have no flags.
        const bool compressed = tag.Major == 3 ? (frameFlags & 0x0080) : tag.Major == 4 && (frameFlags & 0x0008);
        const bool encrypted = tag.Major == 3 ? (frameFlags & 0x0040) : tag.Major == 4 && (frameFlags & 0x0004);
        if (compressed || encrypted) {
            tag.Problem = Fill(compressed ? Tr("the frame {id} is compressed: not read")
                                          : Tr("the frame {id} is encrypted: not read"),
                               {{"id", Quoted(id)}});
            // The problem is noted but the walk goes on, and a later problem replaces it.
            continue;
        }
        std::vector<std::uint8_t> frame(body.begin() + static_cast<std::ptrdiff_t>(start),
                                        body.begin() + static_cast<std::ptrdiff_t>(start + frameSize));
        if (tag.Major == 4) {
            std::size_t skip = 0;
            // A data length indicator adds 4 bytes before the text; the cap keeps the erase inside
            // a frame shorter than that.
            if (frameFlags & 0x0001) skip = 4;  // a data length indicator before the text
            if (skip > frame.size()) skip = frame.size();
            frame.erase(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(skip));
            // v2.4 unsynchronises frame by frame, so the frame is resynchronised after the
            // indicator is taken off.
            if (frameFlags & 0x0002) frame = Resynchronised(frame.data(), frame.size());
        }
        TId3Frame out{id, name, "", ""};
        if (std::string_view(name) == "comment") {
            // Encoding, a language, a short description ended by NUL (two for UTF-16), the text.
            if (frame.size() < 4) continue;
            // For UTF-16, the description ends at two NUL bytes at an even distance from byte 4.
            // For the other encodings it ends at one NUL.
            const bool wide = frame[0] == 1 || frame[0] == 2;
            std::size_t k = 4;
            while (k < frame.size() &&
                   !(wide ? k + 1 < frame.size() && frame[k] == 0 && frame[k + 1] == 0 && (k - 4) % 2 == 0
                          : frame[k] == 0))
                ++k;
            // Step past the terminator. A description with no terminator leaves k at the end, and
            // the text is empty.
            k = std::min(frame.size(), k + (wide ? 2 : 1));
            // The encoding byte goes back in front of the text so that Id3Text can read it as for
            // any other frame.
            std::vector<std::uint8_t> text{frame[0]};
            text.insert(text.end(), frame.begin() + static_cast<std::ptrdiff_t>(k), frame.end());
            out.Text = Id3Text(text.data(), text.size(), out.Encoding);
        } else {
            out.Text = Id3Text(frame.data(), frame.size(), out.Encoding);
        }
        tag.Frames.push_back(std::move(out));
    }
    return tag;
}

TChunkSummary SummarizeId3(TChunkBody& body) {
    // A chunk larger than kMaxTag is read only up to that size, and frames past it may be reported
    // as running past the tag's end.
    const TId3Tag tag = ReadId3(body.Bytes(0, kMaxTag));
    TSummaryBuilder s;
    // An invalid tag gives either its problem or "no ID3v2 header", and nothing else.
    if (!tag.Valid) {
        if (!tag.Problem.empty()) s.Part(tag.Problem).Text("id3_problem", tag.Problem);
        else s.Part(Tr("no ID3v2 header"));
        return s.Take();
    }
    const std::string version = "2." + std::to_string(tag.Major) + "." + std::to_string(tag.Revision);
    s.Text("id3_version", version).Part("ID3v" + version);
    if (tag.Unsynchronised) s.Row(Tr("unsynchronised"), Tr("yes"));
    std::vector<std::vector<TSummaryField>> frames;
    // One flag per kFrames entry, marking whether that kind has had its first frame yet.
    bool first[7] = {true, true, true, true, true, true, true};
    for (const TId3Frame& frame : tag.Frames) {
        frames.push_back(TRecordBuilder()
                             .Text("id", frame.Id)
                             .Text("name", frame.Name)
                             .Text("encoding", frame.Encoding)
                             .Utf8("text", frame.Text)
                             .Take());
        s.Row(Tr(frame.Name.c_str()), frame.Text + " (" + frame.Id + ", " + EncodingShown(frame.Encoding) + ")");
        // Matching is done by Name, and the loop stops at the first match. So TYER and TDRC frames
        // both land on the first "year" entry, and only the earlier of them sets the year.
        for (std::size_t i = 0; i < std::size(kFrames); ++i)
            if (std::string_view(frame.Name) == kFrames[i].Name && first[i]) {
                // The first frame of each kind is the tag's value (TYER and TDRC are one kind).
                first[i] = false;
                s.Utf8(kFrames[i].Name, frame.Text);
                if (frame.Name == "title") s.Part(Fill(Tr("title {text}"), {{"text", Quoted(frame.Text)}}));
                if (frame.Name == "artist") s.Part(Fill(Tr("artist {text}"), {{"text", Quoted(frame.Text)}}));
                break;
            }
    }
    s.Records("frames", std::move(frames));
    // The problem, if any, comes after the frames, so a tag with some frames read still reports
    // what was not read.
    if (!tag.Problem.empty()) s.Text("id3_problem", tag.Problem).Part(tag.Problem);
    return s.Take();
}

}  // namespace sondrel
