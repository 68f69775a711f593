#include "cli/NameList.h"

#include <fstream>

#include "core/Exceptions.h"
#include "core/Translation.h"

namespace sondrel {

bool HasWaveExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "wav" || extension == "wave" || extension == "bwf" || extension == "rf64" ||
           extension == "w64";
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
    if (!Ahead_) Ahead_ = Fetch(AheadEntry_);
    return Ahead_;
}

bool TNameList::Fetch(TNameEntry& entry) {
    for (;;) {
        if (FromFolders(entry)) return true;
        if (List_) {
            std::string name;
            if (std::getline(*List_, name, Options_.Separator)) {
                if (name.empty()) continue;  // a blank line, or the NUL after the last name
                if (Take(name, entry)) return true;
                continue;
            }
            const bool failed = List_->bad();
            List_ = nullptr;
            OwnList_.reset();
            if (failed) {
                entry = {ListName_, Tr("cannot read the list of files")};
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
        if (source.Text == "-") {
            List_ = &StandardInput_;
        } else {
            OwnList_ = std::make_unique<std::ifstream>(source.Text, std::ios::binary);
            if (!*OwnList_) {
                OwnList_.reset();
                entry = {source.Text, Tr("cannot open the list of files")};
                return true;
            }
            List_ = OwnList_.get();
        }
    }
}

// A name from the line or a list: a folder is walked with -r; anything else is reported
// on, a folder too, which the analysis refuses by name.
bool TNameList::Take(const std::string& name, TNameEntry& entry) {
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
        if (e.Kind == TFolderEntry::Folder) {
            std::vector<TFolderEntry> entries;
            try {
                entries = ListFolder(path);
            } catch (const Exception& error) {
                entry = {path, error.Reason()};
                return true;
            }
            Folders_.push_back({path, std::move(entries), 0});  // folder is not used after this
            continue;
        }
        if (!Wanted(e)) continue;
        entry = {path, e.Kind == TFolderEntry::Unreadable ? Fill(Tr("cannot open the file: {reason}"), {{"reason", e.Problem}})
                                                         : std::string()};
        return true;
    }
    return false;
}

}  // namespace sondrel
