/*
 * Gives the run's names one at a time. Fetch draws first from the stack of open folders, then from
 * the open list, then from the next source, so a folder's files come right after its name and a
 * list's names come before the next argument. A failure becomes an entry whose Problem holds the
 * reason, and the list or folder is dropped so that the run goes on. HasMore reads one entry
 * ahead, and Next hands that entry back first.
 */
#include "cli/NameList.h"

#include <fstream>

#include "analysis/common/NumberText.h"
#include "core/Exceptions.h"
#include "core/Translation.h"

namespace sondrel {

// Only the text after the last dot counts, with ASCII letters alone lowered: "Take.WAV" matches,
// but "wav" with no dot does not.
bool HasWaveExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "wav" || extension == "wave" || extension == "bwf" || extension == "rf64" || extension == "w64";
}

TNameList::TNameList(std::vector<TNameSource> sources, TNameOptions options, std::istream& standardInput)
    : Sources_(std::move(sources)), Options_(options), StandardInput_(standardInput) {}

TNameList::~TNameList() = default;

bool TNameList::Next(TNameEntry& entry) {
    if (Ahead_) {
        Ahead_ = false;
        entry = std::move(AheadEntry_);
        return true;
    }
    return Fetch(entry);
}

bool TNameList::HasMore() {
    // Fetches at most once however often it is called; Ahead_ stays set until Next takes the
    // entry.
    if (!Ahead_) Ahead_ = Fetch(AheadEntry_);
    return Ahead_;
}

bool TNameList::Fetch(TNameEntry& entry) {
    for (;;) {
        if (FromFolders(entry)) return true;
        if (List_) {
            std::string name;
            TListRead read = ReadListName(name);
            // Empty names are skipped, and any name that is not empty restarts the count of empty
            // ones.
            if (read == TListRead::Name && !name.empty()) {
                EmptyRun_ = 0;
                if (Take(name, entry)) return true;
                continue;
            }
            // A blank line, or a NUL after another; a list of nothing else (/dev/zero with -0)
            // is an error, as one without line ends is.
            if (read == TListRead::Name && ++EmptyRun_ < kMaxEmptyNames) continue;
            if (read == TListRead::Name) read = TListRead::OnlyEmpty;
            // The list is dropped before any return, so the next Fetch, or the continue that
            // follows an End, moves on to the next source.
            List_ = nullptr;
            OwnList_.reset();
            if (read == TListRead::Failed) {
                entry = {ListName_, Tr("cannot read the list of files")};
                return true;
            }
            if (read == TListRead::TooLong) {
                const char* text = Options_.Separator == '\0'
                                       ? Tr("name {number} of the list is longer than a path can be ({max} bytes)")
                                       : Tr("line {number} of the list is longer than a path can be ({max} bytes)");
                entry = {ListName_, Fill(text, {{"number", Grouped(ListLine_)}, {"max", Grouped(kMaxListName)}})};
                return true;
            }
            if (read == TListRead::OnlyEmpty) {
                const char* text = Options_.Separator == '\0' ? Tr("names {first} to {number} of the list are all "
                                                                   "empty ({max} in a row): not a list of names")
                                                              : Tr("lines {first} to {number} of the list are all "
                                                                   "empty ({max} in a row): not a list of names");
                // If names 1 to 4096 are all empty, the 4096th makes EmptyRun_ reach
                // kMaxEmptyNames, ListLine_ is 4096, and the range said is 1 to 4096.
                entry = {ListName_, Fill(text, {{"first", Grouped(ListLine_ - kMaxEmptyNames + 1)},
                                                {"number", Grouped(ListLine_)},
                                                {"max", Grouped(kMaxEmptyNames)}})};
                return true;
            }
            continue;
        }
        if (NextSource_ == Sources_.size()) return false;
        const TNameSource& source = Sources_[NextSource_++];
        if (!source.IsList) {
            if (Take(source.Text, entry)) return true;
            continue;
        }
        ListName_ = source.Text;
        ListLine_ = 0;
        EmptyRun_ = 0;
        if (source.Text == "-") {
            List_ = &StandardInput_;
        } else {
            OwnList_ = std::make_unique<std::ifstream>(source.Text, std::ios::binary);
            // A list that cannot be opened gives an entry with the reason, and the next call goes
            // on with the next source.
            if (!*OwnList_) {
                OwnList_.reset();
                entry = {source.Text, Tr("cannot open the list of files")};
                return true;
            }
            List_ = OwnList_.get();
        }
    }
}

// The list's next name, read no further than a path's length past its start.
TNameList::TListRead TNameList::ReadListName(std::string& name) {
    LineBuffer_.resize(kMaxListName + 1);  // getline stores one byte fewer than it is given
    List_->getline(LineBuffer_.data(), static_cast<std::streamsize>(LineBuffer_.size()), Options_.Separator);
    const std::streamsize taken = List_->gcount();  // the separator too, when it was read
    if (List_->bad()) return TListRead::Failed;
    // Nothing was read and the end was reached, so the list is finished; a last name without a
    // separator is still read, with taken above 0.
    if (taken == 0 && List_->eof()) return TListRead::End;
    ++ListLine_;
    // getline sets failbit without eof when the buffer fills before a separator, so a name longer
    // than 4096 bytes ends the list here.
    if (List_->fail() && !List_->eof()) return TListRead::TooLong;
    // The separator was read unless the list ended first.
    name.assign(LineBuffer_.data(), static_cast<std::size_t>(taken) - (List_->eof() ? 0 : 1));
    return TListRead::Name;
}

// A name from the line or a list: a folder is walked with -r; anything else is reported
// on, a folder too, which the analysis refuses by name.
bool TNameList::Take(const std::string& name, TNameEntry& entry) {
    // The folder is pushed and false is returned, so Fetch loops and FromFolders gives its first
    // wanted file. A folder that cannot be listed is reported by its own name with the exception's
    // reason.
    if (Options_.Recursive && IsFolder(name)) {
        try {
            Folders_.push_back({name, ListFolder(name), 0});
        } catch (const Exception& error) {
            entry = {name, error.Reason()};
            return true;
        }
        return false;
    }
    entry = {name, {}};
    return true;
}

bool TNameList::Wanted(const TFolderEntry& e) const {
    // With AllFiles only the File and Unreadable kinds pass; otherwise any kind with a WAV name
    // passes, except the two folder kinds.
    if (Options_.AllFiles) return e.Kind == TFolderEntry::File || e.Kind == TFolderEntry::Unreadable;
    return HasWaveExtension(e.Name) && e.Kind != TFolderEntry::Folder && e.Kind != TFolderEntry::LinkToFolder;
}

bool TNameList::FromFolders(TNameEntry& entry) {
    while (!Folders_.empty()) {
        TOpenFolder& folder = Folders_.back();
        if (folder.Next == folder.Entries.size()) {
            Folders_.pop_back();
            continue;
        }
        const TFolderEntry& e = folder.Entries[folder.Next++];
        const std::string path = JoinPath(folder.Path, e.Name);
        // Only real folders are walked, depth first and before the rest of their parent. Links to
        // folders are never followed, and Wanted leaves them out in both modes.
        if (e.Kind == TFolderEntry::Folder) {
            std::vector<TFolderEntry> entries;
            try {
                entries = ListFolder(path);
            } catch (const Exception& error) {
                // The parent's remaining entries still come on later calls, because its Next has
                // already moved past this one.
                entry = {path, error.Reason()};
                return true;
            }
            Folders_.push_back({path, std::move(entries), 0});  // folder is not used after this
            continue;
        }
        if (!Wanted(e)) continue;
        entry = {path, e.Kind == TFolderEntry::Unreadable
                           ? Fill(Tr("cannot open the file: {reason}"), {{"reason", e.Problem}})
                           : std::string()};
        return true;
    }
    return false;
}

}  // namespace sondrel
