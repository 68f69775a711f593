// Work off the message loop: the loop goes on until the work ends.
#include "framework/Backend.h"
#include "framework/Forms.h"
#include "framework/win32/Handles.h"

namespace sondrel::backend {

void RunProgressLoop(const TProgressView& View) {
    MSG msg{};
    while (!View.Finished()) {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

void WakeMessageLoop() {}

}  // namespace sondrel::backend
