// What Linux says for the portable SysUtils.h.
#include "framework/Backend.h"
#include "framework/gtk/TextCodec.h"

namespace sondrel::backend {

// Lines end with LF alone here.
const char* LineBreak() { return "\n"; }
std::string NarrowToUtf8(const std::string& Narrow) { return gtk::NarrowToUtf8(Narrow); }
std::string Utf8ToNarrow(const std::string& Utf8) { return gtk::Utf8ToNarrow(Utf8); }
// With no '/' in the path, find_last_of gives npos, and npos + 1 wraps to 0. So "a.txt" comes back
// whole, and "/x/a.txt" gives "a.txt".
std::string ExtractFileName(const std::string& Path) { return Path.substr(Path.find_last_of('/') + 1); }
const char* PlatformName() { return "Linux"; }

}  // namespace sondrel::backend
