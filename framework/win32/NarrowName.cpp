#include "framework/win32/NarrowName.h"

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "core/Translation.h"
#include "framework/win32/TextConversion.h"

namespace sondrel::win32 {

namespace {

// Wide in CodePage, or nothing when it is not exactly that text there. Asked without
// best-fit characters, and then read back: the text must come back as it went in.
std::optional<std::string> Exact(UINT codePage, std::wstring_view wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    // UTF-8 takes no default character and no best fit, only the refusal of lone surrogates.
    const bool utf8 = codePage == CP_UTF8;
    DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    int length = ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr,
                                       utf8 ? nullptr : &usedDefault);
    if (length == 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;  // a code page that takes no flags: the reading back below decides
        length = ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    }
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), size, narrow.data(), length, nullptr,
                          utf8 || flags == 0 ? nullptr : &usedDefault);
    if (usedDefault) return std::nullopt;

    const int back = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow.data(), length, nullptr, 0);
    if (back != size) return std::nullopt;
    std::wstring again(static_cast<std::size_t>(back), L'\0');
    ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow.data(), length, again.data(), back);
    if (again != wide) return std::nullopt;
    return narrow;
}

// Wide in CodePage as well as it goes: '?' for each character it lacks. '?' is in no
// file's name, so this text names no file at all.
std::string Approximate(UINT codePage, const std::wstring& wide) {
    std::string narrow;
    for (std::size_t i = 0; i < wide.size();) {
        const bool pair = i + 1 < wide.size() && IS_HIGH_SURROGATE(wide[i]) && IS_LOW_SURROGATE(wide[i + 1]);
        const std::size_t units = pair ? 2 : 1;
        const std::optional<std::string> one = Exact(codePage, std::wstring_view(wide).substr(i, units));
        narrow += one ? *one : "?";
        i += units;
    }
    return narrow;
}

// The last name refused: its narrow stand-in and the system's own spelling.
struct TRefused {
    std::string Narrow;
    std::wstring Wide;
};
// A translated text in the ANSI code page with its one {name} filled by a narrow value: the
// words are converted apart from the value, which is already narrow (and so that no byte of a
// converted word is taken for a brace).
std::string AnsiFill(const char* Text, std::initializer_list<std::pair<std::string_view, std::string>> Values) {
    const std::string text(Text);
    const std::string key = "{" + std::string(Values.begin()->first) + "}";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return ToAnsi(FromUtf8(text));
    return ToAnsi(FromUtf8(text.substr(0, at))) + Values.begin()->second +
           ToAnsi(FromUtf8(text.substr(at + key.size())));
}

TRefused& LastRefused() {
    static TRefused refused;
    return refused;
}

[[noreturn]] void Refuse(UINT codePage, const std::wstring& wide) {
    EFileNameError error(AnsiFill(Tr("the chosen file's name cannot be written in the system's code page "
                                     "(code page {code_page})"),
                                  {{"code_page", std::to_string(codePage)}}));
    const std::string shown = Approximate(codePage, wide);
    LastRefused() = TRefused{shown, wide};
    error.SetFileName(shown);
    throw error;
}

// A narrow API gave other text than the name's own, though the code page holds the name.
[[noreturn]] void RefuseOther(const std::string& narrow, const std::string& exact) {
    EFileNameError error(AnsiFill(Tr("the system gave the chosen file's name as \"{name}\", which names another file"),
                                  {{"name", narrow}}));
    error.SetFileName(exact);
    throw error;
}

UINT Resolve(unsigned codePage) { return codePage ? codePage : ::GetACP(); }

}  // namespace

std::string NarrowFileName(const std::wstring& Wide, unsigned CodePage) {
    const UINT codePage = Resolve(CodePage);
    std::optional<std::string> narrow = Exact(codePage, Wide);
    if (!narrow) Refuse(codePage, Wide);
    return *narrow;
}

void CheckNarrowName(const std::string& Narrow, const std::wstring& Wide) {
    const std::string exact = NarrowFileName(Wide);
    if (exact != Narrow) RefuseOther(Narrow, exact);
}

std::wstring MessageText(const std::string& Narrow) {
    const TRefused& refused = LastRefused();
    const std::size_t at = refused.Narrow.empty() ? std::string::npos : Narrow.find(refused.Narrow);
    if (at == std::string::npos) return FromAnsi(Narrow);
    return FromAnsi(Narrow.substr(0, at)) + refused.Wide + FromAnsi(Narrow.substr(at + refused.Narrow.size()));
}

}  // namespace sondrel::win32
