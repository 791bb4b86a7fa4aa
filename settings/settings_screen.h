#pragma once
// The grown-ups' page, reached from the menu's corner button through the parental
// gate: the clock (two minutes or no limit), spoken names on or off, music and sound
// levels 0..10, the language, resetting progress (after a second question) and an
// about view for parents (what the game is, that it sends nothing, its licences), with
// the content's full credits a tap away. Every choice is stored at
// once; Back and the back key return to the menu.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class SettingsScreen : public engine::Layer {
public:
    static constexpr float kBackFadeSeconds = 0.5f;
    static constexpr int kCreditLinesPerPage = 11;

    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<SettingsScreen> create();

    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    // A pill button: a stretched picture with its word on it.
    struct Button {
        engine::Sprite* sprite = nullptr;
        engine::Label* label = nullptr;
        engine::Vec2 restScale{1.0f, 1.0f};  // its scale when not pressed
    };

    Button countdownButton, relaxedButton;
    Button namesOnButton, namesOffButton;
    Button musicDownButton, musicUpButton, effectsDownButton, effectsUpButton;
    Button languagePrevButton, languageNextButton;
    Button resetButton, aboutButton, backButton;
    engine::Label* musicValue = nullptr;
    engine::Label* effectsValue = nullptr;
    engine::Label* languageValue = nullptr;
    engine::Label* notice = nullptr;

    // The second question before a reset, and the about view: closed at scale 0.
    engine::Layer* confirmLayer = nullptr;
    Button confirmYesButton, confirmNoButton;
    // The about view tells parents what the game is, what it sends and shows and its
    // licences; its Credits button opens the full credits over it.
    engine::Layer* aboutLayer = nullptr;
    Button creditsButton, aboutBackButton;
    std::vector<engine::Label*> aboutText;
    engine::Layer* creditsLayer = nullptr;
    Button creditsBackButton, creditsPrevButton, creditsNextButton;
    std::vector<engine::Label*> creditLines;
    int creditsPage = 0;

    // Credit lines (res/CREDITS wrapped to the page), for the about view.
    std::vector<std::string> credits;

private:
    Button addButton(engine::Node& parent, const std::string& word, engine::Vec2 at, engine::Size size);
    engine::Label* addText(engine::Node& parent, const std::string& words, engine::Vec2 at, float size,
                           engine::Vec2 anchor = {0.5f, 0.5f});
    // A view over the page: its shade and panel, closed (at scale 0) until opened.
    engine::Layer* addView(const std::string& name, int z, float shade, engine::Size panelSize);
    bool buildConfirm();
    bool buildAbout();
    bool buildCredits();
    // Chosen options at full opacity, the others faded; the numbers and the language.
    void refresh();
    void showCreditsPage(int page);
    void stepLevel(const struct Setting& setting, int by);
    void stepLanguage(int by);
    void pressed(const Button& button);
    void leave();
};
