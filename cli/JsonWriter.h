#pragma once
// Just enough JSON for one object per line.
#include <cstdint>
#include <string>
#include <string_view>

namespace sondrel {

// A JSON string literal for bytes of any kind. Bytes below 0x80 are ASCII (escaped where
// JSON requires); every byte from 0x80 to 0xFF becomes the character with that code point,
// U+0080 to U+00FF, written in UTF-8. The output is always valid UTF-8, and the original
// bytes come back by encoding the string as ISO-8859-1.
std::string JsonString(std::string_view bytes);

// A JSON string literal for text already in UTF-8, written as it is (escaped where JSON
// requires); bytes that are not UTF-8 are taken as JsonString takes them.
std::string JsonUtf8String(std::string_view utf8);

// A JSON string literal for a file name: its UTF-8 written as it is (escaped where JSON
// requires), and each byte that is not part of valid UTF-8 as \udc80 to \udcff, the lone
// surrogate that Python's "surrogateescape" turns back into that byte (os.fsencode does).
std::string JsonFileName(std::string_view name);

// Builds {"a":1,"b":"x",...} member by member.
class TJsonObject {
public:
    TJsonObject& Add(std::string_view name, std::string_view bytes);
    TJsonObject& Add(std::string_view name, const char* bytes) { return Add(name, std::string_view(bytes)); }
    TJsonObject& Add(std::string_view name, std::int64_t number);
    TJsonObject& Add(std::string_view name, bool value);
    TJsonObject& AddFileName(std::string_view name, std::string_view fileName);
    TJsonObject& AddRaw(std::string_view name, std::string_view json);  // an object or array already built
    std::string Text() const { return "{" + Body_ + "}"; }

private:
    void Name(std::string_view name);
    std::string Body_;
};

}  // namespace sondrel
