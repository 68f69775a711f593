#pragma once
// A drop while its WM_DROPFILES handler runs. A handler releases it with DragFinish; one
// that fails before it does (a path refused by the name check, say) leaves by an exception,
// and then the drop is released here, so that no drop is ever kept.
#include "framework/win32/Handles.h"

namespace sondrel::win32 {

class TDropInHand {
public:
    explicit TDropInHand(::HDROP Drop);
    ~TDropInHand();
    TDropInHand(const TDropInHand&) = delete;
    TDropInHand& operator=(const TDropInHand&) = delete;

private:
    ::HDROP Outer_;
    bool OuterFinished_;
    ::HDROP Drop_;
    int Exceptions_;
};

}  // namespace sondrel::win32
