// The standard message box with the information icon (About).
#include "framework/Backend.h"
#include "framework/win32/Handles.h"
#include "framework/win32/TextConversion.h"

namespace sondrel::backend {

void ShowMessageBox(TWindowHandle Owner, const std::string& Title, const std::string& Text) {
    ::MessageBoxW(win32::Native(Owner), win32::FromUtf8(Text).c_str(), win32::FromUtf8(Title).c_str(),
                  MB_OK | MB_ICONINFORMATION);
}

}  // namespace sondrel::backend
