#pragma once
// Text from files in the legacy code pages of old programs, converted to UTF-8 by the
// system's own converter (iconv, MultiByteToWideChar).
#include <optional>
#include <string>
#include <string_view>

namespace sondrel {

// Bytes in encoding ("CP932", "CP1252", "UTF-8", ...) as UTF-8; nothing when the system
// does not know the encoding or the bytes are not valid in it.
std::optional<std::string> ConvertToUtf8(std::string_view bytes, const std::string& encoding);

// The code page the user's programs wrote text in before UTF-8: on Windows the user's
// ANSI code page (not the process's, which the UTF-8 manifest makes UTF-8); elsewhere a
// guess from the locale's language ("CP932" for Japanese), CP1252 when there is none.
std::string SystemLegacyEncoding();

// The guess from a locale name ("ja_JP.UTF-8", "ru-RU", "C"): its language's Windows code page.
std::string LegacyEncodingOfLocale(std::string_view locale);

}  // namespace sondrel
