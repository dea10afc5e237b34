// Strict number parsing for options and script fields: the whole text must be
// the number, and floats must be finite.
#pragma once

#include <string>

bool parseInt(const std::string& text, int& value);
bool parseFloat(const std::string& text, float& value);
