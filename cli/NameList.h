#pragma once
// The names a run reports on, in order: those on the command line, those read from lists
// (--files-from), and with --recursive the files of the folders among them, walked in
// sorted order. Read as they are needed, so a list of millions costs no more memory.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "core/Folder.h"

namespace sondrel {

struct TNameSource {
    bool IsList = false;  // Text names a list ("-": standard input), else a file or folder
    std::string Text;
};

struct TNameEntry {
    std::string Name;
    // Set when the name cannot be reported on: a folder or list that cannot be read, a
    // dangling link in a folder. The run says so by this name and goes on.
    std::string Problem;
};

struct TNameOptions {
    bool Recursive = false;
    bool AllFiles = false;  // every regular file in a walked folder, not only WAV names
    char Separator = '\n';  // of a list's names; '\0' with -0
};

class TNameList {
public:
    TNameList(std::vector<TNameSource> sources, TNameOptions options, std::istream& standardInput);
    ~TNameList();

    // The next entry; false when there are no more.
    bool Next(TNameEntry& entry);
    // Whether Next has another entry to give (it may read ahead one name to know).
    bool HasMore();

private:
    bool Fetch(TNameEntry& entry);
    bool FromFolders(TNameEntry& entry);
    bool Take(const std::string& name, TNameEntry& entry);
    enum class TListRead { Name, End, TooLong, OnlyEmpty, Failed };
    TListRead ReadListName(std::string& name);
    bool Wanted(const TFolderEntry& entry) const;

    struct TOpenFolder {
        std::string Path;
        std::vector<TFolderEntry> Entries;
        std::size_t Next = 0;
    };

    std::vector<TNameSource> Sources_;
    TNameOptions Options_;
    std::istream& StandardInput_;
    std::size_t NextSource_ = 0;
    std::unique_ptr<std::istream> OwnList_;
    std::istream* List_ = nullptr;
    std::string ListName_;
    std::uint64_t ListLine_ = 0;  // of the name last read from the list
    std::uint64_t EmptyRun_ = 0;  // empty names read in a row
    std::vector<char> LineBuffer_;
    std::vector<TOpenFolder> Folders_;
    bool Ahead_ = false;
    TNameEntry AheadEntry_;
};

// The longest name a list's line may hold: a path's longest (PATH_MAX), so that a list without
// line ends (/dev/zero, a binary file named by mistake) is an error, not memory without bound.
constexpr std::size_t kMaxListName = 4096;

// A list that holds this many empty names in a row ends there with an error: far more blank
// lines than a list of names has, so that one of separators alone (/dev/zero with -0) ends.
constexpr std::size_t kMaxEmptyNames = 4096;

// Whether a file's name ends in .wav, .wave, .bwf, .rf64 or .w64, in any case.
bool HasWaveExtension(const std::string& name);

}  // namespace sondrel
