/*
 * Turns bytes, UTF-8 text and file names into JSON string literals, and builds one-line JSON
 * objects from them. JsonUtf8String and JsonFileName reuse JsonString's per-byte escaping on
 * single bytes and drop its quotes. TJsonObject keeps only the text between the braces, and each
 * member goes through Name so that commas fall between members.
 */
#include "cli/JsonWriter.h"

#include <cstdio>

#include "analysis/common/TextDecoding.h"

namespace sondrel {

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    out += escape;
                } else {  // each byte as its code point: U+0080..U+00FF in two UTF-8 bytes
                    AppendUtf8(out, byte);
                }
        }
    }
    return out + "\"";
}

std::string JsonUtf8String(std::string_view utf8) {
    // One invalid byte sends the whole string to JsonString, so any valid multibyte characters in
    // it are then written byte by byte too.
    if (!IsValidUtf8(utf8)) return JsonString(utf8);
    std::string out = "\"";
    std::size_t plain = 0;  // the start of a run written as it stands
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Bytes that need no escape are skipped; for a"b the run a is copied, then \" from
        // JsonString without its quotes, and plain moves to 2 so that the tail copies b.
        if (byte >= 0x80 || (byte >= 0x20 && byte != 0x7F && byte != '"' && byte != '\\')) continue;
        out.append(utf8.substr(plain, i - plain));
        const std::string escaped = JsonString(utf8.substr(i, 1));
        out.append(escaped, 1, escaped.size() - 2);
        plain = i + 1;
    }
    out.append(utf8.substr(plain));
    return out + "\"";
}

std::string JsonFileName(std::string_view name) {
    std::string out = "\"";
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = Utf8SequenceLength(name.substr(i));
        if (length == 1) {
            const std::string escaped = JsonString(name.substr(i, 1));
            out.append(escaped, 1, escaped.size() - 2);
        } else if (length > 1) {
            out.append(name.substr(i, length));
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\udc%02x", static_cast<unsigned char>(name[i]));
            out += escape;
        }
        i += length > 0 ? length : 1;
    }
    return out + "\"";
}

void TJsonObject::Name(std::string_view name) {
    // An empty body means no member yet, so the first member gets no comma.
    if (!Body_.empty()) Body_ += ',';
    Body_ += JsonString(name) + ':';
}

TJsonObject& TJsonObject::Add(std::string_view name, std::string_view bytes) {
    Name(name);
    Body_ += JsonString(bytes);
    return *this;
}

TJsonObject& TJsonObject::Add(std::string_view name, std::int64_t number) {
    Name(name);
    Body_ += std::to_string(number);
    return *this;
}

TJsonObject& TJsonObject::Add(std::string_view name, bool value) {
    Name(name);
    Body_ += value ? "true" : "false";
    return *this;
}

TJsonObject& TJsonObject::AddFileName(std::string_view name, std::string_view fileName) {
    Name(name);
    Body_ += JsonFileName(fileName);
    return *this;
}

TJsonObject& TJsonObject::AddRaw(std::string_view name, std::string_view json) {
    Name(name);
    // Written unchecked, so json must already be a complete JSON value.
    Body_ += json;
    return *this;
}

}  // namespace sondrel
