/*
 * Remembers the last narrow text and the UTF-8 made from it, so reading a widget that still shows
 * that UTF-8 returns the original bytes and not a second conversion.
 */
#include "framework/gtk/ShownText.h"

#include "framework/gtk/LineBreaks.h"
#include "framework/gtk/TextCodec.h"

namespace sondrel::gtk {

std::string TShownText::Show(const std::string& Narrow) {
    Narrow_ = Narrow;
    Shown_ = NarrowToUtf8(Lines_ ? CrLfToLf(Narrow) : Narrow);
    return Shown_;
}

std::string TShownText::Read(const std::string& ShownUtf8) const {
    if (ShownUtf8 == Shown_) return Narrow_;
    return Utf8ToNarrow(Lines_ ? LfToCrLf(ShownUtf8) : ShownUtf8);
}

}  // namespace sondrel::gtk
