// The standard message box, as the application's top-level error handler shows it, its
// text in UTF-16 so that a refused file name is shown as the system spells it.
#include "core/Exceptions.h"
#include "core/win32/SystemMessage.h"
#include "framework/Backend.h"
#include "framework/win32/Handles.h"
#include "framework/win32/NarrowName.h"
#include "framework/win32/TextConversion.h"

namespace sondrel::backend {

void ShowErrorBox(TWindowHandle Owner, const std::string& Title, const std::string& Message) {
    if (!::MessageBoxW(win32::Native(Owner), win32::MessageText(Message).c_str(), win32::FromUtf8(Title).c_str(),
                       MB_OK | MB_ICONERROR))
        throw Exception("cannot show the error box: " + win32::SystemMessage(::GetLastError()));
}

}  // namespace sondrel::backend
