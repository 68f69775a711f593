#pragma once
// Reading typed values out of design data, with errors that say what was expected.
#include <string>

#include "framework/DesignData.h"

namespace sondrel {

int DesignInteger(const std::string& Name, const TDesignValue& Value);
const std::string& DesignString(const std::string& Name, const TDesignValue& Value);
const std::string& DesignIdentifier(const std::string& Name, const TDesignValue& Value);
bool DesignBoolean(const std::string& Name, const TDesignValue& Value);

}  // namespace sondrel
