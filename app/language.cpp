#include "app/language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "engine/services.h"

namespace {

constexpr const char* kCommonFolder = "res";

LanguageValue g_system = Language_English;

const LanguageRow& info(LanguageValue language) { return kLanguageTable[languageRow(language)]; }

std::string folderOf(LanguageValue language) { return std::string(kCommonFolder) + "/" + info(language).code; }
std::string sharpFolderOf(LanguageValue language) { return folderOf(language) + "/2x"; }

// The language of a locale name, or nothing when it is none of the six.
std::optional<LanguageValue> knownLanguageOf(const std::string& locale) {
    if (locale.size() < 2) return std::nullopt;
    const std::string code{static_cast<char>(std::tolower(static_cast<unsigned char>(locale[0]))),
                           static_cast<char>(std::tolower(static_cast<unsigned char>(locale[1])))};
    // "french" or "deutsch" are not locale names; only a code alone or before _ . @ counts.
    if (locale.size() > 2 && locale[2] != '_' && locale[2] != '.' && locale[2] != '@' && locale[2] != '-')
        return std::nullopt;
    for (int i = 0; i < kLanguageCount; ++i)
        if (code == kLanguageTable[static_cast<std::size_t>(i)].code) return static_cast<LanguageValue>(i + 1);
    return std::nullopt;
}

}  // namespace

const char* languageCode(LanguageValue language) { return info(language).code; }

const char* languageName(LanguageValue language) { return info(language).name; }

LanguageValue languageOfLocale(const std::string& locale) { return knownLanguageOf(locale).value_or(Language_English); }

LanguageValue firstLanguageOf(const std::vector<std::string>& locales) {
    for (const std::string& locale : locales)
        if (const std::optional<LanguageValue> language = knownLanguageOf(locale)) return *language;
    return Language_English;
}

void setSystemLanguage(LanguageValue language) {
    g_system = isLanguage(language) ? language : Language_English;
}

LanguageValue systemLanguage() { return g_system; }

LanguageValue shownLanguage() {
    const int chosen = readSetting(kLanguageSetting);
    return chosen == Language_System ? g_system : static_cast<LanguageValue>(chosen);
}

void applyLanguage() {
    engine::FileSearch& files = engine::files();
    const std::vector<std::string> before = files.searchPaths();
    for (int i = 1; i <= kLanguageCount; ++i) {
        files.removeSearchPath(folderOf(static_cast<LanguageValue>(i)));
        files.removeSearchPath(sharpFolderOf(static_cast<LanguageValue>(i)));
    }
    const LanguageValue language = shownLanguage();
    // Pictures with words come from the language folder even where a sharper copy
    // without them exists; in a large window the language's own sharp copies come first.
    const std::vector<std::string>& paths = files.searchPaths();
    const bool dense = std::find(paths.begin(), paths.end(), kDoubleDensityFolder) != paths.end();
    if (language != Language_English) {
        files.insertSearchPathBefore(folderOf(language), dense ? kDoubleDensityFolder : kCommonFolder);
        if (dense) files.insertSearchPathBefore(sharpFolderOf(language), folderOf(language), 2.0f);
    }
    // Cached look-ups hold the old folder's files; kept when nothing changed.
    if (files.searchPaths() != before) engine::assets().clearCache();
}
