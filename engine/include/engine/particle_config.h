#pragma once
// What a particle file says (keys in docs/particle-files.md) and how it is read.

#include <string>

namespace engine {

struct ParticleConfig {
    std::string texture;
    int maxParticles = 100;
    float duration = -1.0f;
    float rate = -1.0f;  // < 0: maxParticles / life
    float life = 1.0f, lifeVar = 0.0f;
    float direction = 90.0f, directionVar = 0.0f;
    float speed = 100.0f, speedVar = 0.0f;
    float gravityX = 0.0f, gravityY = 0.0f;
    float spreadX = 0.0f, spreadY = 0.0f;
    float sizeStart = 16.0f, sizeStartVar = 0.0f;
    float sizeEnd = -1.0f, sizeEndVar = 0.0f;
    float spinStart = 0.0f, spinStartVar = 0.0f;
    float spinEnd = 0.0f, spinEndVar = 0.0f;
    float colorStart[4] = {1, 1, 1, 1};
    float colorStartVar[4] = {0, 0, 0, 0};
    float colorEnd[4] = {1, 1, 1, 0};
    float colorEndVar[4] = {0, 0, 0, 0};
    bool additive = false;
};

// Reads a particle file. Missing keys take defaults; a key of the wrong type takes its
// default and is reported (file and key) through the log. False when the file cannot
// be read or is not a property list (also reported); config then holds the defaults.
bool loadParticleConfig(const std::string& path, ParticleConfig& config);
// The same from text already in memory (name is used in messages only).
bool parseParticleConfig(const std::string& xml, const std::string& name, ParticleConfig& config);

}  // namespace engine
