// Particle property lists: any bytes are either read or refused with a message, and
// whatever is read stays inside the ranges the simulation relies on.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/services.h"
#include "fuzz_check.h"

namespace {

// The largest size, of either sign, that checkReal accepts for a real value of the config.
constexpr float kMaxMagnitude = 1.0e6f;

void checkReal(float v) { FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= kMaxMagnitude); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int errors = 0;
    // The sink holds references to locals of this call, so it has to be taken out again before the
    // return. It also demands that each error line names the source passed to the parser.
    engine::log().setSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::LogLevel_Error) {
            FUZZ_CHECK(line.find("fuzz.plist") != std::string::npos);
            ++errors;
        }
    });
    const std::string xml(reinterpret_cast<const char*>(data), size);
    engine::ParticleConfig config;
    const bool read = engine::parseParticleConfig(xml, "fuzz.plist", config);
    // A refusal has to log at least one error. The reverse is not asked for: a list may log errors
    // and still be read.
    if (!read) FUZZ_CHECK(errors > 0);

    // These checks run after a refusal too, so the parser must leave config within range even when
    // it returns false.
    FUZZ_CHECK(config.maxParticles >= 0 && config.maxParticles <= 10000);
    FUZZ_CHECK(config.life > 0.0f);
    // Exactly -1 is the one negative rate allowed; -0.5 fails.
    FUZZ_CHECK(config.rate == -1.0f || config.rate >= 0.0f);
    FUZZ_CHECK(config.sizeStart >= 0.0f);
    const float reals[] = {config.duration,     config.rate,        config.life,        config.lifeVar,
                           config.direction,    config.directionVar, config.speed,      config.speedVar,
                           config.gravityX,     config.gravityY,    config.spreadX,     config.spreadY,
                           config.sizeStart,    config.sizeStartVar, config.sizeEnd,    config.sizeEndVar,
                           config.spinStart,    config.spinStartVar, config.spinEnd,    config.spinEndVar};
    for (const float v : reals) checkReal(v);
    for (int c = 0; c < 4; ++c) {
        checkReal(config.colorStart[c]);
        checkReal(config.colorStartVar[c]);
        checkReal(config.colorEnd[c]);
        checkReal(config.colorEndVar[c]);
    }
    engine::log().setSink({});
    return 0;
}
