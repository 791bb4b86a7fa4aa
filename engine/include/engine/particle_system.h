#pragma once
// A particle system loaded from a property-list file (keys in docs/particle-files.md),
// simulated every frame while it runs. Particles live in the system's own space.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/particle_config.h"

namespace engine {

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0.0f;
    float life = 1.0f;
    float sizeStart = 0.0f, sizeEnd = 0.0f;
    float spinStart = 0.0f, spinEnd = 0.0f;
    float colorStart[4] = {1, 1, 1, 1};
    float colorEnd[4] = {1, 1, 1, 0};

    float progress() const { return life > 0.0f ? age / life : 1.0f; }
    // The values now, moving in a straight line from birth to death.
    float size() const { return sizeStart + (sizeEnd - sizeStart) * clampedProgress(); }
    float spin() const { return spinStart + (spinEnd - spinStart) * clampedProgress(); }
    // channel 0..3: red, green, blue, alpha, each 0..1.
    float color(int channel) const {
        return colorStart[channel] + (colorEnd[channel] - colorStart[channel]) * clampedProgress();
    }

private:
    float clampedProgress() const {
        const float p = progress();
        return p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
    }
};

class ParticleSystem : public Node {
public:
    static std::unique_ptr<ParticleSystem> create(const std::string& plistFile);

    // Stops emitting; live particles run out their lives.
    void stop();
    // Clears every particle and emits again from the beginning of its duration.
    void restart();
    bool isEmitting() const { return emitting_; }
    const std::string& file() const { return file_; }
    const ParticleConfig& config() const { return config_; }
    const std::vector<Particle>& particles() const { return particles_; }

    std::string_view typeName() const override { return "Particles"; }
    void update(float dt) override;
    void draw(RenderSink& sink, const Affine& world, float opacity) const override;

private:
    void emitOne();
    float vary(float value, float variance);

    std::string file_;
    ParticleConfig config_;
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    float emitAccumulator_ = 0.0f;
    float emitElapsed_ = 0.0f;
    bool emitting_ = true;
};

}  // namespace engine
