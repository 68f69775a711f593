/*
 * Converts bytes in a named legacy encoding to UTF-8 by mapping the name to a Windows code page
 * and passing the text through UTF-16. It also names the user's default ANSI code page as an
 * encoding.
 */
#include <windows.h>

#include <cctype>
#include <climits>

#include "core/TextEncoding.h"

namespace sondrel {

namespace {

// "CP932", "WINDOWS-1252", "SHIFT_JIS", "UTF-8", ...: the code page number, 0 for none.
UINT CodePageOf(const std::string& encoding) {
    // Case and dashes are dropped, so "windows-1252" becomes "WINDOWS1252" and yields 1252.
    std::string name;
    for (char c : encoding)
        if (c != '-' && c != '_') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "UTF8") return CP_UTF8;
    if (name == "SHIFTJIS" || name == "SJIS") return 932;
    if (name == "GBK" || name == "GB2312") return 936;
    if (name == "BIG5") return 950;
    if (name == "EUCKR") return 949;
    if (name == "LATIN1" || name == "ISO88591") return 28591;
    std::size_t digits = 0;
    if (name.rfind("CP", 0) == 0) digits = 2;
    else if (name.rfind("WINDOWS", 0) == 0) digits = 7;
    else if (name.rfind("IBM", 0) == 0) digits = 3;
    else return 0;
    // A prefix needs one to five digits: "CP65001" passes, while "CP" alone or a six-digit number
    // gives 0.
    if (name.size() == digits || name.size() > digits + 5) return 0;
    UINT page = 0;
    for (std::size_t i = digits; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        page = page * 10 + static_cast<UINT>(name[i] - '0');
    }
    return page;
}

}  // namespace

std::optional<std::string> ConvertToUtf8(std::string_view bytes, const std::string& encoding) {
    const UINT page = CodePageOf(encoding);
    // The size limit keeps the byte count, and the UTF-16 count derived from it, within int.
    if (page == 0 || !::IsValidCodePage(page) || bytes.size() > INT_MAX / 2) return std::nullopt;
    if (bytes.empty()) return std::string();
    const int length = static_cast<int>(bytes.size());
    // MB_ERR_INVALID_CHARS makes any byte sequence that is invalid in the code page fail the call,
    // which gives nullopt instead of replacement characters.
    const int wide = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (wide <= 0) return std::nullopt;
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    if (::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), length, text.data(), wide) != wide)
        return std::nullopt;
    const int narrow = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    if (narrow <= 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(narrow), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, out.data(), narrow, nullptr, nullptr);
    return out;
}

std::string SystemLegacyEncoding() {
    // The user's locale, not GetACP(): the manifest makes the process's code page UTF-8.
    wchar_t digits[8]{};
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, 8) > 0) {
        std::string page;
        // Reads digits until the first non-digit, so "932" becomes "CP932".
        for (const wchar_t* p = digits; *p >= L'0' && *p <= L'9'; ++p) page += static_cast<char>(*p);
        // 0: a locale with no ANSI code page of its own, which writes Unicode only.
        if (!page.empty() && page != "0") return "CP" + page;
    }
    // Used when the locale query fails or the locale reports code page 0.
    return "CP1252";
}

}  // namespace sondrel
