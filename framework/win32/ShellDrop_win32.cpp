// On Windows the shell's own drop handles. A path is copied as the narrow call gives it,
// once it is checked against the name the shell holds in UTF-16.
#include "framework/win32/DropInHand.h"
#include "framework/win32/Handles.h"
#include "framework/win32/NarrowName.h"

#include <exception>
#include <string>

namespace sondrel {

namespace {

// The drop that a WM_DROPFILES handler holds now, and whether it has released it.
struct THeld {
    ::HDROP Drop = nullptr;
    bool Finished = false;
};
THeld Held;

std::string NarrowPath(::HDROP drop, UINT index) {
    const UINT length = ::DragQueryFileA(drop, index, nullptr, 0);
    std::string path(length + 1, '\0');
    path.resize(::DragQueryFileA(drop, index, path.data(), length + 1));
    return path;
}

std::wstring WidePath(::HDROP drop, UINT index) {
    const UINT length = ::DragQueryFileW(drop, index, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(::DragQueryFileW(drop, index, path.data(), length + 1));
    return path;
}

}  // namespace

void DragAcceptFiles(TWindowHandle Window, bool Accept) {
    ::DragAcceptFiles(win32::Native(Window), Accept ? TRUE : FALSE);
}

UINT DragQueryFileA(TDropHandle Drop, UINT Index, char* Buffer, UINT Size) {
    const ::HDROP drop = win32::Native(Drop);
    // A copy is handed over only when the whole path names the dropped file, even where
    // the buffer takes only part of it.
    if (Buffer && Size > 0 && Index != 0xFFFFFFFFu && ::DragQueryFileW(drop, Index, nullptr, 0) > 0)
        win32::CheckNarrowName(NarrowPath(drop, Index), WidePath(drop, Index));
    return ::DragQueryFileA(drop, Index, Buffer, Size);
}

void DragFinish(TDropHandle Drop) {
    if (win32::Native(Drop) == Held.Drop) Held.Finished = true;
    ::DragFinish(win32::Native(Drop));
}

namespace win32 {

TDropInHand::TDropInHand(::HDROP Drop)
    : Outer_(Held.Drop), OuterFinished_(Held.Finished), Drop_(Drop), Exceptions_(std::uncaught_exceptions()) {
    Held = {Drop, false};
}

TDropInHand::~TDropInHand() {
    // A handler that failed before its DragFinish will never reach it.
    if (!Held.Finished && std::uncaught_exceptions() > Exceptions_) ::DragFinish(Drop_);
    Held = {Outer_, OuterFinished_};
}

}  // namespace win32

}  // namespace sondrel
