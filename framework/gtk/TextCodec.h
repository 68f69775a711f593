#pragma once
// Narrow text and GTK's UTF-8. On Linux, narrow text is in the locale's character set, as
// the C library sees it after GTK has set the locale; paths are the file system's bytes.
#include <string>
#include <string_view>

namespace sondrel::gtk {

// The locale's character set, as iconv names it ("UTF-8", "EUC-JP", "ANSI_X3.4-1968").
std::string LocaleCharset();

// Narrow text in Charset as UTF-8. A byte that is not valid there becomes U+FFFD, one for
// each byte, so that what cannot be read is seen, never silently dropped.
std::string NarrowToUtf8(std::string_view Narrow, const std::string& Charset);
// UTF-8 as narrow text in Charset. A character that Charset cannot hold becomes '?', as
// Windows does when it turns wide text into its code page.
std::string Utf8ToNarrow(std::string_view Utf8, const std::string& Charset);

// The same, in the locale's character set.
std::string NarrowToUtf8(std::string_view Narrow);
std::string Utf8ToNarrow(std::string_view Utf8);

}  // namespace sondrel::gtk
