#pragma once
// Work that runs off the message loop, and the modal progress box that shows how far it has
// got and offers to cancel it.
#include <chrono>
#include <functional>
#include <string>

#include "core/Translation.h"
#include "framework/Component.h"

namespace sondrel {

// What the box asks of the work while it runs, from the message loop's thread: how far it
// has got (0 to 1), and that it stop. Cancel is called at most once; the work should then
// end soon, however it likes (an exception that says so, say).
struct TProgressWatch {
    std::function<double()> Fraction;
    std::function<void()> Cancel;
};

// Owned by the form it runs over.
class TProgressBox : public TComponent {
public:
    using TComponent::TComponent;

    // The box's caption and its button's (UTF-8), and the line above its bar (narrow: the
    // name of the file being read).
    void SetCaption(const std::string& Caption) { Caption_ = Caption; }
    void SetCancelCaption(const std::string& Caption) { CancelCaption_ = Caption; }
    void SetText(const std::string& Text) { Text_ = Text; }
    const std::string& Caption() const { return Caption_; }
    const std::string& CancelCaption() const { return CancelCaption_; }
    const std::string& Text() const { return Text_; }
    // How long the work runs before the box appears: work that ends sooner shows nothing.
    void SetDelay(std::chrono::milliseconds Delay) { Delay_ = Delay; }
    std::chrono::milliseconds Delay() const { return Delay_; }

    // Runs Work on a thread of its own and returns once it has ended, throwing again here
    // what it threw. Meanwhile the message loop goes on: the form repaints and can be moved,
    // but takes no button press, shortcut or drop. After the delay the box appears over the
    // form; its Cancel button and Esc cancel the work and close it at once. Closing the form
    // cancels the work too, and closes the form once the work has ended.
    void Run(const std::function<void()>& Work, const TProgressWatch& Watch);

private:
    std::string Caption_;
    std::string CancelCaption_ = Tr("Cancel");  // in the user's language, as boxes are made after the start
    std::string Text_;
    std::chrono::milliseconds Delay_{500};
};

}  // namespace sondrel
