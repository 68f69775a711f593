#pragma once
// A text in double quotes, as the findings and the summaries show a name or a value.
#include <string>

namespace sondrel {

inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace sondrel
