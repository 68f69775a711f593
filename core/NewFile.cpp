#include "core/NewFile.h"

#include "core/Translation.h"

namespace sondrel {

void TNewFile::CheckTarget(const std::string& target, const std::string& source, bool replace) {
    if (SameFile(target, source)) {
        ETargetRefused error(Tr("the copy would be written over the file it is made from"));
        error.SetFileName(target);
        throw error;
    }
    if (!replace && NameTaken(target)) RefuseExisting(target);
}

void TNewFile::RefuseExisting(const std::string& target) {
    ETargetRefused error(Tr("the file exists; it is not replaced unless asked (--force)"));
    error.SetFileName(target);
    throw error;
}

}  // namespace sondrel
