#pragma once
// Every text the chunk map, its menu, the About box and the progress box show, in one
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

// The About box: the name and version, what it does, the build.
inline constexpr char kAboutTitle[] = "About Sondrel";
inline constexpr char kProgramName[] = "Sondrel";
inline constexpr char kWhatItDoes[] = "A small, fast and exact WAV header viewer.";
inline constexpr char kBuild[] = "Build: ";

// The box that a long search shows: its caption, the file's name, a bar, and Cancel.
inline constexpr char kSearchingTitle[] = "Searching for the data chunk";
inline constexpr char kCancel[] = "Cancel";

}  // namespace captions
