#include <iconv.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>

#include "core/TextEncoding.h"

namespace sondrel {

std::optional<std::string> ConvertToUtf8(std::string_view bytes, const std::string& encoding) {
    const iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    char buffer[1024];
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; it does not write there
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        char* dest = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t n = ::iconv(converter, &in, &left, &dest, &room);
        out.append(buffer, static_cast<std::size_t>(dest - buffer));
        if (n == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;  // EILSEQ or EINVAL: not text in this encoding
            break;
        }
    }
    if (ok) {  // the shift state back to the start, for the stateful encodings
        char* dest = buffer;
        std::size_t room = sizeof buffer;
        if (::iconv(converter, nullptr, nullptr, &dest, &room) != static_cast<std::size_t>(-1))
            out.append(buffer, static_cast<std::size_t>(dest - buffer));
    }
    ::iconv_close(converter);
    if (!ok) return std::nullopt;
    return out;
}

std::string SystemLegacyEncoding() {
    // As setlocale(LC_CTYPE, "") would choose, without changing the process's locale.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return LegacyEncodingOfLocale(value);
    return LegacyEncodingOfLocale("");
}

}  // namespace sondrel
