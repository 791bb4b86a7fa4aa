#pragma once
// Outside text (a command-line token, a script word, a line of a settings file) made
// safe to put in an error line: at most a set number of characters, and no byte that
// a terminal would act on.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kShownTextChars = 80;

// The first maxChars characters of text, with control bytes, C1 controls and bytes that
// are not UTF-8 written as \n, \t, \r or \xNN, and "... (N bytes)" after it when it was
// cut. Valid UTF-8 letters (é, ü) stay as they are.
std::string shownText(std::string_view text, std::size_t maxChars = kShownTextChars);

}  // namespace engine
