#pragma once
// The language the game shows and speaks. The grown-ups' "Language" setting picks one,
// or follows the system's (which the host tells at start-up; English until it does).
// Pictures with words and voice lines of a language live in res/<code>/, searched
// before res/, so the game asks for the same file names in every language.

#include <string>
#include <vector>

#include "app/language_table.h"
#include "app/settings.h"

// Two-letter code of a language (1..kLanguageCount), from the language table.
const char* languageCode(LanguageValue language);
// The language's own name for itself ("Français").
const char* languageName(LanguageValue language);
// The language of a locale name such as "fr_FR.UTF-8" or "de"; English when none of
// the table's languages fits.
LanguageValue languageOfLocale(const std::string& locale);
// The first of a list of locale names in the user's order ("de-DE", "en") that is one
// of the six languages; English when none is.
LanguageValue firstLanguageOf(const std::vector<std::string>& locales);

void setSystemLanguage(LanguageValue language);
LanguageValue systemLanguage();
// The setting, with "system" replaced by the system's language: always a language of
// the table.
LanguageValue shownLanguage();

// Pictures drawn at twice the density, looked up first in a window at least one and a
// half times the design size (a language's own, with words, in res/<code>/2x).
inline constexpr const char* kDoubleDensityFolder = "res/2x";
// A window that large both ways (in pixels) draws from the double-density folders.
inline bool drawsSharpPictures(float width, float height) { return width >= 1.5f * 1024.0f && height >= 1.5f * 768.0f; }

// Puts the shown language's folder in front of "res" on the search paths (English
// needs none: its files are the common ones) and forgets cached look-ups when that
// changed anything. Run at launch and before every scene is built, so a value stored
// while the game runs is seen by the next screen.
void applyLanguage();
