/*
 * Reads and ranks four-byte chunk ids. IdTrust sorts an id into none, odd, written or known, in
 * rising certainty, by first rejecting control bytes, then matching the list of known ids, then
 * testing whether it is spelled as writers spell ids; IdOddity names what makes a plausible id
 * odd. The other functions turn ids and raw bytes into text for messages.
 */
#include "analysis/walk/ChunkIds.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "analysis/common/Quoted.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// The chunks that writers of WAVE files put at the top level or in LIST/INFO and adtl.
constexpr const char* kKnownIds[] = {"fmt ", "data", "fact", "LIST", "JUNK", "junk", "PAD ", "FLLR", "FILR", "ds64",
                                     "bext", "cue ", "smpl", "inst", "iXML", "axml", "cart", "acid", "id3 ", "ID3 ",
                                     "PEAK", "DISP", "levl", "umid", "minf", "elm1", "regn", "ovwf", "_PMX", "chna",
                                     "CSET", "plst", "labl", "note", "ltxt", "wavl", "slnt", "afsp", "SyLp", "strc",
                                     "olym", "ResU", "bkmk", "mdat", "MD5 ", "INAM", "IART", "ICMT", "ICRD", "ISFT",
                                     "IPRD", "IGNR", "ICOP", "IENG", "IKEY", "ITRK", "IPRT", "ISBJ", "ISRC", "ITCH",
                                     "ISRF", "IMED", "ISMP", "IDIT", "ILNG"};

// ASCII ranges only, whatever the locale.
bool Alnum(std::uint8_t b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

}  // namespace

// Exactly four bytes, case-sensitive, so "junk" and "JUNK" each need an entry; four must hold at
// least four bytes.
bool IdIs(const TChunkId& id, const char* four) { return std::memcmp(id.data(), four, 4) == 0; }

std::string IdBytes(const TChunkId& id) { return {reinterpret_cast<const char*>(id.data()), id.size()}; }

std::string QuotedId(const TChunkId& id) { return Quoted(IdBytes(id)); }

std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

bool IdPlausible(const TChunkId& id) {
    // Bytes from 0x80 up still pass.
    return std::none_of(id.begin(), id.end(), [](std::uint8_t b) { return b < 0x20 || b == 0x7F; });
}

const char* IdOddity(const TChunkId& id) {
    if (std::any_of(id.begin(), id.end(), [](std::uint8_t b) { return b >= 0x80; }))
        return Tr("holds bytes outside printable ASCII");
    // "a b " is flagged by the space before "b"; trailing spaces, as in "cue ", are not.
    for (std::size_t i = 0; i + 1 < id.size(); ++i)
        if (id[i] == ' ' && id[i + 1] != ' ') return Tr("holds a space before a printable byte");
    return nullptr;
}

TIdTrust IdTrust(const TChunkId& id) {
    if (!IdPlausible(id)) return TIdTrust::None;
    if (std::any_of(std::begin(kKnownIds), std::end(kKnownIds), [&](const char* known) { return IdIs(id, known); }))
        return TIdTrust::Known;
    // Letters and digits (an underscore too), then spaces only to the end; the first is a letter or "_".
    const bool lead = Alnum(id[0]) || id[0] == '_';
    // The length of the leading run of letters, digits and underscores: "ab1 " gives 3 and a
    // space-only rest, so Written, while "a b " gives 1 and is Odd. A leading digit also counts as
    // a lead.
    std::size_t text = 0;
    while (text < id.size() && (Alnum(id[text]) || id[text] == '_')) ++text;
    const bool rest = std::all_of(id.begin() + static_cast<std::ptrdiff_t>(text), id.end(),
                                  [](std::uint8_t b) { return b == ' '; });
    return lead && rest ? TIdTrust::Written : TIdTrust::Odd;
}

}  // namespace sondrel
