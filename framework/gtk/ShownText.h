#pragma once
// The text of an edit box or a memo: narrow outside, UTF-8 in the GTK widget.
#include <string>

namespace sondrel::gtk {

class TShownText {
public:
    // Lines: a memo's text, CR LF outside and LF inside.
    explicit TShownText(bool Lines) : Lines_(Lines) {}

    // The UTF-8 text a widget shows for Narrow.
    std::string Show(const std::string& Narrow);
    // The narrow text of what a widget shows. While it still shows what Show gave, that is
    // the narrow text given, byte for byte: a path whose bytes are not valid in the locale's
    // character set shows U+FFFD, yet names the same file when it is read back.
    std::string Read(const std::string& ShownUtf8) const;

private:
    bool Lines_;
    std::string Narrow_;
    std::string Shown_;
};

}  // namespace sondrel::gtk
