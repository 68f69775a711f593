/*
 * Parses the design data's text form into a tree of TDesignObject, using a recursive-descent
 * parser over a string_view with a single cursor, At_, that every reader advances. Document reads
 * one root object and then requires that only blanks remain. Object reads a name, a colon and a
 * class name, then properties and nested objects until end. Each reader skips leading blanks
 * itself, and any error throws EDesignError naming the line where the cursor stopped.
 */
#include "framework/DesignData.h"

#include <cctype>

namespace sondrel {

namespace {

class TDesignParser {
public:
    explicit TDesignParser(std::string_view text) : Text_(text) {}

    TDesignObject Document() {
        TDesignObject root = Object();
        SkipSpace();
        if (At_ != Text_.size()) Fail("text after the last end");
        return root;
    }

private:
    TDesignObject Object() {
        Expect("object");
        TDesignObject object;
        object.Name = Name();
        SkipSpace();
        if (!Take(':')) Fail("':' expected after the object's name");
        object.ClassName = Name();
        for (;;) {
            const std::string word = Name();
            if (word == "end") return object;
            if (word == "object") {
                // Name has already consumed the keyword; stepping back by its length lets the
                // nested Object call Expect on it again.
                At_ -= word.size();
                object.Children.push_back(Object());
                continue;
            }
            SkipSpace();
            if (!Take('=')) Fail("'=' expected after " + word);
            object.Properties.emplace_back(word, Value());
        }
    }

    TDesignValue Value() {
        SkipSpace();
        TDesignValue value;
        // The first character chooses the kind: a quote means a string, a minus or digit an
        // integer, a bracket a set, a parenthesis a string list, and anything else an identifier
        // such as True.
        const char c = Peek();
        if (c == '\'') {
            value.Kind = TDesignValue::TKind::String;
            value.Text = String();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            value.Kind = TDesignValue::TKind::Integer;
            value.Integer = Integer();
        } else if (Take('[')) {
            value.Kind = TDesignValue::TKind::Set;
            for (SkipSpace(); !Take(']'); SkipSpace()) {
                value.Items.push_back(Name());
                SkipSpace();
                // The comma between items is optional, so [akLeft akTop] reads the same as
                // [akLeft, akTop].
                Take(',');
            }
        } else if (Take('(')) {
            value.Kind = TDesignValue::TKind::StringList;
            for (SkipSpace(); !Take(')'); SkipSpace()) value.Items.push_back(String());
        } else {
            value.Kind = TDesignValue::TKind::Identifier;
            value.Text = Name();
        }
        return value;
    }

    std::string Name() {
        SkipSpace();
        const std::size_t start = At_;
        while (At_ < Text_.size() &&
               (std::isalnum(static_cast<unsigned char>(Text_[At_])) || Text_[At_] == '_' || Text_[At_] == '.'))
            ++At_;
        if (At_ == start) Fail("a name expected");
        return std::string(Text_.substr(start, At_ - start));
    }

    std::string String() {
        SkipSpace();
        if (!Take('\'')) Fail("a quoted string expected");
        std::string text;
        for (;;) {
            if (At_ >= Text_.size()) Fail("unterminated string");
            const char c = Text_[At_++];
            // A string may not span lines; a doubled quote inside it stands for one quote, so
            // 'it''s' reads as it's.
            if (c == '\n') Fail("unterminated string");
            if (c != '\'') {
                text += c;
            } else if (Take('\'')) {
                text += '\'';
            } else {
                return text;
            }
        }
    }

    std::int64_t Integer() {
        const bool negative = Take('-');
        if (!std::isdigit(static_cast<unsigned char>(Peek()))) Fail("a number expected");
        std::int64_t n = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            n = n * 10 + (Text_[At_++] - '0');
            // The magnitude is checked after each digit and may not exceed 2^40, so the value
            // never nears int64 overflow.
            if (n > (std::int64_t{1} << 40)) Fail("number out of range");
        }
        return negative ? -n : n;
    }

    void Expect(std::string_view word) {
        if (Name() != word) Fail("'" + std::string(word) + "' expected");
    }

    void SkipSpace() {
        while (At_ < Text_.size() && std::isspace(static_cast<unsigned char>(Text_[At_]))) ++At_;
    }
    char Peek() const { return At_ < Text_.size() ? Text_[At_] : '\0'; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++At_;
        return true;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < At_ && i < Text_.size(); ++i) line += Text_[i] == '\n';
        throw EDesignError("design data, line " + std::to_string(line) + ": " + what);
    }

    std::string_view Text_;
    std::size_t At_ = 0;
};

}  // namespace

TDesignObject ParseDesignData(std::string_view Text) { return TDesignParser(Text).Document(); }

}  // namespace sondrel
