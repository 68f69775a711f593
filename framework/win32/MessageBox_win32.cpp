// The standard message box with the information icon (About), and the yes-or-no question.
#include "framework/Backend.h"
#include "framework/win32/Handles.h"
#include "framework/win32/TextConversion.h"

namespace sondrel::backend {

void ShowMessageBox(TWindowHandle Owner, const std::string& Title, const std::string& Text) {
    ::MessageBoxW(win32::Native(Owner), win32::FromUtf8(Text).c_str(), win32::FromUtf8(Title).c_str(),
                  MB_OK | MB_ICONINFORMATION);
}

bool AskYesNo(TWindowHandle Owner, const std::string& Title, const std::string& Text, bool Information) {
    return ::MessageBoxW(win32::Native(Owner), win32::FromUtf8(Text).c_str(), win32::FromUtf8(Title).c_str(),
                         MB_YESNO | (Information ? MB_ICONINFORMATION : MB_ICONQUESTION)) == IDYES;
}

}  // namespace sondrel::backend
