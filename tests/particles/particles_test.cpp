// Particle files (reading, defaults, bad values) and the particle simulation.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/render_sink.h"
#include "engine/services.h"

namespace fs = std::filesystem;
using engine::ParticleConfig;
using engine::ParticleSystem;

namespace {

// Checks particle files from text to moving particles: text is parsed into a ParticleConfig,
// ParticleSystem::create builds a system from a named file, and update advances it in frames of a
// sixtieth of a second. The fixture gives each test its own directory and collects error lines, so
// tests can check both the values used and how often a problem is reported. A file's settings are
// kept by name until the asset cache is cleared, so tests that need different settings write
// different file names. Expected counts follow from rate, life and frames run.
constexpr float kFrame = 1.0f / 60.0f;

// Wraps the entries in the header and the single root dict that the parser requires, so a test
// spells out only the keys it cares about.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

// std::to_string writes six decimals, so 0.5 becomes 0.500000 and anything much smaller than a
// millionth would be written as zero.
std::string real(const std::string& key, float value) {
    return "<key>" + key + "</key><real>" + std::to_string(value) + "</real>\n";
}

// Error lines, and a search root of its own for the files a test writes.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place and needs a writable buffer, hence a
        // std::string and data(). Afterwards pattern holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "particles-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::files().setRoot(dir.string());
        engine::files().clear();
        // The sink captures this fixture and keeps error lines only, so warnings and notes do not
        // disturb the counts in the tests.
        engine::log().setSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::LogLevel_Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        // The sink points into this fixture, so it must be removed before the fixture is
        // destroyed; a later log line would otherwise write to a dead object.
        engine::log().setSink({});
        fs::remove_all(dir);
    }

    std::unique_ptr<ParticleSystem> systemFrom(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before create reads it. Writing a name that was already loaded in the same test
        // does not change the settings used.
        std::ofstream(dir / name) << text;
        auto system = ParticleSystem::create(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_NE(system, nullptr);
        return system;
    }
    // Sixty frames make one second of simulated time, up to float rounding in the added steps.
    static void run(ParticleSystem& system, int frames) {
        for (int i = 0; i < frames; ++i) system.update(kFrame);
    }

    fs::path dir;
    std::vector<std::string> errors;
};

// Compares with fixed numbers, so a changed default in ParticleConfig fails here. The values of -1
// are markers: duration without an end, rate worked out from max_particles and life, and size_end
// equal to the start size. spinEnd is left out, which lets a caller set it and still use this
// check.
void expectDefaults(const ParticleConfig& c) {
    const ParticleConfig d;
    EXPECT_EQ(c.texture, d.texture);
    EXPECT_EQ(c.maxParticles, 100);
    EXPECT_EQ(c.duration, -1.0f);
    EXPECT_EQ(c.rate, -1.0f);
    EXPECT_EQ(c.life, 1.0f);
    EXPECT_EQ(c.direction, 90.0f);
    EXPECT_EQ(c.speed, 100.0f);
    EXPECT_EQ(c.sizeStart, 16.0f);
    EXPECT_EQ(c.sizeEnd, -1.0f);
    EXPECT_EQ(c.colorEnd[3], 0.0f);
    EXPECT_EQ(c.colorStart[3], 1.0f);
    EXPECT_FALSE(c.additive);
}

// --- reading files ---------------------------------------------------------------------

TEST_F(ParticleTest, EmptyDictGivesTheDocumentedDefaults) {
    ParticleConfig config;
    // A value from before the call must not survive: parsing starts from the defaults, not from
    // what the caller's config held.
    config.maxParticles = 3;
    EXPECT_TRUE(engine::parseParticleConfig(plist(""), "empty.plist", config));
    expectDefaults(config);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ParticleTest, EveryKindOfValueIsRead) {
    ParticleConfig c;
    // Covers what a writer may vary: an integer where a real is expected, spaces around a number,
    // an exponent (-9.5e1 is -95) and a colour channel, where the suffix b selects index 2.
    const std::string text =
        plist("<key>texture</key><string>particle_star.png</string>\n"
              "<key>max_particles</key><integer>60</integer>\n"
              "<key>duration</key><real>0.4</real>\n"
              "<key>life</key><integer>2</integer>\n"
              "<key>direction_var</key><real> 180 </real>\n"
              "<key>gravity_y</key><real>-9.5e1</real>\n"
              "<key>color_end_var_b</key><real>0.25</real>\n"
              "<key>additive</key><true/>\n");
    ASSERT_TRUE(engine::parseParticleConfig(text, "star.plist", c));
    EXPECT_EQ(c.texture, "particle_star.png");
    EXPECT_EQ(c.maxParticles, 60);
    EXPECT_FLOAT_EQ(c.duration, 0.4f);
    EXPECT_FLOAT_EQ(c.life, 2.0f) << "an integer is a fine real";
    EXPECT_FLOAT_EQ(c.directionVar, 180.0f);
    EXPECT_FLOAT_EQ(c.gravityY, -95.0f);
    EXPECT_FLOAT_EQ(c.colorEndVar[2], 0.25f);
    EXPECT_TRUE(c.additive);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ParticleTest, WrongTypeOrValueKeepsTheDefaultAndNamesFileAndKey) {
    struct Case {
        const char* key;
        std::string value;
    };
    // Each row is a wrong type, a value out of range or a malformed number. The rules are not
    // symmetric: a real accepts an integer, but max_particles refuses a real. 1e30 fits in a float
    // and is still refused as a speed.
    const Case cases[] = {
        {"max_particles", "<real>60</real>"},      {"max_particles", "<integer>-1</integer>"},
        {"max_particles", "<integer>99999</integer>"}, {"max_particles", "<integer>6x</integer>"},
        {"life", "<string>long</string>"},         {"life", "<real>0</real>"},
        {"life", "<real></real>"},                 {"rate", "<real>-3</real>"},
        {"speed", "<real>nan</real>"},             {"speed", "<real>inf</real>"},
        {"speed", "<real>1e30</real>"},            {"direction", "<real>12abc</real>"},
        {"size_start", "<real>-1</real>"},         {"color_end_a", "<true/>"},
        {"additive", "<integer>1</integer>"},      {"texture", "<real>1</real>"},
        {"gravity_x", "<dict/>"},                  {"direction", "<real>++1</real>"},
        {"direction", "<real>1e</real>"},          {"direction", "<real>0x10</real>"},
        {"direction", "<real>1.5.2</real>"},       {"direction", "<real>- 1</real>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        errors.clear();
        ParticleConfig config;
        // A good key follows the bad one, to show that parsing carries on after the error instead
        // of giving up on the file.
        const std::string text = plist(std::string("<key>") + c.key + "</key>" + c.value + "\n" +
                                       real("spin_end", 45.0f));
        // True means the text was a readable property list; a single bad value is logged but does
        // not make the parse fail.
        EXPECT_TRUE(engine::parseParticleConfig(text, "bad-values.plist", config));
        // ASSERT, because the lines below index errors[0]. Exactly one line also means that a bad
        // value is not reported twice.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("bad-values.plist"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::string("'") + c.key + "'"), std::string::npos) << errors[0];
        EXPECT_FLOAT_EQ(config.spinEnd, 45.0f) << "the other keys are still read";
        expectDefaults(config);
    }
}

TEST_F(ParticleTest, NumbersAreReadInEveryWrittenForm) {
    // Forms that must be accepted without an error: a leading plus, spaces around the number,
    // digits missing on one side of the point, and either case of the exponent letter.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"12", 12.0f}, {"+2.5", 2.5f}, {" -0.5 ", -0.5f}, {"1e2", 100.0f}, {".25", 0.25f}, {"3.", 3.0f},
        {"-1.5E-1", -0.15f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        errors.clear();
        ParticleConfig config;
        const std::string text = plist(std::string("<key>direction</key><real>") + c.text + "</real>\n");
        EXPECT_TRUE(engine::parseParticleConfig(text, "forms.plist", config));
        EXPECT_TRUE(errors.empty());
        EXPECT_FLOAT_EQ(config.direction, c.value);
    }
}

TEST_F(ParticleTest, TextThatIsNotAPropertyListGivesDefaultsAndIsReported) {
    // Covers empty text, plain words, a list cut off early, another XML format, a root that is an
    // array or absent, and a dict outside plist. The last entry gives its length, 11, because it
    // contains zero bytes at which a C string would end.
    const std::string cases[] = {
        "",
        "just some words",
        "<plist><dict><key>life</key><real>2</real>",
        "<html><body/></html>",
        "<plist version=\"1.0\"><array/></plist>",
        "<plist version=\"1.0\"></plist>",
        "<dict><key>life</key><real>2</real></dict>",
        std::string("\x89PNG\r\n\x1a\n\0\0\0", 11),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        errors.clear();
        ParticleConfig config;
        // Even when parsing fails, the config must come back as the defaults and not keep this 7.
        config.life = 7.0f;
        EXPECT_FALSE(engine::parseParticleConfig(text, "broken.plist", config));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("broken.plist"), std::string::npos) << errors[0];
        expectDefaults(config);
    }
}

TEST_F(ParticleTest, UnknownKeysAndCommentsAreIgnored) {
    ParticleConfig config;
    // The unknown key holds an array with a dict inside, so the reader has to skip a whole nested
    // value to find the next key. The key named angle is unknown too and must not change
    // direction.
    const std::string text = plist(
        "<!-- made by hand -->\n"
        "<key>emitter_shape</key><array><integer>1</integer><dict/></array>\n"
        "<key>angle</key><real>12</real>\n" +
        real("speed", 42.0f));
    EXPECT_TRUE(engine::parseParticleConfig(text, "extra.plist", config));
    EXPECT_FLOAT_EQ(config.speed, 42.0f);
    EXPECT_FLOAT_EQ(config.direction, 90.0f);
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ParticleTest, KeyWithoutValueIsReported) {
    ParticleConfig config;
    // One key is followed directly by another key and one by the end of the dict. The reader must
    // not take the speed key as the value of life, so speed still arrives as 42.
    const std::string text =
        plist("<key>life</key>\n" + real("speed", 42.0f) + "<key>duration</key>\n");
    EXPECT_TRUE(engine::parseParticleConfig(text, "gaps.plist", config));
    EXPECT_FLOAT_EQ(config.speed, 42.0f);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("'life'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("'duration'"), std::string::npos) << errors[1];
}

TEST_F(ParticleTest, FileThatCannotBeReadIsReportedByPath) {
    ParticleConfig config;
    // loadParticleConfig is given the full path here, while ParticleSystem::create takes a name
    // below the search root.
    const std::string path = (dir / "absent.plist").string();
    EXPECT_FALSE(engine::loadParticleConfig(path, config));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos);
    expectDefaults(config);
}

// --- systems from files ----------------------------------------------------------------

TEST_F(ParticleTest, MissingFileGivesAWorkingSystemWithDefaultsReportedOnce) {
    auto first = ParticleSystem::create("nowhere.plist");
    // The failed read is remembered for the name, so a second system gets the same defaults
    // without a second error line.
    auto second = ParticleSystem::create("nowhere.plist");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nowhere.plist"), std::string::npos);
    expectDefaults(first->config());
    run(*first, 30);
    EXPECT_LE(first->particles().size(), 100u);
}

TEST_F(ParticleTest, BadFileIsReportedOnceHoweverManySystemsUseIt) {
    const std::string text = plist("<key>life</key><string>x</string>\n");
    auto first = systemFrom("twice.plist", text);
    // Uses the settings kept from the first create, so the bad value is not parsed or reported
    // again, and life stays at its default of 1.
    auto second = ParticleSystem::create("twice.plist");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FLOAT_EQ(second->config().life, 1.0f);
}

TEST_F(ParticleTest, ClearingTheAssetCacheReadsTheFileAgain) {
    auto before = systemFrom("again.plist", plist("<key>life</key><real>2</real>\n"));
    // Overwrites the file behind the cache. The next create still sees a life of 2, and only
    // clearCache makes the new 3 visible.
    std::ofstream(dir / "again.plist") << plist("<key>life</key><real>3</real>\n");
    EXPECT_FLOAT_EQ(ParticleSystem::create("again.plist")->config().life, 2.0f) << "read once until cleared";
    engine::assets().clearCache();
    EXPECT_FLOAT_EQ(ParticleSystem::create("again.plist")->config().life, 3.0f);
    EXPECT_TRUE(errors.empty());
}

// --- simulation --------------------------------------------------------------------------

TEST_F(ParticleTest, EmitsAtItsRate) {
    // A life of 10 s outlasts the 2 s run and the limit of 1000 is far away, so the number alive
    // equals the number born: 30 after one second and 60 after two.
    auto system = systemFrom("rate.plist", plist(real("rate", 30) + real("life", 10) +
                                                  "<key>max_particles</key><integer>1000</integer>"));
    run(*system, 60);
    EXPECT_NEAR(static_cast<double>(system->particles().size()), 30.0, 1.0);
    run(*system, 60);
    EXPECT_NEAR(static_cast<double>(system->particles().size()), 60.0, 1.0);
}

TEST_F(ParticleTest, RateDefaultsToMaxParticlesOverLife) {
    // No rate is given, so it becomes 60 / 2 = 30 per second, which is just enough to keep
    // max_particles alive.
    auto system = systemFrom("steady.plist",
                             plist(real("life", 2) + "<key>max_particles</key><integer>60</integer>"));
    run(*system, 60);
    EXPECT_NEAR(static_cast<double>(system->particles().size()), 30.0, 1.0);
    // Eleven seconds in total, several lifetimes: 30 births a second times 2 s of life settles at
    // 60 alive.
    run(*system, 600);
    EXPECT_NEAR(static_cast<double>(system->particles().size()), 60.0, 2.0) << "births match deaths";
}

TEST_F(ParticleTest, NeverExceedsMaxParticlesNorGrowsItsStorage) {
    // 5000 per second is about 83 births a frame, far above the limit of 25, so the limit is hit
    // at once. The 300 frames last 5 s, longer than the 3 s life, so refilling after deaths is
    // covered as well.
    auto system = systemFrom("full.plist", plist(real("rate", 5000) + real("life", 3) +
                                                  "<key>max_particles</key><integer>25</integer>"));
    // Both the capacity and the address are kept: an unchanged address shows that the vector was
    // not reallocated while the system ran.
    const std::size_t capacity = system->particles().capacity();
    const engine::Particle* storage = system->particles().data();
    for (int i = 0; i < 300; ++i) {
        system->update(kFrame);
        ASSERT_LE(system->particles().size(), 25u);
    }
    EXPECT_EQ(system->particles().size(), 25u);
    EXPECT_EQ(system->particles().capacity(), capacity);
    EXPECT_EQ(system->particles().data(), storage);
}

TEST_F(ParticleTest, StopLetsTheLiveParticlesDieOut) {
    // 60 births a second living 0.5 s leave about 30 alive after one second, comfortably above the
    // 20 required below.
    auto system = systemFrom("stop.plist", plist(real("rate", 60) + real("life", 0.5f)));
    run(*system, 60);
    ASSERT_GT(system->particles().size(), 20u);
    system->stop();
    EXPECT_FALSE(system->isEmitting());
    const std::size_t alive = system->particles().size();
    run(*system, 1);
    EXPECT_LE(system->particles().size(), alive) << "no birth after stop";
    EXPECT_GT(system->particles().size(), 0u) << "the living are not cleared";
    // With the single frame before it, this makes 32 frames or 0.53 s since stop, longer than the
    // 0.5 s that the youngest particle can live.
    run(*system, 31);
    EXPECT_TRUE(system->particles().empty());
}

TEST_F(ParticleTest, RestartClearsAndEmitsAgainFromTheStartOfItsDuration) {
    // Emission ends after 0.5 s and particles live 5 s, so after one second the count is the
    // complete burst with no deaths in it.
    auto system = systemFrom("burst.plist",
                             plist(real("rate", 100) + real("life", 5) + real("duration", 0.5f)));
    run(*system, 60);
    ASSERT_FALSE(system->isEmitting());
    const std::size_t burst = system->particles().size();
    system->restart();
    EXPECT_TRUE(system->particles().empty());
    EXPECT_TRUE(system->isEmitting());
    run(*system, 60);
    // Exact equality works because restart must also reset the emission clock; a leftover would
    // shift the births and could change the count.
    EXPECT_EQ(system->particles().size(), burst) << "a restart gives the same burst again";
    EXPECT_FALSE(system->isEmitting());
}

TEST_F(ParticleTest, DurationEndsEmission) {
    auto system = systemFrom("short.plist",
                             plist(real("rate", 100) + real("life", 10) + real("duration", 0.5f)));
    // 29 frames are 0.483 s and 31 are 0.517 s. Frame 30 is avoided, since the summed float steps
    // may land on either side of 0.5.
    run(*system, 29);
    EXPECT_TRUE(system->isEmitting());
    run(*system, 2);
    EXPECT_FALSE(system->isEmitting());
    const std::size_t emitted = system->particles().size();
    EXPECT_NEAR(static_cast<double>(emitted), 50.0, 1.0);
    // Two more seconds stay well within the 10 s life, so a changed count could only come from
    // births after the end.
    run(*system, 120);
    EXPECT_EQ(system->particles().size(), emitted);
}

TEST_F(ParticleTest, ParticlesMoveByDirectionSpeedAndGravity) {
    struct Case {
        float direction;
        float gravityY;
        engine::Vec2 after;  // position after one second
    };
    // Launched at the first step, then moved by 60 steps of v += g dt, p += v dt.
    const Case cases[] = {
        {0.0f, 0.0f, {100.0f, 0.0f}},
        {90.0f, 0.0f, {0.0f, 100.0f}},
        {180.0f, 0.0f, {-100.0f, 0.0f}},
        {0.0f, -60.0f, {100.0f, -30.5f}},
    };
    // Gives each case its own file name; with a shared name the settings of the first case would
    // be reused for the others.
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto system = systemFrom(
            "move" + std::to_string(file++) + ".plist",
            plist(real("direction", c.direction) + real("gravity_y", c.gravityY) + real("rate", 1000) +
                  real("life", 5) + "<key>max_particles</key><integer>1</integer>"));
        // The first step only creates the particle, so 61 frames give 60 moves and an age of 1.
        // Gravity -60 changes the speed by -1 a step before the move, so the fall is (1 + 2 + ...
        // + 60) / 60 = 30.5, not the 30 of the exact formula.
        run(*system, 61);
        ASSERT_EQ(system->particles().size(), 1u);
        const engine::Particle& p = system->particles()[0];
        EXPECT_NEAR(p.position.x, c.after.x, 0.01f);
        EXPECT_NEAR(p.position.y, c.after.y, 0.01f);
        EXPECT_NEAR(p.age, 1.0f, 1e-4f);
    }
}

TEST_F(ParticleTest, SizeSpinAndColourMoveFromBirthToDeath) {
    auto system = systemFrom(
        "fade.plist",
        plist(real("size_start", 10) + real("size_end", 30) + real("spin_end", 90) +
              real("color_start_r", 1) + real("color_end_r", 0) + real("color_end_a", 0) +
              real("life", 1) + real("rate", 1000) + "<key>max_particles</key><integer>1</integer>"));
    // One frame for the birth and 30 of ageing give half of the 1 s life. Halfway, size is 10 + 20
    // * 0.5 = 20, spin is 45, and red and alpha are 0.5.
    run(*system, 31);
    const engine::Particle& p = system->particles().at(0);
    EXPECT_NEAR(p.progress(), 0.5f, 1e-4f);
    EXPECT_NEAR(p.size(), 20.0f, 1e-3f);
    EXPECT_NEAR(p.spin(), 45.0f, 1e-3f);
    EXPECT_NEAR(p.color(0), 0.5f, 1e-4f);
    EXPECT_NEAR(p.color(3), 0.5f, 1e-4f);

    // Leaves out size_end, whose default -1 must be taken as a marker and not as a size to shrink
    // towards.
    auto same = systemFrom("same.plist", plist(real("size_start", 12) + real("life", 1)));
    run(*same, 10);
    EXPECT_FLOAT_EQ(same->particles().at(0).size(), 12.0f) << "size_end -1 keeps the start size";
}

TEST_F(ParticleTest, VariancesStayWithinTheirRanges) {
    // 600 per second is 10 births a frame, and the 41 frames run here create at most 410, below
    // the limit of 500, so each frame brings fresh samples. The green variance of 3 is wider than
    // 0..1 on purpose, to force clamping.
    auto system = systemFrom("spread.plist",
                             plist(real("spread_x", 5) + real("spread_y", 2) + real("life", 1) +
                                   real("life_var", 0.5f) + real("size_start", 10) +
                                   real("size_start_var", 4) + real("color_start_var_g", 3) +
                                   real("speed", 0) + real("rate", 600) +
                                   "<key>max_particles</key><integer>500</integer>"));
    run(*system, 1);
    ASSERT_EQ(system->particles().size(), 10u);
    // Both start where any useful draw replaces them. Sizes must reach below 8 and above 12 within
    // 6..14, which a variance that is ignored could not do.
    float lowest = 10.0f, highest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        run(*system, 1);
        for (const engine::Particle& p : system->particles()) {
            // Age is 0 in the frame of birth and at least one whole frame afterwards, so half a
            // frame separates the two. Older particles were already checked when they were born.
            if (p.age > kFrame * 0.5f) continue;  // just born
            EXPECT_LE(std::fabs(p.position.x), 5.0f);
            EXPECT_LE(std::fabs(p.position.y), 2.0f);
            EXPECT_GE(p.life, 0.5f);
            EXPECT_LE(p.life, 1.5f);
            EXPECT_GE(p.sizeStart, 6.0f);
            EXPECT_LE(p.sizeStart, 14.0f);
            EXPECT_GE(p.colorStart[1], 0.0f) << "colours stay within 0..1";
            EXPECT_LE(p.colorStart[1], 1.0f);
            lowest = std::min(lowest, p.sizeStart);
            highest = std::max(highest, p.sizeStart);
        }
    }
    EXPECT_LT(lowest, 8.0f) << "the variance is really used";
    EXPECT_GT(highest, 12.0f);
}

TEST_F(ParticleTest, TwoSystemsFromTheSameFileRunIdentically) {
    const std::string text =
        plist(real("life", 1) + real("life_var", 0.5f) + real("direction_var", 180) +
              real("speed_var", 50) + real("spread_x", 20) + real("size_start_var", 5) +
              real("spin_end_var", 90) + real("color_start_var_r", 0.5f) + real("gravity_y", -30));
    auto a = systemFrom("same-file.plist", text);
    auto b = ParticleSystem::create("same-file.plist");
    // The same text under another name: any difference from the first system comes from the name,
    // not from the settings.
    auto other = systemFrom("other-name.plist", text);
    // 200 frames are 3.3 s, more than twice the longest life of 1.5 s, so the comparison also
    // covers particles born into places freed by deaths.
    for (int i = 0; i < 200; ++i) {
        a->update(kFrame);
        b->update(kFrame);
        other->update(kFrame);
    }
    ASSERT_EQ(a->particles().size(), b->particles().size());
    ASSERT_GT(a->particles().size(), 10u);
    bool differs = false;
    for (std::size_t i = 0; i < a->particles().size(); ++i) {
        const engine::Particle& p = a->particles()[i];
        const engine::Particle& q = b->particles()[i];
        // Exact comparison, not a tolerance: both systems draw the same random sequence and do the
        // same arithmetic in the same order.
        EXPECT_EQ(p.position, q.position);
        EXPECT_EQ(p.velocity, q.velocity);
        EXPECT_EQ(p.age, q.age);
        EXPECT_EQ(p.life, q.life);
        EXPECT_EQ(p.size(), q.size());
        EXPECT_EQ(p.spin(), q.spin());
        EXPECT_EQ(p.color(0), q.color(0));
        // The other system has different lifetimes and may hold fewer particles, so the index is
        // checked first. One differing position is enough.
        if (i < other->particles().size()) differs = differs || !(other->particles()[i].position == p.position);
    }
    EXPECT_TRUE(differs) << "another file name seeds another sequence";
}

TEST_F(ParticleTest, StepsThatAreNotPositiveChangeNothing) {
    auto system = systemFrom("still.plist", plist(real("rate", 60)));
    run(*system, 10);
    const std::size_t alive = system->particles().size();
    const float age = system->particles().at(0).age;
    // Infinity is positive but must be ignored as well. A NaN or infinite step let through would
    // spoil ages and positions for good.
    for (const float dt : {0.0f, -1.0f, NAN, INFINITY}) system->update(dt);
    EXPECT_EQ(system->particles().size(), alive);
    EXPECT_EQ(system->particles().at(0).age, age);
}

// Keeps the arguments of the last drawParticles call and ignores the other drawing calls. It
// stores a plain pointer and does not own the system, so the system must outlive any use of drawn.
class RecordingSink : public engine::RenderSink {
public:
    void drawPicture(const std::string&, engine::Size, const engine::Affine&, bool, float,
                     bool) override {}
    void drawLabel(const engine::Label&, const engine::Affine&, float) override {}
    void drawParticles(const ParticleSystem& system, const engine::Affine& world,
                       float opacity) override {
        drawn = &system;
        tx = world.tx;
        // The parameter hides the member of the same name, so this-> is needed to store the value.
        this->opacity = opacity;
    }
    void drawBlackOverlay(float) override {}

    const ParticleSystem* drawn = nullptr;
    float tx = 0.0f;
    float opacity = 0.0f;
};

TEST_F(ParticleTest, DrawHandsTheSystemToTheSink) {
    auto system = systemFrom("draw.plist", plist(""));
    run(*system, 5);
    RecordingSink sink;
    // A translation puts 12 directly into tx, so one field is enough to show that the transform
    // reached the sink; opacity must arrive unscaled.
    system->draw(sink, engine::Affine::translation(12.0f, 0.0f), 0.75f);
    EXPECT_EQ(sink.drawn, system.get());
    EXPECT_EQ(sink.tx, 12.0f);
    EXPECT_EQ(sink.opacity, 0.75f);
}

}  // namespace
