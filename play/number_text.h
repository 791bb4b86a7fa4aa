#pragma once
// The two number formats shown on the bottom strip.

#include <string>

// As "%d".
inline std::string decimalText(int value) { return std::to_string(value); }
// As "0%d": a zero in front of the decimal digits (1 reads "01", 12 reads "012").
// Appended rather than "0" + std::string: that form trips GCC 12's -Wrestrict false
// positive in optimised builds.
inline std::string zeroLedText(int value) {
    std::string text = "0";
    text += std::to_string(value);
    return text;
}
