/*
 * Checks the bext and INFO values kept in the metadata context against the EBU or FADGI rule set,
 * adding findings at the offsets of the chunks concerned. The shape tests for dates, times, R99
 * references, ISO 8601 dates and coding history rows are character checks, with range limits on
 * months, days, hours, minutes and seconds. WithRuleFindings is the entry point: it appends the
 * rule findings to the walk's own and orders them all by offset. CheckBroadcastRules reads the
 * first bext's stored bytes and history, so the context must already be filled by the walk.
 */
#include "analysis/metadata/BroadcastRules.h"

#include <algorithm>
#include <cctype>

#include "analysis/common/LittleEndian.h"
#include "analysis/common/NumberText.h"
#include "analysis/metadata/BextChunk.h"
#include "analysis/metadata/MetadataText.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

bool Digits(const std::string& text, std::size_t at, std::size_t count) {
    // A range running past the end counts as not digits, so callers need no size check of their
    // own.
    if (at + count > text.size()) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                       text.begin() + static_cast<std::ptrdiff_t>(at + count),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool Alnum(const std::string& text, std::size_t at, std::size_t count) {
    // Unlike Digits, this does no bounds check; its one caller has already required 32 characters.
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                       text.begin() + static_cast<std::ptrdiff_t>(at + count),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Three two-digit (the first maybe four-digit) numbers apart by one of seps.
bool ThreeParts(const std::string& text, std::size_t first, const char* seps) {
    // first is the width of the leading number. With 4 the text has 10 characters, separators at 4
    // and 7, and digits at 5–6 and 8–9; with 2 it has 8 characters and separators at 2 and 5.
    const std::size_t length = first + 6;
    if (text.size() != length) return false;
    // Each separator may be any character of seps, and the two separators need not match.
    const auto sep = [&](std::size_t at) { return std::string_view(seps).find(text[at]) != std::string_view::npos; };
    return Digits(text, 0, first) && sep(first) && Digits(text, first + 1, 2) && sep(first + 3) &&
           Digits(text, first + 4, 2);
}

}  // namespace

bool ParseRuleSet(const std::string& name, TRuleSet& rules) {
    // An empty name means no rules, like "none"; an unknown name returns false and leaves rules as
    // it was.
    if (name == "ebu") rules = TRuleSet::Ebu;
    else if (name == "fadgi") rules = TRuleSet::Fadgi;
    else if (name == "none" || name.empty()) rules = TRuleSet::None;
    else return false;
    return true;
}

bool IsEbuDate(const std::string& text) {
    if (!ThreeParts(text, 4, "-_: .")) return false;
    // The fixed layout puts the month at 5 and the day at 8. Days up to 31 are accepted for every
    // month.
    const int month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool IsEbuTime(const std::string& text) {
    if (!ThreeParts(text, 2, ":-_ .")) return false;
    // Hours must be below 24, and minutes and seconds below 60.
    return std::stoi(text.substr(0, 2)) < 24 && std::stoi(text.substr(3, 2)) < 60 && std::stoi(text.substr(6, 2)) < 60;
}

// CC OOO NNNNNNNNNNNN HHMMSS RRRRRRRRR: country, organisation, serial, time, random.
bool IsR99Reference(const std::string& text) {
    // 2 + 3 + 12 + 6 + 9 = 32 characters: two uppercase letters, then letters or digits for the
    // organisation and serial, then digits for the time and the random part.
    return text.size() == 32 && std::isupper(static_cast<unsigned char>(text[0])) &&
           std::isupper(static_cast<unsigned char>(text[1])) && Alnum(text, 2, 3) && Alnum(text, 5, 12) &&
           Digits(text, 17, 6) && Digits(text, 23, 9);
}

bool IsIso8601Date(const std::string& text) {
    // Only the date before a 'T' is checked; with no 'T', find gives npos and the whole text is
    // taken.
    const std::string date = text.substr(0, text.find('T'));
    // The accepted shapes are yyyy, yyyy-mm and yyyy-mm-dd. The month and day ranges are checked
    // after the shape, so stoi only ever sees digits.
    const bool shaped = (date.size() == 4 && Digits(date, 0, 4)) ||
                        (date.size() == 7 && Digits(date, 0, 4) && date[4] == '-' && Digits(date, 5, 2)) ||
                        (date.size() == 10 && Digits(date, 0, 4) && date[4] == '-' && Digits(date, 5, 2) &&
                         date[7] == '-' && Digits(date, 8, 2));
    if (!shaped) return false;
    if (date.size() >= 7 && (std::stoi(date.substr(5, 2)) < 1 || std::stoi(date.substr(5, 2)) > 12)) return false;
    if (date.size() == 10 && (std::stoi(date.substr(8, 2)) < 1 || std::stoi(date.substr(8, 2)) > 31)) return false;
    return true;
}

namespace {

// The first fault of a coding history: its row, and the part that breaks the grammar (none
// where the row does not end with CR LF).
struct THistoryFault {
    std::size_t Row = 0;  // 0: no fault
    bool Ending = false;
    std::string Part;
};

THistoryFault FindHistoryFault(const std::string& history) {
    std::size_t start = 0, row = 0;
    while (start < history.size()) {
        ++row;
        const std::size_t end = history.find('\n', start);
        // A row must end with an LF preceded by a CR. A last row without an LF, or an LF with
        // nothing before it in the row, is an ending fault.
        if (end == std::string::npos || end == start || history[end - 1] != '\r') return {row, true, ""};
        const std::string line = history.substr(start, end - 1 - start);
        std::size_t at = 0;
        // The loop runs while at ≤ size, so a trailing comma or an empty row yields an empty part,
        // which fails the length test.
        while (at <= line.size()) {
            const std::size_t comma = std::min(line.find(',', at), line.size());
            const std::string part = line.substr(at, comma - at);
            // Each part needs a letter from AFBWMT, then '=', then at least one more character.
            // The first part that fails is returned with its row.
            if (part.size() < 3 || part[1] != '=' || std::string_view("AFBWMT").find(part[0]) == std::string_view::npos)
                return {row, false, part};
            at = comma + 1;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string CodingHistoryFault(const std::string& history) {
    const THistoryFault fault = FindHistoryFault(history);
    // Row 0 means no fault and gives empty text.
    if (fault.Row == 0) return "";
    const std::string where = "row " + std::to_string(fault.Row);
    if (fault.Ending) return where + " does not end with CR LF";
    return where + " holds \"" + fault.Part + "\", not one of A=, F=, B=, W=, M=, T=";
}

void CheckBroadcastRules(TRuleSet rules, const TMetadataContext& c, TFindingList& findings) {
    if (rules == TRuleSet::None) return;
    const bool ebu = rules == TRuleSet::Ebu;
    const std::vector<std::uint8_t>& b = c.BextBytes;
    const std::string description = FixedText(b, bext::kDescription.At, bext::kDescription.Width),
                      originator = FixedText(b, bext::kOriginator.At, bext::kOriginator.Width),
                      reference = FixedText(b, bext::kReference.At, bext::kReference.Width);
    // Both sets: the time reference told alike, a comment on one line.
    if (c.BextTimeReference && c.IxmlTimestamp && *c.BextTimeReference != *c.IxmlTimestamp)
        findings.Add(ebu ? finding::EbuTimeReference : finding::FadgiTimeReference, c.BextOffset,
                     Fill(Tr("bext's time reference is {bext} samples, iXML's timestamp {ixml}"),
                          {{"bext", Grouped(*c.BextTimeReference)}, {"ixml", Grouped(*c.IxmlTimestamp)}}));
    // InfoTexts maps a tag to its offset and its text; the finding is placed at the ICMT's own
    // offset.
    if (const auto icmt = c.InfoTexts.find("ICMT");
        icmt != c.InfoTexts.end() && icmt->second.second.find_first_of("\r\n") != std::string::npos)
        findings.Add(ebu ? finding::EbuIcmtBreak : finding::FadgiIcmtBreak, icmt->second.first,
                     Tr("the ICMT comment holds a line break, which one-line fields of other tools cut"));

    // FADGI's checks end at the return below; the EBU checks follow it.
    if (!ebu) {
        // With no bext, only the ICRD check below still runs for FADGI, after the shared checks
        // above.
        if (!c.HasBext) {
            findings.Add(finding::FadgiNoBext, 0,
                         Tr("there is no bext chunk, where FADGI puts the description and origin"));
        } else {
            if (description.empty())
                findings.Add(finding::FadgiNoDescription, c.BextOffset, Tr("the bext description is empty"));
            if (reference.empty())
                findings.Add(finding::FadgiNoReference, c.BextOffset, Tr("the bext originator reference is empty"));
            // The originator passes only when it is non-empty, printable ASCII from 0x20 to 0x7E,
            // and has no space at either end.
            const bool plain = !originator.empty() && originator.front() != ' ' && originator.back() != ' ' &&
                               std::all_of(originator.begin(), originator.end(), [](char ch) {
                                   return static_cast<unsigned char>(ch) >= 0x20 &&
                                          static_cast<unsigned char>(ch) < 0x7F;
                               });
            if (!plain)
                findings.Add(finding::FadgiOriginator, c.BextOffset,
                             originator.empty()
                                 ? std::string(Tr("the bext originator is empty: FADGI names the archive there"))
                                 : Fill(Tr("the bext originator \"{originator}\" is not plain ASCII text without "
                                           "spaces around it"),
                                        {{"originator", originator}}));
            // A missing IARL is reported at the bext's offset, and a differing one at the IARL's
            // own offset.
            const auto iarl = c.InfoTexts.find("IARL");
            if (iarl == c.InfoTexts.end())
                findings.Add(finding::FadgiIarlMissing, c.BextOffset,
                             Tr("there is no IARL, the archival location, to match the originator"));
            else if (iarl->second.second != originator)
                findings.Add(finding::FadgiIarl, iarl->second.first,
                             Fill(Tr("IARL is \"{iarl}\", the bext originator \"{originator}\""),
                                  {{"iarl", iarl->second.second}, {"originator", originator}}));
        }
        const auto icrd = c.InfoTexts.find("ICRD");
        if (icrd != c.InfoTexts.end() && !IsIso8601Date(icrd->second.second))
            findings.Add(finding::FadgiIcrd, icrd->second.first,
                         Fill(Tr("ICRD is \"{icrd}\", not an ISO 8601 date (yyyy-mm-dd)"),
                              {{"icrd", icrd->second.second}}));
        return;
    }

    // Without a bext chunk, or with one shorter than 602 bytes, the EBU checks stop, since all
    // that follow read its fixed fields.
    if (!c.HasBext) {
        findings.Add(finding::EbuNoBext, 0, Tr("there is no bext chunk, which a broadcast wave file carries"));
        return;
    }
    if (b.size() < bext::kHistory) {
        findings.Add(finding::EbuBextShort, c.BextOffset,
                     Fill(Tr("the bext chunk holds {bytes}, fewer than the 602 of its fixed fields"),
                          {{"bytes", ByteCount(b.size())}}));
        return;
    }
    const std::string date = FixedText(b, bext::kDate.At, bext::kDate.Width),
                      time = FixedText(b, bext::kTime.At, bext::kTime.Width);
    if (!IsEbuDate(date))
        findings.Add(finding::EbuDateForm, c.BextOffset,
                     Fill(Tr("the origination date \"{date}\" is not yyyy-mm-dd"), {{"date", date}}));
    if (!IsEbuTime(time))
        findings.Add(finding::EbuTimeForm, c.BextOffset,
                     Fill(Tr("the origination time \"{time}\" is not hh:mm:ss"), {{"time", time}}));
    // b holds at least 602 bytes here, so the version, reserved and loudness reads stay in range.
    const std::uint16_t version = ReadUInt16LE(&b[bext::kVersion.At]);
    if (version > 2)
        findings.Add(finding::EbuVersion, c.BextOffset,
                     Fill(Tr("the bext version is {version}, past 2, the last defined"),
                          {{"version", std::to_string(version)}}));
    // What a version does not use is reserved, and zero.
    const std::size_t used = version == 0 ? bext::kUmid.At : version == 1 ? bext::kLoudness.At : bext::kReserved.At;
    // Version 0 leaves everything from the UMID on reserved, version 1 everything from the
    // loudness values on, and later versions only the 180 reserved bytes. For version 1 that is
    // bytes 412 to 601.
    if (std::any_of(b.begin() + static_cast<std::ptrdiff_t>(used), b.begin() + bext::kHistory,
                    [](std::uint8_t x) { return x != 0; }))
        findings.Add(finding::EbuReserved, c.BextOffset,
                     Fill(Tr("bytes {first} to 601 of the bext chunk are reserved in version {version}, and not all "
                             "zero"),
                          {{"first", std::to_string(used)}, {"version", std::to_string(version)}}));
    const auto loudness = b.begin() + bext::kLoudness.At;
    // All ten loudness bytes at zero give a single finding, because zero is not the unset marker.
    if (version >= 2 && std::all_of(loudness, loudness + bext::kLoudness.Width, [](std::uint8_t x) { return x == 0; }))
        findings.Add(finding::EbuLoudnessZero, c.BextOffset,
                     Tr("every loudness value is 0; one not measured is 0x7FFF, not 0"));
    // The stored history is the first bext's, as read up to 16 KiB and its first NUL.
    if (const THistoryFault fault = FindHistoryFault(c.BextHistory); fault.Row > 0)
        findings.Add(finding::EbuCodingHistory, c.BextOffset,
                     fault.Ending ? Fill(Tr("the coding history's row {row} does not end with CR LF"),
                                         {{"row", std::to_string(fault.Row)}})
                                  : Fill(Tr("the coding history's row {row} holds \"{part}\", not one of A=, F=, B=, "
                                            "W=, M=, T="),
                                         {{"row", std::to_string(fault.Row)}, {"part", fault.Part}}));
    // An empty reference is not checked here; only FADGI reports it.
    if (!reference.empty() && !IsR99Reference(reference))
        findings.Add(finding::EbuReference, c.BextOffset,
                     Fill(Tr("the originator reference \"{reference}\" is not in R99's form (CC OOO, 12 serial, "
                             "hhmmss, 9 random)"),
                          {{"reference", reference}}));
}

std::vector<TFinding> WithRuleFindings(std::vector<TFinding> all, const TMetadataContext* metadata, TRuleSet rules) {
    // With no rule set or no metadata, the findings are returned as they came.
    if (rules == TRuleSet::None || !metadata) return all;
    TFindingList list;
    CheckBroadcastRules(rules, *metadata, list);
    for (TFinding& finding : list.Take()) all.push_back(std::move(finding));
    // The sort is stable, so at the same offset the walk's findings stay ahead of the rule
    // findings appended after them.
    std::stable_sort(all.begin(), all.end(), [](const TFinding& a, const TFinding& b) { return a.Offset < b.Offset; });
    return all;
}

}  // namespace sondrel
