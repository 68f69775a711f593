#pragma once
// Captions with names in braces, "{id}", filled in.
#include <initializer_list>
#include <string>
#include <utility>

// Text with each {name} of values replaced by its value.
std::string Fill(std::string Text, std::initializer_list<std::pair<const char*, std::string>> Values);
