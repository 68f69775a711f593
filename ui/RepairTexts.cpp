/*
 * Builds the texts of the repair's message boxes: the question listing a plan's changes, the
 * question about bytes after the RIFF chunk, the proposed copy name and the result. Captions come
 * through Tr and are filled by Fill, and narrow path and report text goes through AnsiToUtf8 so
 * that each box gets UTF-8.
 */
#include "ui/RepairTexts.h"

#include "analysis/common/NumberText.h"
#include "analysis/common/TerminalEscape.h"
#include "analysis/walk/ChunkIds.h"
#include "framework/SysUtils.h"
#include "ui/Captions.h"

using namespace sondrel;

std::string RepairQuestionText(const std::string& Path, const TRepairPlan& Plan) {
    std::string changes;
    // Changes are joined by newlines, with none before the first, each escaped and then converted
    // to UTF-8.
    for (const TRepairChange& change : Plan.Changes)
        changes += (changes.empty() ? "" : "\n") + AnsiToUtf8(EscapeForTerminal(change.Text()));
    // A part frame left out at the cut adds one more line after the changes.
    if (Plan.FramesDropped)
        changes += "\n" + Fill(Tr(captions::kRepairDropped), {{"bytes", ByteCount(Plan.FramesDropped)}});
    return Fill(Tr(captions::kRepairQuestion), {{"name", AnsiToUtf8(ExtractFileName(Path))}, {"changes", changes}});
}

std::string TailQuestionText(const std::string& Path, const TTailFacts& Facts, bool CanExtend, bool CanDrop) {
    const std::string facts = Fill(Tr(Facts.Look.empty() ? captions::kRepairTail : captions::kRepairTailLook),
                                   {{"name", AnsiToUtf8(ExtractFileName(Path))},
                                    {"bytes", ByteCount(Facts.Length)},
                                    {"end", Grouped(Facts.Offset)},
                                    {"first", HexBytes(Facts.First.data(), Facts.First.size())},
                                    {"look", Facts.Look}});
    // If extending is impossible, the only choice offered is dropping; otherwise No drops the
    // bytes, or saves no copy when dropping is not allowed.
    const char* question = !CanExtend ? captions::kRepairTailDrop
                           : CanDrop  ? captions::kRepairTailAudio
                                      : captions::kRepairTailAudioOnly;
    return facts + "\n\n" + Tr(question);
}

std::string RepairedCopyName(const std::string& Path) {
    const std::string name = ExtractFileName(Path);
    // Everything before the name, separator included, so the copy lands beside the original.
    const std::string folder = Path.substr(0, Path.size() - name.size());
    // The name without its extension; a name that is all extension (".wav") keeps it.
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return folder + Fill(captions::kRepairedName, {{"name", stem}});  // English in every language
}

std::string RepairDoneText(const std::string& Copy, const TRepairResult& Result) {
    std::string checks;
    for (const std::string& line : Result.CheckLines) checks += (checks.empty() ? "" : "\n") + AnsiToUtf8(line);
    // With no report judgement, the RF64 note replaces every check line, and a data note still
    // follows it.
    if (!Result.ReportJudged) checks = Tr(captions::kRepairRf64);
    if (!Result.DataCheckNote.empty())
        checks += "\n" + Fill(Tr(captions::kRepairDataNote), {{"note", EscapeForTerminal(Result.DataCheckNote)}});
    return Fill(Tr(captions::kRepairDone),
                {{"copy", AnsiToUtf8(Copy)}, {"size", ByteCount(Result.Plan.CopySize)}, {"checks", checks}});
}
