/*
 * Summarizes the text chunks of a LIST/INFO and the cset chunk. SummarizeCset stores the encoding
 * of its code page in the shared context. SummarizeInfoTag then decodes each tag's text with that
 * encoding, or with the legacy one, so a cset seen earlier in the walk changes how later text is
 * read. Each tag gives a one-line part, cut to kLineText bytes. A long or many-lined text also
 * gets a row per line. The raw bytes of IARL, ICRD and ICMT are kept in the context with the
 * chunk's offset.
 */
#include "analysis/metadata/InfoChunk.h"

#include "analysis/common/LittleEndian.h"
#include "analysis/common/NumberText.h"
#include "analysis/common/SummaryBuilder.h"
#include "analysis/common/TextDecoding.h"
#include "analysis/metadata/MetadataText.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// The line shows a text up to here; the rows show it whole, up to kMaxText.
constexpr std::size_t kLineText = 256;
// The most bytes of a tag that are read, and the most rows one text gets.
constexpr std::size_t kMaxText = 16 * 1024;
constexpr std::size_t kMaxRows = 64;

struct TTag {
    const char* Id;
    const char* Name;
};
// Known INFO ids with their English names, marked with N_ and translated where they are shown.
constexpr TTag kTags[] = {
    {"IARL", N_("archival location")},
    {"IART", N_("artist")},
    {"ICMS", N_("commissioned")},
    {"ICMT", N_("comment")},
    {"ICOP", N_("copyright")},
    {"ICRD", N_("date")},
    {"ICRP", N_("cropped")},
    {"IDIM", N_("dimensions")},
    {"IDPI", N_("dots per inch")},
    {"IENG", N_("engineer")},
    {"IGNR", N_("genre")},
    {"IKEY", N_("keywords")},
    {"ILGT", N_("lightness")},
    {"IMED", N_("medium")},
    {"INAM", N_("title")},
    {"IPLT", N_("palette")},
    {"IPRD", N_("product")},
    {"ISBJ", N_("subject")},
    {"ISFT", N_("software")},
    {"ISHP", N_("sharpness")},
    {"ISRC", N_("source")},
    {"ISRF", N_("source form")},
    {"ITCH", N_("technician")},
    {"ITRK", N_("track")},
    {"IPRT", N_("part")},
    {"IFRM", N_("parts")},
    {"ILNG", N_("language")},
    {"ICNT", N_("country")},
    {"IBPM", N_("tempo")},
    {"ISMP", N_("timecode")},
    {"IDIT", N_("digitization date")},
    {"TAPE", N_("tape")},
    {"TCOD", N_("start timecode")},
    {"TCDO", N_("end timecode")},
    {"ISTR", N_("starring")},
};

}  // namespace

const char* InfoTagName(const TChunkId& id) {
    for (const TTag& tag : kTags)
        if (IdIs(id, tag.Id)) return tag.Name;
    // An unknown id has no name, and its part shows only the quoted text.
    return "";
}

TChunkSummary SummarizeInfoTag(const TChunkHeaderView& chunk, TChunkBody& body, TMetadataContext& context) {
    const TChunkId& id = chunk.Id;
    const auto b = body.Bytes(0, kMaxText);
    const std::string bytes = FixedText(b, 0, b.size());
    const TDecodedText decoded = DecodeText(bytes, context.CsetEncoding, context.LegacyEncoding);
    const std::string name = InfoTagName(id);
    for (const char* kept : {"IARL", "ICRD", "ICMT"})
        if (IdIs(id, kept)) context.InfoTexts.emplace(kept, std::make_pair(chunk.Offset, bytes));
    TSummaryBuilder s;
    // The raw text in the summary is cut to kLineText bytes; the decoded text is kept whole.
    s.Text("text", bytes.substr(0, kLineText));
    if (!name.empty()) s.Text("name", name);
    s.Utf8("decoded", decoded.Text).Text("encoding", decoded.Encoding);

    // The line: the decoded text cut at a character's start, and the encoding where it matters.
    std::string line = decoded.Text;
    bool cut = line.size() > kLineText;
    if (cut) {
        std::size_t at = kLineText;
        while (at > 0 && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) --at;
        line.resize(at);
    }
    // The line is checked on the whole decoded text, so a line break anywhere brings in the rows.
    const bool multiLine = decoded.Text.find_first_of("\r\n") != std::string::npos;
    std::string part = (name.empty() ? "" : std::string(Tr(name.c_str())) + ": ") + "\"" + line +
                       (cut ? "...\"" : "\"");
    // The encoding is named only when it is not plain ASCII.
    if (decoded.Encoding != "ASCII") part += " (" + EncodingShown(decoded.Encoding) + ")";
    s.Part(part);
    // A long or many-lined text, whole, a row per line.
    if (cut || multiLine) {
        std::size_t start = 0, rows = 0;
        const std::string& text = decoded.Text;
        while (start <= text.size() && rows < kMaxRows) {
            // CR and LF each end a line. The empty piece between the two bytes of a CRLF gives no
            // row, so it does not count toward kMaxRows.
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            if (end > start) {
                s.Row(Tr("text"), text.substr(start, end - start));
                ++rows;
            }
            // Stopping at the text's end avoids a start one past the size.
            if (end == text.size()) break;
            start = end + 1;
        }
    }
    return s.Take();
}

TChunkSummary SummarizeCset(TChunkBody& body, TMetadataContext& context) {
    const auto b = body.Bytes(0, 8);
    // A cset needs at least its 2-byte code page.
    if (b.size() < 2) return {};
    const std::uint16_t page = ReadUInt16LE(b.data());
    TSummaryBuilder s;
    const std::string encoding = CodePageEncoding(page);
    const std::string number = std::to_string(page);
    s.Number("code_page", page,
             encoding.empty() ? Fill(Tr("code page {page}"), {{"page", number}})
                              : Fill(Tr("code page {page} ({encoding})"), {{"page", number}, {"encoding", encoding}}));
    // A code page with no known encoding leaves the context as it was, so later text falls back to
    // the earlier or legacy encoding.
    if (!encoding.empty()) context.CsetEncoding = encoding;
    // Country, language and dialect are shown only when all 8 bytes are present.
    if (b.size() >= 8) {
        s.Field("country_code", ReadUInt16LE(&b[2]))
            .Field("language", ReadUInt16LE(&b[4]))
            .Field("dialect", ReadUInt16LE(&b[6]));
        s.Row(Tr("country code"), std::to_string(ReadUInt16LE(&b[2])))
            .Row(Tr("language"), std::to_string(ReadUInt16LE(&b[4])))
            .Row(Tr("dialect"), std::to_string(ReadUInt16LE(&b[6])));
    }
    return s.Take();
}

}  // namespace sondrel
