/*
 * Replaces each {name} in a caption with its value, resuming each search past the inserted value
 * so that key never refills it.
 */
#include "ui/FillCaption.h"

std::string Fill(std::string Text, std::initializer_list<std::pair<const char*, std::string>> Values) {
    for (const auto& [name, value] : Values) {
        const std::string key = std::string("{") + name + "}";
        for (std::size_t at = Text.find(key); at != std::string::npos; at = Text.find(key, at + value.size()))
            Text.replace(at, key.size(), value);
    }
    return Text;
}
