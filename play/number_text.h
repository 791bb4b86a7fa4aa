#pragma once
// The two number formats shown on the bottom strip.

#include <string>

// As "%d".
inline std::string decimalText(int value) { return std::to_string(value); }
// As "0%d": a zero in front of the decimal digits (1 reads "01", 12 reads "012").
inline std::string zeroLedText(int value) { return "0" + std::to_string(value); }
