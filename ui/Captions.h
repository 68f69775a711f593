#pragma once
// Every text the chunk map, its menu, the About box, the progress box and the repair show, in one
// place. The main window's captions stay in its design data. English, as the report's lines and the
// findings are, and as the menu's two items are named: a user of either language reads the
// report already, and these words are the same ones.

namespace captions {

// The right-click menu on the main window, and the same items in its system menu.
inline constexpr char kChunkMapItem[] = "Chunk map...";
inline constexpr char kAboutItem[] = "About Sondrel...";

// The chunk map window: "canonical.wav - Chunk map", or the name alone before any file.
inline constexpr char kChunkMapTitle[] = "Chunk map";
inline constexpr char kTitleSeparator[] = " - ";
inline constexpr char kNoFileYet[] = "No file has been analysed yet.";
inline constexpr char kCopy[] = "Copy";
inline constexpr char kOffset[] = "Offset";
inline constexpr char kId[] = "Id";
inline constexpr char kSize[] = "Size";
inline constexpr char kSummary[] = "Summary";
inline constexpr char kSeverity[] = "Severity";
inline constexpr char kCode[] = "Code";
inline constexpr char kMessage[] = "Message";
inline constexpr char kCopyItem[] = "Copy";  // the window's right-click menu, and Ctrl+C
// The broadcast rules whose findings the list adds, as sondrel-report --rules does.
inline constexpr char kNoRulesItem[] = "Broadcast rules: none";
inline constexpr char kEbuRulesItem[] = "Broadcast rules: EBU Tech 3285";
inline constexpr char kFadgiRulesItem[] = "Broadcast rules: FADGI";

// The pane under the findings: the message of the finding selected, whole.
inline constexpr char kMessageHint[] = "Select a finding to read its whole message here.";

// The byte pane. Names in braces are filled in: numbers grouped by thousands, ids escaped as
// the report tool escapes them.
inline constexpr char kReportsReading[] = "Report's reading";
inline constexpr char kBytesHint[] =
    "Select a chunk to see its header and first bytes, or the report's reading to see which bytes its twenty "
    "lines come from.";
inline constexpr char kChunkWhole[] =
    "\"{id}\" at {offset}: a header of {header} bytes and a body of {size}, all of it shown.";
inline constexpr char kChunkFirst[] =
    "\"{id}\" at {offset}: a header of {header} bytes and a body of {size}, of which the first {shown} are shown.";
inline constexpr char kChunkCut[] =
    "\"{id}\" at {offset}: a header of {header} bytes and a body of {size}, of which the file holds {held}; "
    "{shown} shown.";
inline constexpr char kChunkNoBody[] = "\"{id}\" at {offset}: a header of {header} bytes and no body.";
inline constexpr char kChunkNotKept[] =
    "\"{id}\" at {offset}: a header of {header} bytes and a body of {size}. The map keeps the bytes of its "
    "first {count} chunks only.";
inline constexpr char kIdField[] = "Id: bytes {bytes}, \"{id}\".";
inline constexpr char kGuidField[] = "Id: bytes {bytes}, the GUID of \"{id}\".";
inline constexpr char kSizeField[] = "Size: bytes {bytes}, {size}.";
inline constexpr char kSizeTaken[] = "Size: bytes {bytes}, {declared}, taken as {size}.";
inline constexpr char kListTypeField[] = "List type: bytes {bytes}, \"{type}\".";
// The report's reading: the bytes of the twenty lines, and each line with its source.
inline constexpr char kReadingHeading[] =
    "The report's reading: its twenty lines come from the first 36 bytes and the 8 at the data loc, {loc}.";
inline constexpr char kReadingLine[] = "Line {line}: {text}";

// The About box: the name and version, what it does, the build.
inline constexpr char kAboutTitle[] = "About Sondrel";
inline constexpr char kProgramName[] = "Sondrel";
inline constexpr char kWhatItDoes[] = "A small, fast and exact WAV header viewer.";
inline constexpr char kBuild[] = "Build: ";

// The box that a long search shows: its caption, the file's name, a bar, and Cancel.
inline constexpr char kSearchingTitle[] = "Searching for the data chunk";
inline constexpr char kCancel[] = "Cancel";

// Saving a repaired copy: the chunk map's button and the main window's menu item, the question
// that lists the changes (each as sondrel-repair prints it), the save dialog, the progress
// box, and the result with the copy's two checks. Names in braces are filled in.
inline constexpr char kRepairItem[] = "Save a repaired copy...";
inline constexpr char kRepairTitle[] = "Save a repaired copy";
inline constexpr char kRepairQuestion[] =
    "A repaired copy of {name} changes these header fields, and keeps every other byte; {name} itself is "
    "not changed:\n\n{changes}\n\nChoose where to save the copy?";
inline constexpr char kRepairDropped[] = "The copy leaves out {bytes} of a part frame at the cut.";
inline constexpr char kWavFilter[] = "Wav(*.wav)|*.wav";
inline constexpr char kRepairedName[] = "{name} (repaired).wav";
inline constexpr char kRepairingTitle[] = "Saving the repaired copy";
inline constexpr char kRepairDoneTitle[] = "Repaired copy saved";
inline constexpr char kRepairDone[] =
    "The repaired copy was saved and checked:\n{copy} ({size})\n\nIts report's checks:\n{checks}\n\nOpen the copy "
    "in the main window?";
inline constexpr char kRepairRf64[] =
    "The copy is RF64: its 32-bit sizes say 0xFFFFFFFF, and ds64 holds the true ones; its chunk map has no error.";
inline constexpr char kRepairDataNote[] = "The data check: {note}";
inline constexpr char kRepairFailed[] = "no repaired copy was saved: {reason}";

}  // namespace captions
