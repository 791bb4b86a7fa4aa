/*
 * Simulates the particles of one emitter described by a particle file. create loads the config and
 * seeds the generator from the file name; each update ages, removes and moves particles before it
 * emits new ones, and draw hands the whole system to the sink. Randomness comes only from vary, so
 * the order of its calls is part of an effect's look.
 */
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render_sink.h"
#include "engine/services.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The same seed for the same file on every run and platform (FNV-1a).
std::uint32_t seedFor(const std::string& file) {
    std::uint32_t h = 2166136261u;
    for (const char c : file) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto system = engine::create<ParticleSystem>();
    if (!system) return nullptr;
    system->file_ = plistFile;
    // A missing file is reported by the look-up; the system keeps the defaults.
    if (const auto path = assets().resolve(plistFile)) system->config_ = assets().particleConfig(*path);
    // Births are capped at maxParticles, so the vector does not need to grow while the effect
    // runs.
    system->particles_.reserve(static_cast<std::size_t>(system->config_.maxParticles));
    system->rng_.seed(seedFor(plistFile));
    return system;
}

void ParticleSystem::stop() { emitting_ = false; }

// The generator is not seeded again, so a restarted effect goes on with new numbers instead of
// replaying the first run.
void ParticleSystem::restart() {
    particles_.clear();
    emitAccumulator_ = 0.0f;
    emitElapsed_ = 0.0f;
    emitting_ = true;
}

void ParticleSystem::update(float dt) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;

    const Vec2 gravity{config_.gravityX, config_.gravityY};
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap and i stays put, so the moved one is aged next.
            // Order in the pool is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position. From rest, gravity -100 and dt 0.1 give velocity -10
        // and a move of -1.
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
        ++i;
    }

    if (!emitting_) return;
    float span = dt;
    const bool timed = config_.duration >= 0.0f;
    if (timed) {
        // Only the part of the frame inside the duration emits: with duration 1, elapsed 0.95 and
        // dt 0.1, the span is 0.05.
        span = std::min(dt, config_.duration - emitElapsed_);
        emitElapsed_ += dt;
    }
    if (span > 0.0f) {
        const float rate = config_.rate >= 0.0f ? config_.rate
                           : config_.life > 0.0f
                               ? static_cast<float>(config_.maxParticles) / config_.life
                               : 0.0f;
        // Fractions carry over between frames: rate 30 at 1/60 s adds 0.5, giving one birth every
        // second frame.
        emitAccumulator_ += span * rate;
        const float whole = std::floor(emitAccumulator_);
        emitAccumulator_ -= whole;
        // Births that find the pool full are dropped, not saved up for a burst later.
        const std::size_t room = static_cast<std::size_t>(config_.maxParticles) - particles_.size();
        // Compared as floats first, so a huge count is never cast to an integer.
        const std::size_t count = whole < static_cast<float>(room) ? static_cast<std::size_t>(whole) : room;
        for (std::size_t i = 0; i < count; ++i) emitOne();
    }
    if (timed && emitElapsed_ >= config_.duration) emitting_ = false;
}

void ParticleSystem::draw(RenderSink& sink, const Affine& world, float opacity) const {
    sink.drawParticles(*this, world, opacity);
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.position = {vary(0.0f, c.spreadX), vary(0.0f, c.spreadY)};
    const float angle = vary(c.direction, c.directionVar) * kPi / 180.0f;
    const float speed = vary(c.speed, c.speedVar);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.life = std::max(0.0f, vary(c.life, c.lifeVar));
    p.sizeStart = std::max(0.0f, vary(c.sizeStart, c.sizeStartVar));
    const float sizeEnd = std::max(0.0f, vary(c.sizeEnd, c.sizeEndVar));
    // The configured value decides, not the varied one, so variance cannot switch this rule on.
    p.sizeEnd = c.sizeEnd < 0.0f ? p.sizeStart : sizeEnd;
    p.spinStart = vary(c.spinStart, c.spinStartVar);
    p.spinEnd = vary(c.spinEnd, c.spinEndVar);
    for (int k = 0; k < 4; ++k) {
        p.colorStart[k] = clamp01(vary(c.colorStart[k], c.colorStartVar[k]));
        p.colorEnd[k] = clamp01(vary(c.colorEnd[k], c.colorEndVar[k]));
    }
    particles_.push_back(p);
}

// value + variance * u, u uniform in [-1, 1]. Computed from the generator's raw
// output, which the standard fixes, so every platform draws the same numbers.
float ParticleSystem::vary(float value, float variance) {
    // Raw 0 maps to -1 and 4294967295 to 1.
    const double u = static_cast<double>(rng_()) * (2.0 / 4294967295.0) - 1.0;
    return value + variance * static_cast<float>(u);
}

}  // namespace engine
