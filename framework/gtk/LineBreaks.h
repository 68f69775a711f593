#pragma once
// A memo's text ends its lines with CR LF; a GtkTextBuffer holds LF. These convert at the
// boundary between the two.
#include <string>
#include <string_view>

namespace sondrel::gtk {

// Every CR LF becomes LF; a CR or an LF on its own is kept.
std::string CrLfToLf(std::string_view Text);
// Every LF that has no CR before it becomes CR LF; a CR LF stays as it is.
std::string LfToCrLf(std::string_view Text);

}  // namespace sondrel::gtk
