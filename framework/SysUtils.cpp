/*
 * Each function forwards unchanged to the backend function that does the same job, so the windows
 * reach the platform only through these names.
 */
#include "framework/SysUtils.h"

#include "framework/Backend.h"

namespace sondrel {

const char* LineBreak() { return backend::LineBreak(); }
std::string AnsiToUtf8(const std::string& Narrow) { return backend::NarrowToUtf8(Narrow); }
std::string Utf8ToAnsi(const std::string& Utf8) { return backend::Utf8ToNarrow(Utf8); }
std::string ExtractFileName(const std::string& Path) { return backend::ExtractFileName(Path); }
const char* PlatformName() { return backend::PlatformName(); }

}  // namespace sondrel
