/*
 * Pulls the few iXML values this program shows out of a chunk's text with its own scanner, then
 * turns them into a summary. ReadIxml walks the bytes once. It keeps a stack of open element names
 * and the text seen since the last tag. Each matching end tag hands the element's path and its
 * unescaped text to Store, which keeps it only for a path it knows. The timestamp's two halves are
 * gathered during the scan and joined after it. SummarizeIxml runs the chunk's bytes through
 * ReadIxml and leaves the timestamp in the context for the rules that compare it with bext.
 */
#include "analysis/metadata/IxmlChunk.h"

#include <cctype>

#include "analysis/common/NumberText.h"
#include "analysis/common/SummaryBuilder.h"
#include "analysis/common/TextDecoding.h"
#include "analysis/metadata/MetadataText.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// Bounds on the work done for one chunk: the bytes read from it, the open elements, the characters
// kept for one element's text, and the track names kept.
constexpr std::size_t kMaxXml = 256 * 1024;
constexpr std::size_t kMaxDepth = 32;
constexpr std::size_t kMaxValue = 4096;
constexpr std::size_t kMaxTracks = 256;

// XML's five entities and character references; any other reference stays as it is written.
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t semicolon = text.substr(i, 13).find(';');  // no reference is longer
        const std::size_t end = semicolon == std::string_view::npos ? semicolon : i + semicolon;
        // With no ';' within reach, the '&' is kept as a plain character and the scan goes on from
        // the next one.
        if (end == std::string_view::npos) {
            out += '&';
            continue;
        }
        // The name is what lies between '&' and ';': "&lt;" gives "lt".
        const std::string_view name = text.substr(i + 1, end - i - 1);
        std::string replaced;
        if (name == "lt") replaced = "<";
        else if (name == "gt") replaced = ">";
        else if (name == "amp") replaced = "&";
        else if (name == "quot") replaced = "\"";
        else if (name == "apos") replaced = "'";
        else if (name.size() > 1 && name[0] == '#') {
            // A decimal or hex character reference: "&#65;" and "&#x41;" both give point 65 and
            // append "A". At least one digit must follow "#" or "#x".
            const bool hex = name[1] == 'x' || name[1] == 'X';
            std::uint32_t point = 0;
            bool ok = name.size() > (hex ? 2u : 1u);
            for (std::size_t k = hex ? 2 : 1; ok && k < name.size(); ++k) {
                const char c = name[k];
                const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                  : hex && std::isxdigit(static_cast<unsigned char>(c))
                                      ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                      : -1;
                // ok tests the value before this digit is added. This keeps point below 0x110000 *
                // 16 + 15, so it never wraps 32 bits. The last digit's overflow is caught by the
                // range test after the loop.
                ok = digit >= 0 && point < 0x110000;
                point = point * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            }
            // Zero, values past U+10FFFF and surrogate halves leave replaced empty, so the
            // reference is kept as written.
            if (ok && point > 0 && point < 0x110000 && !(point >= 0xD800 && point <= 0xDFFF))
                AppendUtf8(replaced, point);
        }
        // An unknown name such as "&nbsp;" also ends up here. Only the '&' is copied now; the name
        // and ';' follow as plain characters on the next turns.
        if (replaced.empty()) {
            out += '&';
            continue;
        }
        out += replaced;
        // The scan resumes past the ';', so a replacement is never read again: "&amp;lt;" gives
        // "&lt;", not "<".
        i = end;
    }
    return out;
}

// Strips spaces, tabs and line ends from both sides; text of nothing else gives "".
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Only plain decimal digits, with no sign or spaces, and at most 20 of them, the most a 64-bit
// value has.
bool ParseNumber(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Once the sum wraps past 2^64 - 1, dividing it by ten no longer gives back the earlier
        // value, so "18446744073709551616" is refused.
        if (next / 10 != value) return false;
        value = next;
    }
    return true;
}

// The element's path under the root: "PROJECT", "SPEED/TIMECODE_RATE", "TRACK_LIST/TRACK/NAME".
void Store(TIxml& ixml, const std::string& path, const std::string& text, std::uint64_t& hi, std::uint64_t& lo,
           bool& hasHi, bool& hasLo) {
    // The text fields take the last such element's value, even an empty one. The number fields
    // change only when the trimmed text parses.
    const std::string value = Trimmed(text);
    std::uint64_t number = 0;
    // Only these paths are kept. The track-name path matches every TRACK under TRACK_LIST, and
    // each adds a name in document order until 256 are kept. A sample rate past 32 bits is
    // dropped.
    if (path == "PROJECT") ixml.Project = value;
    else if (path == "SCENE") ixml.Scene = value;
    else if (path == "TAKE") ixml.Take = value;
    else if (path == "TAPE") ixml.Tape = value;
    else if (path == "NOTE") ixml.Note = value;
    else if (path == "SPEED/TIMECODE_RATE") ixml.TimecodeRate = value;
    else if (path == "SPEED/TIMECODE_FLAG") ixml.TimecodeFlag = value;
    else if (path == "SPEED/TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI" && ParseNumber(value, number))
        hi = number, hasHi = true;
    else if (path == "SPEED/TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO" && ParseNumber(value, number))
        lo = number, hasLo = true;
    else if (path == "SPEED/TIMESTAMP_SAMPLE_RATE" && ParseNumber(value, number) && number <= 0xFFFFFFFF)
        ixml.TimestampRate = static_cast<std::uint32_t>(number);
    else if (path == "TRACK_LIST/TRACK/NAME" && ixml.Tracks.size() < kMaxTracks) ixml.Tracks.push_back(value);
}

}  // namespace

// Never fails. An unclosed tag, comment or CDATA section runs to the end of the input, and
// whatever was closed before that is kept.
TIxml ReadIxml(std::string_view xml) {
    TIxml ixml;
    std::vector<std::string> open;  // element names, the root first
    // Holds the characters outside tags since the last start or end tag, up to kMaxValue. A
    // parent's text is therefore only what follows its last child.
    std::string text;
    std::uint64_t hi = 0, lo = 0;
    bool hasHi = false, hasLo = false;
    std::size_t i = 0;
    auto skipPast = [&](std::string_view end) {
        const std::size_t at = xml.find(end, i);
        i = at == std::string_view::npos ? xml.size() : at + end.size();
    };
    while (i < xml.size()) {
        if (xml[i] != '<') {
            if (text.size() < kMaxValue) text += xml[i];
            ++i;
            continue;
        }
        const std::string_view rest = xml.substr(i);
        // Tested before the general "<!" case, which would otherwise take a comment for a DOCTYPE.
        if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            // 9 is the length of "<![CDATA["; an unclosed section takes the rest of the input as
            // text.
            const std::size_t start = i + 9;
            const std::size_t found = xml.find("]]>", start);
            const std::size_t end = found == std::string_view::npos ? xml.size() : found;
            i = found == std::string_view::npos ? xml.size() : found + 3;
            // Escaped so that Unescape leaves it as it stands.
            for (std::size_t k = start; k < end && text.size() < kMaxValue; ++k)
                text += xml[k] == '&' ? std::string("&amp;") : std::string(1, xml[k]);
        } else if (rest.starts_with("<?")) {
            skipPast("?>");
        } else if (rest.starts_with("<!")) {
            // A DOCTYPE, with any internal subset: skipped whole, its entities never defined.
            // The bracket is looked for up to the first '>' only, so that many of these stay linear.
            const std::size_t close = xml.find('>', i);
            const std::string_view tag = xml.substr(i, close == std::string_view::npos ? std::string_view::npos
                                                                                       : close - i);
            if (tag.find('[') != std::string_view::npos) skipPast("]>");
            else skipPast(">");
        } else {
            // A start or end tag. Its name runs to the first space, '>' or '/', so "<TAKE/>" gives
            // "TAKE".
            const bool closing = rest.starts_with("</");
            std::size_t k = i + (closing ? 2 : 1);
            std::string name;
            while (k < xml.size() && !std::isspace(static_cast<unsigned char>(xml[k])) && xml[k] != '>' &&
                   xml[k] != '/')
                name += xml[k++];
            // To the tag's end, past quoted attribute values.
            char quote = 0;
            // A '>' inside a quoted attribute value does not end the tag.
            while (k < xml.size() && (quote || xml[k] != '>')) {
                if (quote && xml[k] == quote) quote = 0;
                else if (!quote && (xml[k] == '"' || xml[k] == '\'')) quote = xml[k];
                ++k;
            }
            // A '/' just before the '>' marks "<X/>": nothing is opened, and the text gathered so
            // far stays.
            const bool empty = k > i && xml[k - 1] == '/';
            i = k < xml.size() ? k + 1 : xml.size();
            if (closing) {
                if (!open.empty() && open.back() == name) {
                    std::string path;
                    // The root is left out of the path: with open holding the root, SPEED and
                    // TIMECODE_RATE, the path is "SPEED/TIMECODE_RATE". The root's own end tag
                    // gives "", which Store ignores.
                    for (std::size_t d = 1; d < open.size(); ++d) path += (d > 1 ? "/" : "") + open[d];
                    Store(ixml, path, Unescape(text), hi, lo, hasHi, hasLo);
                    open.pop_back();
                    text.clear();
                }  // an end tag of another element is not XML: passed over
            } else if (!empty) {
                if (open.size() == kMaxDepth) break;  // deeper than any iXML: the rest is not read
                open.push_back(name);
                text.clear();
            }
        }
    }
    // A missing half counts as 0, and each half is cut to 32 bits: hi 1 and lo 5 give 4294967301.
    if (hasHi || hasLo) ixml.Timestamp = ((hi & 0xFFFFFFFF) << 32) | (lo & 0xFFFFFFFF);
    return ixml;
}

TChunkSummary SummarizeIxml(TChunkBody& body, TMetadataContext& context) {
    const auto b = body.Bytes(0, kMaxXml);
    std::string xml(b.begin(), b.end());
    // A NUL ends the text, so padding after the XML is not scanned.
    if (const std::size_t nul = xml.find('\0'); nul != std::string::npos) xml.resize(nul);
    const TIxml ixml = ReadIxml(xml);
    // Texts are handed to DecodeText as UTF-8, with the context's legacy encoding passed along.
    auto shown = [&](const std::string& text) { return DecodeText(text, "UTF-8", context.LegacyEncoding).Text; };
    TSummaryBuilder s;
    // The line names the project, scene and take; the rows every text.
    const struct {
        const char* Name;
        const char* Label;
        const char* Part;
        const std::string& Value;
    } texts[] = {{"project", N_("project"), N_("project {text}"), ixml.Project},
                 {"scene", N_("scene"), N_("scene {text}"), ixml.Scene},
                 {"take", N_("take"), N_("take {text}"), ixml.Take},
                 {"tape", N_("tape"), nullptr, ixml.Tape},
                 {"note", N_("note"), nullptr, ixml.Note},
                 {"timecode_rate", N_("timecode rate"), nullptr, ixml.TimecodeRate},
                 {"timecode_flag", N_("timecode flag"), nullptr, ixml.TimecodeFlag}};
    for (const auto& t : texts) {
        // A text that is absent, or blank after trimming, gives neither a field nor a row.
        if (t.Value.empty()) continue;
        const std::string value = shown(t.Value);
        s.Utf8(t.Name, value).Row(Tr(t.Label), value);
        if (t.Part) s.Part(Fill(Tr(t.Part), {{"text", Quoted(value)}}));
    }
    // Tests presence, not value, so a timestamp of 0 is still shown.
    if (ixml.Timestamp) {
        // The element's own rate wins over the file's. With neither known, the samples are shown
        // without a time and no line piece is added.
        const std::uint32_t rate = ixml.TimestampRate ? ixml.TimestampRate : context.SampleRate;
        s.Field("timestamp_samples", *ixml.Timestamp);
        if (ixml.TimestampRate) s.Field("timestamp_sample_rate", ixml.TimestampRate);
        if (rate) s.Text("timestamp_time", ClockTime(*ixml.Timestamp, rate));
        s.Row(Tr("timestamp"), Fill(Tr("{samples} since midnight"), {{"samples", SampleCount(*ixml.Timestamp, rate)}}));
        if (rate) s.Part(Fill(Tr("timestamp {time}"), {{"time", ClockTime(*ixml.Timestamp, rate)}}));
        // Left for later rules to compare with bext's time reference.
        context.IxmlTimestamp = ixml.Timestamp;
    }
    std::vector<std::string> tracks;
    for (std::size_t i = 0; i < ixml.Tracks.size(); ++i) {
        tracks.push_back(shown(ixml.Tracks[i]));
        // Tracks are numbered from 1, in the order their names appeared.
        s.Row(Fill(Tr("track {number}"), {{"number", std::to_string(i + 1)}}), tracks.back());
    }
    if (!tracks.empty()) s.Part(WithCount(TrPlural("{count} track", "{count} tracks", tracks.size()), tracks.size()));
    // Written even when there are no tracks, as an empty list.
    s.Texts("tracks", std::move(tracks));
    return s.Take();
}

}  // namespace sondrel
