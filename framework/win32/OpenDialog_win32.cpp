// The common open-file dialog. It is asked in UTF-16, and the chosen path becomes narrow
// text here, where a name that the ANSI code page cannot hold exactly is refused: the
// dialog's narrow form would hand over a '?' or a look-alike (é as e), another file's name.
#include "core/Translation.h"
#include "framework/Backend.h"
#include "framework/Dialogs.h"
#include "framework/win32/FileDialog.h"
#include "framework/win32/NarrowName.h"
#include "framework/win32/TextConversion.h"

namespace sondrel::backend {

bool ExecuteOpenDialog(const TOpenDialog& Dialog, TWindowHandle Owner, std::string& FileName) {
    // It opens on the file chosen last: the directory it is in, with its name filled in.
    win32::TFileRequest request(Dialog.Filter(), win32::FromAnsi(Dialog.FileName()), Owner);
    request.Ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (::GetOpenFileNameW(&request.Ofn)) {
        FileName = win32::NarrowFileName(request.File.data());
        return true;
    }
    return win32::CancelledOrThrow(Tr("the open-file dialog failed: error {code}"));
}

}  // namespace sondrel::backend
