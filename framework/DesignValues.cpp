/*
 * Checks a design value's kind before handing it out, so that each property setter gets the type
 * it needs or an EDesignError naming the property and what it takes. DesignBoolean builds on
 * DesignIdentifier and accepts only the words True and False, written exactly so.
 */
#include "framework/DesignValues.h"

namespace sondrel {

namespace {
[[noreturn]] void Wrong(const std::string& name, const char* expected) {
    throw EDesignError("design data: " + name + " takes " + expected);
}
}  // namespace

int DesignInteger(const std::string& Name, const TDesignValue& Value) {
    if (Value.Kind != TDesignValue::TKind::Integer) Wrong(Name, "a number");
    return static_cast<int>(Value.Integer);
}

const std::string& DesignString(const std::string& Name, const TDesignValue& Value) {
    if (Value.Kind != TDesignValue::TKind::String) Wrong(Name, "a quoted string");
    return Value.Text;
}

const std::string& DesignIdentifier(const std::string& Name, const TDesignValue& Value) {
    if (Value.Kind != TDesignValue::TKind::Identifier) Wrong(Name, "a name");
    return Value.Text;
}

bool DesignBoolean(const std::string& Name, const TDesignValue& Value) {
    const std::string& word = DesignIdentifier(Name, Value);
    if (word == "True") return true;
    if (word == "False") return false;
    Wrong(Name, "True or False");
}

}  // namespace sondrel
