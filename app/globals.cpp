/*
 * Defines the shared state. resetGlobals() repeats these start values by hand, so a changed one
 * must be changed in both places.
 */
#include "app/globals.h"

#include "app/language.h"

std::int32_t WhichLevel = 1;
std::int32_t whichMapSelect = 1;
bool isMusic = true;
bool isIphone5 = false;
bool isFirstTime = false;
std::int32_t Score = 0;

void resetGlobals() {
    WhichLevel = 1;
    whichMapSelect = 1;
    isMusic = true;
    isIphone5 = false;
    isFirstTime = false;
    Score = 0;
    setSystemLanguage(Language_English);
}
