#include "framework/gtk/TextCodec.h"

#include <cerrno>
#include <cstdint>

#include "core/Exceptions.h"
#include "framework/gtk/GtkHeaders.h"

namespace sondrel::gtk {

namespace {

bool IsUtf8(const std::string& charset) {
    std::string name;
    for (const char c : charset)
        if (c != '-' && c != '_') name += g_ascii_toupper(c);
    return name == "UTF8";
}

// Valid UTF-8, each invalid byte replaced by U+FFFD.
std::string ValidUtf8(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

// How many bytes the UTF-8 character at Text takes, at most Left.
std::size_t Utf8CharLength(const gchar* text, std::size_t left) {
    const auto lead = static_cast<unsigned char>(*text);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return length < left ? length : left;
}

// Text from one character set to another. Where a sequence cannot be converted, Fallback
// takes its place and SkipLength(position, left) bytes of the input are passed over.
template <typename FSkip>
std::string Convert(std::string_view text, const std::string& to, const std::string& from, std::string_view fallback,
                    FSkip skipLength) {
    GIConv converter = g_iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<GIConv>(static_cast<std::intptr_t>(-1)))
        throw Exception("cannot convert text from " + from + " to " + to);
    std::string out;
    char buffer[1024];
    gchar* in = const_cast<gchar*>(text.data());
    gsize left = text.size();
    const auto drain = [&](gchar** input, gsize* inputLeft) {
        gchar* next = buffer;
        gsize room = sizeof buffer;
        const gsize result = g_iconv(converter, input, inputLeft, &next, &room);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(next - buffer));
        return result == static_cast<gsize>(-1) ? error : 0;
    };
    while (left > 0) {
        const int error = drain(&in, &left);
        if (error == 0 || error == E2BIG) continue;
        // EILSEQ or EINVAL: a sequence that is not valid, or that this set cannot hold.
        drain(nullptr, nullptr);  // back to the initial shift state before the fallback
        out += fallback;
        const std::size_t skipped = skipLength(in, left);
        in += skipped;
        left -= skipped;
    }
    drain(nullptr, nullptr);
    g_iconv_close(converter);
    return out;
}

}  // namespace

std::string LocaleCharset() {
    const char* charset = nullptr;
    g_get_charset(&charset);
    return charset ? charset : "UTF-8";
}

std::string NarrowToUtf8(std::string_view Narrow, const std::string& Charset) {
    if (IsUtf8(Charset)) return ValidUtf8(Narrow);
    return Convert(Narrow, "UTF-8", Charset, "\xEF\xBF\xBD", [](const gchar*, std::size_t) { return 1; });
}

std::string Utf8ToNarrow(std::string_view Utf8, const std::string& Charset) {
    if (IsUtf8(Charset)) return ValidUtf8(Utf8);
    return Convert(Utf8, Charset, "UTF-8", "?", Utf8CharLength);
}

std::string NarrowToUtf8(std::string_view Narrow) { return NarrowToUtf8(Narrow, LocaleCharset()); }
std::string Utf8ToNarrow(std::string_view Utf8) { return Utf8ToNarrow(Utf8, LocaleCharset()); }

}  // namespace sondrel::gtk
