#pragma once
// A form's design data: its properties and its components, as text. The layout of a form
// is written there once, in this shape, and read when the form is created:
//
//   object Form1: TForm1
//     Caption = 'Sondrel v1.01'
//     ClientWidth = 327
//     object Button1: TButton
//       Left = 248
//       OnClick = Button1Click
//     end
//   end
//
// Values are integers, 'quoted strings' (UTF-8; '' for a quote), identifiers, [sets] and
// ('string' 'lists'). Names may be dotted (Font.Name).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Exceptions.h"

namespace sondrel {

struct TDesignValue {
    enum class TKind { Integer, String, Identifier, Set, StringList };
    TKind Kind = TKind::Integer;
    std::int64_t Integer = 0;
    std::string Text;                // a string or an identifier
    std::vector<std::string> Items;  // a set's identifiers or a list's strings
};

struct TDesignObject {
    std::string Name;
    std::string ClassName;
    std::vector<std::pair<std::string, TDesignValue>> Properties;
    std::vector<TDesignObject> Children;
};

// Design data that cannot be read, or that names something the form does not have.
class EDesignError : public Exception {
public:
    using Exception::Exception;
};

TDesignObject ParseDesignData(std::string_view Text);

}  // namespace sondrel
