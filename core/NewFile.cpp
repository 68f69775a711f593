/*
 * The platform-neutral part of writing a new file: the checks that refuse a target before anything
 * is created, the error throwers that name the target, the random temporary name beside the
 * target, and a stream that reads the open new file back. The checks run in a fixed order: folder
 * first, then sameness with the source, then whether the name is taken.
 */
#include "core/NewFile.h"

#include <atomic>
#include <random>

#include "core/Folder.h"
#include "core/Translation.h"

namespace sondrel {

void TNewFile::CheckTarget(const std::string& target, const std::string& source, bool replace) {
    // Before anything else: a folder is no name for the copy, asked to replace it or not.
    if (IsFolder(target)) {
        ETargetRefused error(Tr("it is a folder: name the repaired copy itself, folder and file name"));
        error.SetFileName(target);
        throw error;
    }
    if (SameFile(target, source)) {
        ETargetRefused error(Tr("the copy would be written over the file it is made from"));
        error.SetFileName(target);
        throw error;
    }
    if (!replace && NameTaken(target)) RefuseExisting(target);
}

void TNewFile::Fail(const std::string& what, const std::string& why) const {
    EWriteError error(Fill(what, {{"reason", why}}));
    error.SetFileName(Target_);
    throw error;
}

void TNewFile::RefuseExisting(const std::string& target) {
    ETargetRefused error(Tr("the file exists; it is not replaced unless asked (--force)"));
    error.SetFileName(target);
    throw error;
}

std::string TempPathBeside(const std::string& target, const char* separators, bool shortForm) {
    static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The per-process count is mixed into the seed, so two names made in one process get different
    // seeds even if random_device repeats.
    static std::atomic<unsigned> made{0};
    std::random_device device;
    std::seed_seq seed{device(), device(), made.fetch_add(1)};
    std::mt19937 pick(seed);
    // sizeof counts the trailing NUL, so the top index is 61, the last of the 62 letters.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string tag(6, '0');
    for (char& c : tag) c = kLetters[letter(pick)];

    const std::size_t cut = target.find_last_of(separators);
    const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
    if (shortForm) return target.substr(0, start) + ".part-" + tag;
    // With "/" among separators, "dir/a.mp4" gives "dir/.a.mp4.part-TAG", and the short form gives
    // "dir/.part-TAG".
    return target.substr(0, start) + "." + target.substr(start) + ".part-" + tag;
}

std::int32_t TNewFileStream::Read(void* buffer, std::int32_t count) {
    const std::int32_t done = File_.ReadAt(static_cast<std::uint64_t>(Position_), buffer, count);
    Position_ += done;
    return done;
}

}  // namespace sondrel
