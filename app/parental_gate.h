#pragma once
// A grown-up's task shown over the game before it shares, leaves for a web page or opens
// the grown-ups' page: four
// different digits written as words ("four, seven, two, nine") to be tapped in that
// order on a keypad of the ten digits, with a close button. A child who cannot read
// passes it by chance once in 5,040 tries at most, and every key is as likely as any
// other to be the right one. A wrong key dims the keypad for a few seconds, then a new
// code is asked. It takes every touch and key while it is up (it is a director
// overlay). Only the whole code goes on; the close button and the back key close it.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/sprite.h"

class ParentalGate : public engine::Layer {
public:
    static constexpr int kCodeLength = 4;
    static constexpr int kKeyCount = 10;
    // How long the keypad stays dimmed after a wrong key.
    static constexpr float kWrongPauseSeconds = 3.0f;

    // The code comes from engine::random(). onRightAnswer runs after the gate has
    // closed on the whole code, never otherwise.
    static std::unique_ptr<ParentalGate> create(std::function<void()> onRightAnswer);
    ~ParentalGate() override;

    bool init() override;
    // The digits to tap, in order.
    const std::array<int, kCodeLength>& code() const { return code_; }
    // The code as the grown-up reads it ("four, seven, two, nine").
    std::string codeInWords() const;
    // Digits of the code tapped so far.
    int digitsTapped() const { return tapped_; }
    // The keypad is dimmed after a wrong key; taps on it do nothing until it lights up.
    bool isWaiting() const { return waiting_; }
    // Centres on the design canvas (tests tap them).
    engine::Vec2 keyCentre(int digit) const;
    engine::Vec2 closeButtonCentre() const;
    // Runs once when the gate goes away, whatever closed it.
    void setGoneHook(std::function<void()> hook) { gone_ = std::move(hook); }

    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

private:
    void chooseCode();
    void showCode();
    void keyTapped(int digit);
    void close(bool rightAnswer);

    std::function<void()> onRightAnswer_;
    std::function<void()> gone_;
    std::array<int, kCodeLength> code_{};
    std::array<engine::Sprite*, kKeyCount> keys_{};
    engine::Label* words_ = nullptr;
    engine::Label* progress_ = nullptr;
    engine::Sprite* closeButton_ = nullptr;
    int tapped_ = 0;
    bool waiting_ = false;
    bool closed_ = false;
};
