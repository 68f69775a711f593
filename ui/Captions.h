#pragma once
// Every text the chunk map, its menu, the About box, the progress box and the repair show, in one
// place, in English: each is marked for the catalog here and shown through Tr, in the user's
// language. The main window's captions stay in its design data, in every language.
#include "core/Translation.h"

namespace captions {

// The right-click menu on the main window, and the same items in its system menu.
inline constexpr char kChunkMapItem[] = N_("Chunk map...");
inline constexpr char kAboutItem[] = N_("About Sondrel...");

// The chunk map window: "canonical.wav - Chunk map", or the name alone before any file.
inline constexpr char kChunkMapTitle[] = N_("Chunk map");
inline constexpr char kTitleSeparator[] = " - ";
inline constexpr char kNoFileYet[] = N_("No file has been analysed yet.");
// After the error box's message where the twenty lines failed but the map was made.
inline constexpr char kMapExplains[] = N_("The chunk map (Ctrl+M) explains this file.");
inline constexpr char kCopy[] = N_("Copy");
inline constexpr char kOffset[] = N_("Offset");
inline constexpr char kId[] = N_("Id");
inline constexpr char kSize[] = N_("Size");
inline constexpr char kSummary[] = N_("Summary");
inline constexpr char kSeverity[] = N_("Severity");
inline constexpr char kCode[] = N_("Code");
inline constexpr char kMessage[] = N_("Message");
inline constexpr char kCopyItem[] = N_("Copy");  // the window's right-click menu, and Ctrl+C
// The broadcast rules whose findings the list adds, as sondrel-report --rules does.
inline constexpr char kNoRulesItem[] = N_("Broadcast rules: none");
inline constexpr char kEbuRulesItem[] = N_("Broadcast rules: EBU Tech 3285");
inline constexpr char kFadgiRulesItem[] = N_("Broadcast rules: FADGI");

// The pane under the findings: the message of the finding selected, whole.
inline constexpr char kMessageHint[] = N_("Select a finding to read its whole message here.");

// The byte pane. Names in braces are filled in: numbers grouped by thousands, ids escaped as
// the report tool escapes them.
inline constexpr char kReportsReading[] = N_("Report's reading");
inline constexpr char kBytesHint[] = N_(
    "Select a chunk to see its header and first bytes, or the report's reading to see which bytes its twenty "
    "lines come from.");
inline constexpr char kChunkWhole[] = N_(
    "\"{id}\" at {offset}: a header of {header} bytes and a body of {size}, all of it shown.");
inline constexpr char kChunkFirst[] = N_(
    "\"{id}\" at {offset}: a header of {header} bytes and a body of {size}, of which the first {shown} are shown.");
inline constexpr char kChunkCut[] = N_(
    "\"{id}\" at {offset}: a header of {header} bytes and a body of {size}, of which the file holds {held}; "
    "{shown} shown.");
inline constexpr char kChunkNoBody[] = N_("\"{id}\" at {offset}: a header of {header} bytes and no body.");
inline constexpr char kChunkNotKept[] = N_(
    "\"{id}\" at {offset}: a header of {header} bytes and a body of {size}. The map keeps the bytes of its "
    "first {count} chunks only.");
inline constexpr char kIdField[] = N_("Id: bytes {bytes}, \"{id}\".");
inline constexpr char kGuidField[] = N_("Id: bytes {bytes}, the GUID of \"{id}\".");
inline constexpr char kSizeField[] = N_("Size: bytes {bytes}, {size}.");
inline constexpr char kSizeTaken[] = N_("Size: bytes {bytes}, {declared}, taken as {size}.");
inline constexpr char kListTypeField[] = N_("List type: bytes {bytes}, \"{type}\".");
// The report's reading: the bytes of the twenty lines, and each line with its source.
inline constexpr char kReadingHeading[] = N_(
    "The report's reading: its twenty lines come from the first 36 bytes and the 8 at the data loc, {loc}.");
inline constexpr char kReadingLine[] = N_("Line {line}: {text}");

// The About box: the name and version (as they are in any language), what it does, the build.
inline constexpr char kAboutTitle[] = N_("About Sondrel");
inline constexpr char kProgramName[] = "Sondrel";
inline constexpr char kWhatItDoes[] = N_("A small, fast and exact WAV header viewer.");
inline constexpr char kBuild[] = N_("Build: {platform}");

// The box that a long search shows: its caption, the file's name, a bar, and Cancel.
inline constexpr char kSearchingTitle[] = N_("Searching for the data chunk");
inline constexpr char kCancel[] = N_("Cancel");

// Saving a repaired copy: the chunk map's button and the main window's menu item, the question
// that lists the changes (each as sondrel-repair prints it), the save dialog, the progress
// box, and the result with the copy's two checks. Names in braces are filled in.
inline constexpr char kRepairItem[] = N_("Save a repaired copy...");
inline constexpr char kRepairTitle[] = N_("Save a repaired copy");
inline constexpr char kRepairQuestion[] = N_(
    "A repaired copy of {name} changes these header fields, and keeps every other byte; {name} itself is "
    "not changed:\n\n{changes}\n\nChoose where to save the copy?");
// Bytes after a sound RIFF chunk: the facts, then the question that only the user can answer.
inline constexpr char kRepairTailTitle[] = N_("Bytes after the RIFF chunk");
inline constexpr char kRepairTail[] = N_(
    "{name} has {bytes} after its RIFF chunk, which ends at {end} with its sizes right for what they cover. The "
    "first are {first}.\n\nThey are audio recorded after the header was last written (a recorder that stopped), or "
    "bytes that a transfer or a tool appended: only you can tell.");
inline constexpr char kRepairTailLook[] = N_(
    "{name} has {bytes} after its RIFF chunk, which ends at {end} with its sizes right for what they cover. The "
    "first are {first}, and they look like {look}.\n\nThey are audio recorded after the header was last written (a "
    "recorder that stopped), or bytes that a transfer or a tool appended: only you can tell.");
inline constexpr char kRepairTailAudio[] = N_(
    "Are they audio?\nYes: the data chunk runs to the end of the file, in whole frames.\nNo: the copy ends where "
    "the RIFF chunk ends, without them.");
inline constexpr char kRepairTailAudioOnly[] = N_(
    "Are they audio?\nYes: the data chunk runs to the end of the file, in whole frames.\nNo: no copy is saved.");
inline constexpr char kRepairTailDrop[] = N_(
    "The data chunk is not the RIFF chunk's last, so they cannot be its audio. Leave them out, the copy ending "
    "where the RIFF chunk ends?");
inline constexpr char kRepairDropped[] = N_("The copy leaves out {bytes} of a part frame at the cut.");
inline constexpr char kWavFilter[] = "Wav(*.wav)|*.wav";
// The name the save dialog proposes stays English: a file name outlives the language it was
// proposed in, and every code page can hold it.
inline constexpr char kRepairedName[] = "{name} (repaired).wav";
inline constexpr char kRepairingTitle[] = N_("Saving the repaired copy");
inline constexpr char kRepairDoneTitle[] = N_("Repaired copy saved");
inline constexpr char kRepairDone[] = N_(
    "The repaired copy was saved and checked:\n{copy} ({size})\n\nIts report's checks:\n{checks}\n\nOpen the copy "
    "in the main window?");
inline constexpr char kRepairRf64[] = N_(
    "The copy is RF64: its 32-bit sizes say 0xFFFFFFFF, and ds64 holds the true ones; its chunk map has no error.");
inline constexpr char kRepairDataNote[] = N_("The data check: {note}");
inline constexpr char kRepairFailed[] = N_("no repaired copy was saved: {reason}");

}  // namespace captions
