#pragma once
// A grown-up's task shown over the game before it shares or leaves for a web page: a
// random sum and three numbers to pick from, one of them right, with a close button.
// It takes every touch and key while it is up (it is a director overlay). Only the
// right answer goes on; a wrong answer, the close button and the back key just close it.

#include <array>
#include <functional>
#include <memory>

#include "engine/input.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/sprite.h"

class ParentalGate : public engine::Layer {
public:
    static constexpr int kAnswerCount = 3;

    // The sum and the answers' order come from engine::random(). onRightAnswer runs
    // after the gate has closed on the right answer, never otherwise.
    static std::unique_ptr<ParentalGate> create(std::function<void()> onRightAnswer);
    ~ParentalGate() override;

    bool init() override;
    int firstNumber() const { return first_; }
    int secondNumber() const { return second_; }
    // The number on answer button i (0..2, left to right).
    int answerOn(int button) const;
    // Centres on the design canvas (tests tap them).
    engine::Vec2 answerButtonCentre(int button) const;
    engine::Vec2 closeButtonCentre() const;
    // Runs once when the gate goes away, whatever closed it.
    void setGoneHook(std::function<void()> hook) { gone_ = std::move(hook); }

    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

private:
    void chooseSum();
    void close(bool rightAnswer);

    std::function<void()> onRightAnswer_;
    std::function<void()> gone_;
    int first_ = 0;
    int second_ = 0;
    std::array<int, kAnswerCount> answers_{};
    std::array<engine::Sprite*, kAnswerCount> buttons_{};
    engine::Sprite* closeButton_ = nullptr;
    bool closed_ = false;
};
