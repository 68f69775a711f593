#pragma once
// A translated text for the places that take narrow text (edit boxes, the byte pane, an
// error's reason), filled with narrow values: a file's bytes, a name, a reason.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// Text (UTF-8, as Tr gives it) in the narrow code page, each {name} of Values replaced by its
// value as it is. The text's own words are converted piece by piece around the names, so that
// no value is converted and no byte of a converted word is taken for a brace (the second byte
// of a Shift_JIS character may be '{' or '}').
namespace sondrel {

std::string NarrowFill(std::string_view Text,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> Values = {});

}  // namespace sondrel
