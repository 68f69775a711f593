#pragma once
// Window messages that the framework hands on to a form, and the form's message map.
#include <cstdint>

#include "framework/ShellDrop.h"

namespace sondrel {

struct TMessage {
    unsigned Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

// WM_DROPFILES: the drop handle comes in the first parameter.
struct TWMDropFiles {
    explicit TWMDropFiles(const TMessage& Message)
        : Msg(Message.Msg), Drop(reinterpret_cast<TDropHandle>(Message.WParam)), Result(Message.Result) {}
    unsigned Msg;
    TDropHandle Drop;
    std::intptr_t Result;
};

}  // namespace sondrel

// A form's message map: routes the messages it names to its handlers, the rest to Base.
//   BEGIN_MESSAGE_MAP
//     VCL_MESSAGE_HANDLER(WM_DROPFILES, TWMDropFiles, WMDropFiles)
//   END_MESSAGE_MAP(TForm)
// Laid out by hand: the switch opens in one macro and closes in another.
// clang-format off
#define BEGIN_MESSAGE_MAP                                     \
    void Dispatch(::sondrel::TMessage& Message) override {   \
        switch (Message.Msg) {
#define VCL_MESSAGE_HANDLER(MSG, TYPE, METHOD) \
    case MSG: {                                \
        TYPE Typed_(Message);                  \
        METHOD(Typed_);                        \
        Message.Result = Typed_.Result;        \
        break;                                 \
    }
#define END_MESSAGE_MAP(BASE)   \
    default:                    \
        BASE::Dispatch(Message); \
        }                       \
        }
// clang-format on
