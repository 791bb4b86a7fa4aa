#pragma once
// The languages the game speaks, one row each, in the order of their stored
// LanguageValue (row 0 is language 1). The count, every range check and the language
// folders come from this table; the content generator's list (tools/content/
// translations.py, English first) names the same codes in the same order, which the
// layout.languages test checks.

#include <array>
#include <cstddef>

struct LanguageRow {
    const char* code;  // two letters, the folder res/<code>/
    const char* name;  // the language's own name for itself
};

inline constexpr auto kLanguageTable = std::to_array<LanguageRow>({
    {"en", "English"},
    {"fr", "Fran\xC3\xA7" "ais"},
    {"de", "Deutsch"},
    {"es", "Espa\xC3\xB1ol"},
    {"it", "Italiano"},
    {"pt", "Portugu\xC3\xAAs"},
});

inline constexpr int kLanguageCount = static_cast<int>(kLanguageTable.size());

// True for a language of the table (1..kLanguageCount).
constexpr bool isLanguage(int value) { return value >= 1 && value <= kLanguageCount; }
// The table row of a language; anything else takes the first row (English).
constexpr std::size_t languageRow(int value) { return isLanguage(value) ? static_cast<std::size_t>(value - 1) : 0; }
