#pragma once
// Every word the game writes with its font (not those drawn into pictures), in each of
// the six languages. The translations are written for parents: everyday words, short.

#include <string>

#include "app/settings.h"

enum class Text {
    Text_GrownUpsButton,
    Text_GateTitle,
    Text_GateAsk,
    Text_GateWait,
    Text_SettingsTitle,
    Text_Time,
    Text_TwoMinutes,
    Text_NoTimeLimit,
    Text_SayNames,
    Text_On,
    Text_Off,
    Text_Music,
    Text_Sounds,
    Text_Language,
    Text_DeviceLanguage,
    Text_ResetProgress,
    Text_ResetQuestion,
    Text_ResetYes,
    Text_Cancel,
    Text_ResetDone,
    Text_About,
    Text_Back,
    Text_Version,  // %1
    Text_Licences,
    Text_LinkCopied,
    Text_OpenElsewhere,
    Text_ProgressNotKept,
    // The about view, for parents: what the game is, what it sends and shows, its licences.
    Text_AboutGame,
    Text_AboutPrivacy,
    Text_AboutLicences,
    Text_Credits,
    Text_Count  // not a text
};

// The text in the language shown now.
std::string text(Text id);
// The text in a given language (1..6).
std::string textIn(Text id, LanguageValue language);
// A digit 0..9 as a word, in the language shown now.
std::string digitWord(int digit);
// text(id) with %1, %2 replaced by the arguments.
std::string textWith(Text id, const std::string& first, const std::string& second = {});
