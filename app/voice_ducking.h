#pragma once
// The game's voice lines (the objects' names, the praises and "Try again"): the music
// dips under each of them so a child hears the words, and comes back after.

#include <string>
#include <vector>

inline const std::vector<std::string>& voiceClipPrefixes() {
    static const std::vector<std::string> prefixes{"HbName_", "appriciate", "Try again"};
    return prefixes;
}

// About 7 dB down while a voice speaks.
inline constexpr float kMusicUnderVoice = 0.45f;
