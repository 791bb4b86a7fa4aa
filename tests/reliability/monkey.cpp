/*
 * Plays the game in a headless engine with seeded random input and stops at the first broken rule.
 * Each turn reads the running screen, collects points worth touching on it, sends one random
 * event, then takes the new trace events and compares them with the game's globals, the store and
 * the live nodes. When the game ends itself, a fresh engine and app start on the same data
 * directory, and progress is expected to carry over. Counts and the first failure gather in one
 * report, which can be printed as text.
 */
#include "tests/reliability/monkey.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "album/album_screen.h"
#include "app/album.h"
#include "app/globals.h"
#include "app/layout_tables.h"
#include "engine/director.h"
#include "engine/headless/headless_engine.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/sprite.h"
#include "game/game_app.h"
#include "levelmap/level_screen.h"
#include "menu/main_screen.h"
#include "play/play_area.h"
#include "puzzle/puzzle_view.h"

namespace reliability {

namespace {

using engine::Node;
using engine::Vec2;
using engine::headless::HeadlessEngine;

// A find is counted when the trace shows this file played as an effect, so it must match the name
// the game plays.
constexpr const char* kFindSound = "ObjectTap.mp3";
constexpr int kHighestLevel = layout::kLevelCount;
constexpr int kPageCount = layout::kPageCount;
// Size of the position array in fingers(), which draws 2 + below(3), so 2, 3 or 4 fingers.
constexpr int kFingers = 4;
// Far more than any screen keeps running at once: more means something piles up.
constexpr int kMaxPendingCallsAndActions = 2000;

// Deterministic on every platform: raw 64-bit draws turned into ranges by hand.
class Dice {
public:
    // The seed is mixed first: splitmix64 streams of neighbouring states are the same
    // stream shifted by one draw.
    explicit Dice(std::uint64_t seed) : state_(mix(seed ^ 0x2545F4914F6CDD1Dull)) {}
    // The state moves by a fixed odd step and the mix is applied only to the returned value, so
    // the state itself runs through all 2^64 values before repeating.
    std::uint64_t next() { return mix(state_ += 0x9E3779B97F4A7C15ull); }
    // 0 .. n-1
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // [lo, hi)
    float between(float lo, float hi) {
        // Dropping 11 bits leaves 53, which a double holds exactly; times 2^-53 the largest
        // becomes 1 - 2^-53, so unit stays below 1.
        const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
        return lo + static_cast<float>(unit * static_cast<double>(hi - lo));
    }
    // below(100) gives 0 to 99, so chance(0) is never true and chance(100) always is. One draw is
    // used either way.
    bool chance(int percent) { return below(100) < percent; }

private:
    // Static, so the constructor can call it before state_ has a value. Each step can be undone,
    // so different inputs give different outputs and no two seeds start from the same state.
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

// Where a node is drawn now, on the canvas: the centre of its box in its parent's space.
Vec2 canvasCentre(const Node* node) {
    // The box is in the parent's space, so it is the parent, not the node, that converts the
    // point. A root node has no parent and its centre is used as it is.
    const engine::Rect box = node->boundingBox();
    const Vec2 centre{box.midX(), box.y + box.height * 0.5f};
    return node->parent() ? node->parent()->convertToWorldSpace(centre) : centre;
}

// Every ancestor counts: a visible button in a hidden layer, or in one scaled to exactly 0, is not
// shown. Opacity is not looked at.
bool shown(const Node* node) {
    for (const Node* n = node; n; n = n->parent())
        if (!n->isVisible() || n->scaleX() == 0.0f || n->scaleY() == 0.0f) return false;
    return true;
}

// Adds to both totals and does not reset them, so the caller starts them at 0. The node passed in
// is counted too.
void gatherTree(const Node& node, long& nodes, long& callsAndActions) {
    ++nodes;
    callsAndActions += node.numberOfRunningActions() + node.numberOfScheduledCalls();
    for (const auto& child : node.children()) gatherTree(*child, nodes, callsAndActions);
}

// The points worth touching on the running screen, best first where order matters.
struct Targets {
    // aim() picks from here for 80 rolls in 100, and from `other` for 8.
    std::vector<Vec2> main;   // what moves play on
    std::vector<Vec2> other;  // other buttons of the screen
    // Puzzle pieces: from a loose piece to its home place.
    std::vector<std::pair<Vec2, Vec2>> drags;
};

// Null is accepted and skipped, so callers can pass sprites a screen may not have made.
void addIfShown(std::vector<Vec2>& out, const Node* node) {
    if (node && shown(node)) out.push_back(canvasCentre(node));
}

// While the popup is open only its own buttons are offered. The exit button joins in 4% of the
// turns, and is then one of two equal choices in `main` if both are shown.
Targets mainScreenTargets(MainScreen& s, Dice& dice) {
    Targets t;
    if (s.isPopupOpen()) {
        addIfShown(t.main, s.keepPlayingButton);
        // Quitting ends the process; the monkey then starts the game again.
        if (dice.chance(4)) addIfShown(t.main, s.exitButton);
        return t;
    }
    addIfShown(t.main, s.playButton);
    addIfShown(t.other, s.soundButton);
    addIfShown(t.other, s.shareButton);
    addIfShown(t.other, s.rateButton);
    // The album is a side trip: often enough to be visited, not so often that no
    // level gets played.
    if (dice.chance(20)) addIfShown(t.main, s.albumButton);
    return t;
}

// Stickers, silhouettes and the arrows; a swipe across the page now and then.
Targets albumTargets(AlbumScreen& s, Dice& dice) {
    Targets t;
    for (int i = 1; i <= album_layout::kMostThings; ++i) addIfShown(t.main, s.thingSprite(i));
    addIfShown(t.main, s.nextArrow());
    addIfShown(t.main, s.prevArrow());
    if (dice.chance(15)) addIfShown(t.other, s.homeButton());
    // The sign sets the direction: 320 swipes from x 352 to 672, and -320 from 672 back to 352.
    const float across = dice.chance(50) ? 320.0f : -320.0f;
    t.drags.emplace_back(Vec2{512.0f - across / 2, 380.0f}, Vec2{512.0f + across / 2, 380.0f});
    return t;
}

Targets levelScreenTargets(LevelScreen& s, Dice& dice) {
    Targets t;
    // A map layer at scale 0 is taken to mean that the level buttons are showing instead of the
    // map.
    if (s.mapLayer->scale() != 0.0f) {
        // The range test comes first because whichMapSelect is used as an array index here.
        // check() reports a value outside the range after the event.
        if (whichMapSelect >= 1 && whichMapSelect <= kPageCount) addIfShown(t.main, s.mapPicture[whichMapSelect]);
        addIfShown(t.other, s.nextArrow);
        addIfShown(t.other, s.prevArrow);
    } else {
        // The highest open level moves the game on; any open one is a fair pick too.
        std::vector<Vec2> open;
        // Counting down puts the highest open level at the front of the list, which the 70% pick
        // below relies on.
        for (int i = kHighestLevel; i >= 1; --i) {
            const engine::Sprite* button = s.levelButton[i];
            if (button && shown(button) && button->opacity() == LevelScreen::kActiveOpacity)
                open.push_back(canvasCentre(button));
        }
        // Just one level is offered a turn. The other 30% draws from the whole list, the front
        // included: with 4 open levels the highest gets 70 + 30/4 = 77.5%.
        if (!open.empty()) t.main.push_back(dice.chance(70) ? open.front() : open[dice.below(static_cast<int>(open.size()))]);
    }
    addIfShown(t.other, s.homeButton);
    return t;
}

// Pausing and leaving a level are tried now and then, not so often that no level is
// ever finished.
Targets playTargets(PlayArea& s, Dice& dice) {
    Targets t;
    if (s.isPopupOpen()) {
        addIfShown(t.main, s.popups().playButton());
        if (dice.chance(25)) {
            addIfShown(t.other, s.popups().menuButton());
            addIfShown(t.other, s.popups().replayButton());
        }
        return t;
    }
    // Things are numbered from 1, and the second bound keeps the index inside the array whatever
    // objectCount() returns. Found things are left out, so aimed taps go to what is still to be
    // found.
    for (int i = 1; i <= s.objectCount() && i < kObjectArraySize; ++i) {
        if (!s.finder().isFound(i)) addIfShown(t.main, s.finder().object(i));
    }
    if (dice.chance(30)) addIfShown(t.other, s.pauseButton());
    addIfShown(t.other, s.hints().button());
    return t;
}

// No dice needed: the popup's buttons have equal chances, and otherwise the loose pieces are both
// drag starts and tap points.
Targets puzzleTargets(PuzzleView& s) {
    Targets t;
    if (s.isPopupOpen()) {
        addIfShown(t.main, s.menuButton);
        addIfShown(t.main, s.homeButton);
        addIfShown(t.main, s.replayButton);
        return t;
    }
    for (int i = 1; i <= s.pieceCount && i < PuzzleView::kSpriteSlots; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const engine::Sprite* loose = s.itemSprite[k];
        const engine::Sprite* home = s.partSprite[k];
        // Only the loose piece has to be shown. Its home just gives the end point, so a hidden
        // home still counts.
        if (loose && home && shown(loose)) t.drags.emplace_back(canvasCentre(loose), canvasCentre(home));
    }
    for (const auto& d : t.drags) t.main.push_back(d.first);
    return t;
}

// Owns one engine and one app at a time. The report, the dice and the last seen progress outlive
// restarts, so progress is compared across them.
class Monkey {
public:
    explicit Monkey(const MonkeyOptions& options) : options_(options), dice_(options.seed) {
        report_.seed = options.seed;
    }

    MonkeyReport run() {
        // Being set is enough, even to an empty value.
        const bool trace = std::getenv("HO_MONKEY_TRACE") != nullptr;
        // A failure here, such as stored progress that does not match, leaves the loop below with
        // no turns.
        start();
        for (long n = 0; n < options_.events && report_.violation.empty(); ++n) {
            // Read before the event, since the event may switch screens; counts and the trace
            // output name the screen it was sent to.
            const std::string screen = engine_->runningSceneName();
            ++report_.eventsPerScreen[screen.empty() ? "launch" : screen];
            ++report_.events;
            // Nothing done in the album changes what is stored.
            const bool inAlbum = screen == "AlbumScreen";
            const std::vector<int> before = inAlbum ? storedProgress() : std::vector<int>{};
            act(screen);
            if (inAlbum && storedProgress() != before) fail("an event in the album changed the stored progress");
            if (trace) std::fprintf(stderr, "%ld %s: %s\n", n, screen.c_str(), lastAction_);
            if (options_.afterEvent) options_.afterEvent(n);
            // Must come before check(), which compares Score with the finds counted here. The
            // afterEvent hook has already run, so its effects are checked in the same turn.
            readTrace();
            check();
            // The game is started again only while no rule is broken, so a failure on the last
            // turn of a process still ends the run.
            if (report_.violation.empty() && engine_->ended()) restart();
        }
        stop();
        return report_;
    }

private:
    void start() {
        // A restart happens inside one real process, where globals would otherwise keep the values
        // of the game that just ended.
        resetGlobals();
        engine::headless::HeadlessOptions h;
        h.assetsRoot = options_.assetsRoot;
        h.dataDir = options_.dataDir;
        // Each restart gets its own engine seed: with seed 7 the first start uses 7000 and the
        // third 7002.
        h.seed = options_.seed * 1000 + static_cast<std::uint64_t>(report_.restarts);
        engine_ = std::make_unique<HeadlessEngine>(h);
        app_ = std::make_unique<GameApp>();
        engine_->launch(*app_);
        findsThisProcess_ = 0;
        backgrounded_ = false;
        // Forgotten because the old scene is gone, and a new one could be given the same address
        // and be taken for it.
        checkedScene_ = nullptr;
        // On the first start lastCompleteLevel_ is 0, so the data directory must hold no completed
        // level. Later this proves that progress reached the store and was read back.
        const int stored = engine::store().getInteger(kCompleteLevelKey);
        if (stored != lastCompleteLevel_)
            fail("the new process reads CompleteLevel " + std::to_string(stored) + ", the last one left " +
                 std::to_string(lastCompleteLevel_));
    }

    // The app goes before the engine it was launched on, the reverse of the order in start().
    void stop() {
        app_.reset();
        engine_.reset();
    }

    void restart() {
        stop();
        // Raised before start(), which builds the engine's seed from it.
        ++report_.restarts;
        start();
    }

    // --- events ---------------------------------------------------------------------

    Targets targetsFor(const std::string& screen) {
        (void)screen;
        // The layer's type decides, not the screen name. If none of the five fits, the targets
        // stay empty and aim() falls back to anywhere().
        if (auto* s = engine_->layerAs<MainScreen>()) return mainScreenTargets(*s, dice_);
        if (auto* s = engine_->layerAs<LevelScreen>()) return levelScreenTargets(*s, dice_);
        if (auto* s = engine_->layerAs<PlayArea>()) return playTargets(*s, dice_);
        if (auto* s = engine_->layerAs<PuzzleView>()) return puzzleTargets(*s);
        if (auto* s = engine_->layerAs<AlbumScreen>()) return albumTargets(*s, dice_);
        return {};
    }

    // 0 to 1024 by 0 to 768, widened by 20 on each side. Braces evaluate left to right, so x takes
    // the first draw; as plain function arguments the order would be up to the compiler and a seed
    // could play differently.
    Vec2 anywhere() { return {dice_.between(-20.0f, 1044.0f), dice_.between(-20.0f, 788.0f)}; }

    Vec2 jitter(Vec2 p, float by) { return {p.x + dice_.between(-by, by), p.y + dice_.between(-by, by)}; }

    // A point on the screen's buttons or pieces most of the time, else anywhere.
    Vec2 aim(const Targets& t) {
        // 80% main, 8% other, 12% anywhere. With no main points the rolls below 80 fall through to
        // the second test, giving `other` 88%; with neither list, every roll ends in anywhere().
        const int roll = dice_.below(100);
        if (roll < 80 && !t.main.empty()) return jitter(t.main[static_cast<std::size_t>(dice_.below(static_cast<int>(t.main.size())))], 6.0f);
        if (roll < 88 && !t.other.empty()) return jitter(t.other[static_cast<std::size_t>(dice_.below(static_cast<int>(t.other.size())))], 6.0f);
        return anywhere();
    }

    // All values travel as doubles, so formats must use %f forms, and whole numbers are written
    // with %.0f. Text longer than lastAction_ is cut off, not overrun.
    void note(const char* format, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0) {
        std::snprintf(lastAction_, sizeof lastAction_, format, a, b, c, d, e);
    }

    // One roll picks the event: 45% aimed tap, 10% tap anywhere, 12% drag, 6% several fingers, 3%
    // cancelled touch, 2% back, 1% another key, 1% background, 14% a few frames, 6% a longer wait.
    void act(const std::string& screen) {
        HeadlessEngine& e = *engine_;
        // In the background no touch or key is sent: the game is brought back three times in four,
        // else time passes.
        if (backgrounded_) {
            if (dice_.chance(75)) {
                note("foreground");
                e.foreground();
                backgrounded_ = false;
            } else {
                const float s = dice_.between(0.0f, 3.0f);
                note("wait %.3f (in the background)", s);
                e.wait(s);
            }
            return;
        }
        // Building the targets draws from the same dice, so adding or removing a draw in one of
        // those functions changes every later event of a seed.
        const Targets t = targetsFor(screen);
        const int roll = dice_.below(100);
        if (roll < 45) {
            const Vec2 p = aim(t);
            note("tap %.1f %.1f", p.x, p.y);
            e.tap(p);
        } else if (roll < 55) {
            const Vec2 p = anywhere();
            note("tap %.1f %.1f (anywhere)", p.x, p.y);
            e.tap(p);
        } else if (roll < 67) {
            drag(t);
        } else if (roll < 73) {
            fingers(t);
        } else if (roll < 76) {
            const Vec2 p = aim(t);
            // May be 0, so a touch can be cancelled with no frame between down and cancel.
            const int frames = dice_.below(20);
            note("down %.1f %.1f, %.0f frames, cancel", p.x, p.y, frames);
            e.down(p);
            e.frames(frames);
            e.cancel();
        } else if (roll < 78) {
            // Back leaves play and the puzzle at once; rarer there, so levels get finished.
            const bool deep = screen == "PlayArea" || screen == "PuzzleView";
            // In play and the puzzle this makes back 2% of 10%, or about 1 event in 500. The other
            // rolls run one frame.
            if (!deep || dice_.chance(10)) {
                note("key back");
                e.keyBack();
            } else {
                note("frames 1");
                e.frames(1);
            }
        } else if (roll < 79) {
            note("key other");
            e.key(engine::KeyCode::KeyCode_Other);
        } else if (roll < 80) {
            note("background");
            e.background();
            backgrounded_ = true;
        } else if (roll < 94) {
            const int frames = 1 + dice_.below(8);
            note("frames %.0f", frames);
            e.frames(frames);
        } else {
            const float s = dice_.between(0.1f, 2.5f);
            note("wait %.3f", s);
            e.wait(s);
        }
    }

    void drag(const Targets& t) {
        const float seconds = dice_.between(0.05f, 0.6f);
        // Without pieces or swipes to drag, and in one case in five with them, the drag goes
        // between freely chosen points.
        if (!t.drags.empty() && dice_.chance(80)) {
            const auto& [from, to] = t.drags[static_cast<std::size_t>(dice_.below(static_cast<int>(t.drags.size())))];
            // Close enough to snap most of the time; sometimes just outside.
            const Vec2 end = jitter(to, dice_.chance(80) ? 30.0f : 90.0f);
            note("drag %.1f %.1f %.1f %.1f %.3f", from.x, from.y, end.x, end.y, seconds);
            engine_->drag(from, end, seconds);
            return;
        }
        const Vec2 from = aim(t);
        const Vec2 to = dice_.chance(50) ? aim(t) : anywhere();
        note("drag %.1f %.1f %.1f %.1f %.3f", from.x, from.y, to.x, to.y, seconds);
        engine_->drag(from, to, seconds);
    }

    // Two to four fingers down at once, moving, then lifted or cancelled in any order.
    void fingers(const Targets& t) {
        HeadlessEngine& e = *engine_;
        const int count = 2 + dice_.below(kFingers - 1);
        Vec2 at[kFingers];
        for (int id = 0; id < count; ++id) {
            // Remembered per finger, so that each one moves on from, and is lifted at, its own
            // last position.
            at[id] = aim(t);
            e.down(at[id], id);
            if (dice_.chance(50)) e.frames(1);
        }
        const int steps = dice_.below(10);
        for (int s = 0; s < steps; ++s) {
            const int id = dice_.below(count);
            at[id] = jitter(at[id], 40.0f);
            e.move(at[id], id);
            e.frames(1);
        }
        // A random start, then round in a circle: with 3 fingers and first 2, the order is 2, 0,
        // 1.
        const int first = dice_.below(count);
        for (int k = 0; k < count; ++k) {
            const int id = (first + k) % count;
            if (dice_.chance(20)) {
                e.cancel(id);
            } else {
                e.up(at[id], id);
            }
            if (dice_.chance(50)) e.frames(1);
        }
        note("%.0f fingers, %.0f moves, first lifted %.0f", count, steps, first);
    }

    // --- what happened ------------------------------------------------------------------

    void readTrace() {
        auto& trace = engine_->trace();
        for (const auto& ev : trace.events()) {
            if (ev.ev == "sound") {
                if (ev.text("op") == "effect" && ev.text("file") == kFindSound) {
                    ++findsThisProcess_;
                    ++report_.finds;
                }
            } else if (ev.ev == "store") {
                // The last key set is kept between calls, so a set in one event and its flush in a
                // later one still pair up.
                if (ev.text("op") == "set") lastStoreKey_ = ev.text("key");
                if (ev.text("op") == "flush" && lastStoreKey_ == kCompleteLevelKey) ++report_.puzzlesCompleted;
            } else if (ev.ev == "scene") {
                ++report_.screensEntered[ev.text("name")];
            } else if (ev.ev == "error") {
                // Errors are counted and the first text is kept, but they do not end the run.
                if (report_.errorEvents++ == 0) report_.firstError = ev.text("text");
            }
        }
        // Without this, events already counted would be counted again next turn and Score would no
        // longer match.
        trace.clear();
    }

    // Stops at the first broken rule. The cheap comparisons of globals and the store come before
    // the album and the walk over the node tree.
    void check() {
        if (Score != findsThisProcess_)
            return fail("Score is " + std::to_string(Score) + " after " + std::to_string(findsThisProcess_) +
                        " finds in the trace");
        const int stored = engine::store().getInteger(kCompleteLevelKey);
        if (stored < lastCompleteLevel_)
            return fail("CompleteLevel went down from " + std::to_string(lastCompleteLevel_) + " to " +
                        std::to_string(stored));
        if (stored < 0 || stored > kHighestLevel) return fail("CompleteLevel is " + std::to_string(stored));
        // Set only after the value has passed, so it is the lowest CompleteLevel allowed from now
        // on, also after a restart.
        lastCompleteLevel_ = stored;
        if (stored > report_.highestCompleteLevel) report_.highestCompleteLevel = stored;
        // WhichLevel is checked before checkAlbum(), which uses it to look up stickers.
        if (WhichLevel < 1 || WhichLevel > kHighestLevel) return fail("WhichLevel is " + std::to_string(WhichLevel));
        if (whichMapSelect < 1 || whichMapSelect > kPageCount)
            return fail("whichMapSelect is " + std::to_string(whichMapSelect));
        if (!checkAlbum()) return;
        checkNothingSurvives();
    }

    // CompleteLevel first, then one value for each album level in order, so two snapshots compare
    // with a plain !=.
    std::vector<int> storedProgress() {
        std::vector<int> values{engine::store().getInteger(kCompleteLevelKey)};
        for (int level = 1; level <= kAlbumLevels; ++level) values.push_back(engine::store().getInteger(albumKey(level)));
        return values;
    }

    // The album only grows, never holds a thing a level does not have, and keeps every
    // find of the level being played at once.
    bool checkAlbum() {
        for (int level = 1; level <= kAlbumLevels; ++level) {
            const int stored = engine::store().getInteger(albumKey(level));
            const auto bits = static_cast<unsigned>(collectedStickers(level));
            // A stored value that is not 0 but yields no stickers was refused as a set; 0 itself
            // is just an empty album.
            if (stored != 0 && bits == 0u) {
                fail(albumKey(level) + " holds " + std::to_string(stored) + ", not a set of its things");
                return false;
            }
            auto& last = lastAlbum_[static_cast<std::size_t>(level)];
            // Finds bits that were set before and are not now: 0111 followed by 0101 leaves 0010,
            // one lost sticker. New bits pass.
            if ((last & ~bits) != 0u) {
                fail(albumKey(level) + " lost stickers: " + std::to_string(last) + " became " + std::to_string(bits));
                return false;
            }
            last = bits;
        }
        // Only while the play layer is up, since the found flags belong to it. The reverse is not
        // required: the album may hold things not yet found in this round.
        if (auto* play = engine_->layerAs<PlayArea>()) {
            for (int i = 1; i <= play->objectCount() && i < kObjectArraySize; ++i)
                if (play->finder().isFound(i) && !hasSticker(WhichLevel, i)) {
                    fail("thing " + std::to_string(i) + " of level " + std::to_string(WhichLevel) +
                         " was found but is not in the album");
                    return false;
                }
        }
        return true;
    }

    // Once a switch is over (no fade, nothing queued), every live node is in the running
    // scene and every pending call or action belongs to one of its nodes.
    void checkNothingSurvives() {
        engine::Director& d = engine::director();
        engine::Scene* scene = d.runningScene();
        // During a switch nodes of another scene may rightly be alive, so the check is put off to
        // a later event, not failed.
        if (!scene || d.isInFade() || d.hasPendingScene() || d.hasOverlay()) return;
        long nodes = 0;
        long callsAndActions = 0;
        gatherTree(*scene, nodes, callsAndActions);
        // Counts all live nodes, attached or not, so a node kept alive outside the running scene
        // makes the two numbers differ.
        const long live = Node::liveCount();
        if (live != nodes)
            return fail(std::to_string(live) + " live nodes, " + std::to_string(nodes) + " in the running scene " +
                        engine_->runningSceneName());
        const int pending = d.pendingCallsAndActions();
        if (pending != callsAndActions)
            return fail(std::to_string(pending) + " pending calls and actions, " + std::to_string(callsAndActions) +
                        " held by the running scene's nodes");
        // Catches what the comparison above cannot: calls piling up on the scene's own nodes,
        // where both totals grow together.
        if (pending > kMaxPendingCallsAndActions)
            return fail(std::to_string(pending) + " pending calls and actions pile up in " +
                        engine_->runningSceneName());
        // The checks above run after every event, but a scene is counted once while it stays the
        // last one checked.
        if (scene != checkedScene_) {
            checkedScene_ = scene;
            ++report_.leakChecks;
        }
    }

    void fail(const std::string& what) {
        // The first failure is kept, since later ones may only follow from it. A non-empty
        // violation is also what ends the loop in run().
        if (!report_.violation.empty()) return;
        std::ostringstream out;
        // run() counts an event before sending it, so the first is event 1 here but 0 in the trace
        // output and in afterEvent. A failure in the first start() says event 0.
        out << "seed " << options_.seed << ", event " << report_.events << " (" << lastAction_ << ", screen "
            << (engine_ ? engine_->runningSceneName() : std::string("none")) << "): " << what;
        report_.violation = out.str();
    }

    MonkeyOptions options_;
    Dice dice_;
    MonkeyReport report_;
    // Declared before app_, so that if stop() is not reached the app is still destroyed first.
    std::unique_ptr<HeadlessEngine> engine_;
    std::unique_ptr<GameApp> app_;
    long findsThisProcess_ = 0;
    int lastCompleteLevel_ = 0;
    // Indexed by level from 1, so slot 0 is unused. Kept across restarts, so a new process may not
    // lose stickers either.
    std::array<unsigned, kAlbumLevels + 1> lastAlbum_{};
    std::string lastStoreKey_;
    bool backgrounded_ = false;
    // Only compared, never followed, so it may outlive its scene.
    const engine::Scene* checkedScene_ = nullptr;
    // The starting text is what a failure shows before any event has been sent.
    char lastAction_[160] = "launch";
};

}  // namespace

MonkeyReport runMonkey(const MonkeyOptions& options) { return Monkey(options).run(); }

// Gives several lines ending in a newline. The last says whether every rule held or quotes the
// violation, whose text carries the seed and event.
std::string describe(const MonkeyReport& r) {
    std::ostringstream out;
    out << "seed " << r.seed << ": " << r.events << " events";
    for (const auto& [screen, n] : r.eventsPerScreen) out << ", " << screen << " " << n;
    out << "\n  screens entered:";
    for (const auto& [screen, n] : r.screensEntered) out << " " << screen << " " << n;
    out << "\n  finds " << r.finds << ", progress flushes " << r.puzzlesCompleted << ", highest CompleteLevel "
        << r.highestCompleteLevel << ", restarts " << r.restarts << ", scene switches checked " << r.leakChecks
        << ", error events " << r.errorEvents;
    if (!r.firstError.empty()) out << " (first: " << r.firstError << ")";
    out << "\n  " << (r.violation.empty() ? std::string("every invariant held") : "INVARIANT BROKEN: " + r.violation)
        << "\n";
    return out.str();
}

}  // namespace reliability
