// Every language of the table is a whole language: its code and name, its words, a
// locale that names it, and a system language that stays it. Anything outside the
// table is English. The browser's list of languages gives the first of the table's.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/language.h"
#include "app/texts.h"

namespace {

struct LanguageCase {
    LanguageValue language;
    const char* code;
    const char* locale;
    const char* grownUps;  // the corner button's word
};

TEST(LanguageTest, EveryLanguageOfTheTableIsSpokenWhole) {
    const LanguageCase cases[] = {
        {Language_English, "en", "en_GB.UTF-8", "Grown-ups"}, {Language_French, "fr", "fr_FR.UTF-8", "Parents"},
        {Language_German, "de", "de", "Eltern"},              {Language_Spanish, "es", "es-ES", "Padres"},
        {Language_Italian, "it", "it_IT@euro", "Genitori"},   {Language_Portuguese, "pt", "pt_BR.UTF-8", "Pais"},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kLanguageCount));
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(isLanguage(c.language));
        EXPECT_STREQ(languageCode(c.language), c.code);
        EXPECT_EQ(languageOfLocale(c.locale), c.language);
        EXPECT_EQ(textIn(Text::Text_GrownUpsButton, c.language), c.grownUps);
        setSystemLanguage(c.language);
        EXPECT_EQ(systemLanguage(), c.language);
    }
    setSystemLanguage(Language_English);
}

TEST(LanguageTest, AnythingOutsideTheTableIsEnglish) {
    for (const int value : {-1, 0, kLanguageCount + 1, 99}) {
        SCOPED_TRACE(value);
        const auto language = static_cast<LanguageValue>(value);
        EXPECT_FALSE(isLanguage(value));
        EXPECT_STREQ(languageCode(language), "en");
        EXPECT_EQ(textIn(Text::Text_Back, language), textIn(Text::Text_Back, Language_English));
        setSystemLanguage(language);
        EXPECT_EQ(systemLanguage(), Language_English);
    }
    EXPECT_EQ(languageOfLocale("nl_NL.UTF-8"), Language_English);
}

TEST(LanguageTest, TheFirstOfTheTablesLanguagesInTheUsersOrderWins) {
    struct Case {
        std::vector<std::string> locales;
        LanguageValue language;
    };
    const std::vector<Case> cases{
        {{"de-DE", "en-US"}, Language_German},
        {{"nl-NL", "fr-BE", "de"}, Language_French},  // a language the game lacks is passed over
        {{"en-GB", "es"}, Language_English},          // English chosen first stays English
        {{"es-419"}, Language_Spanish},
        {{"pl", "ja"}, Language_English},
        {{}, Language_English},
        {{"", "french", "it-IT"}, Language_Italian},  // a name that is no locale is passed over
    };
    for (const Case& c : cases) EXPECT_EQ(firstLanguageOf(c.locales), c.language) << testing::PrintToString(c.locales);
}

}  // namespace
