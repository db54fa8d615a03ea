#pragma once
// Test double of the message-box service: installed while it lives, records every box in
// order as the caller asked for it (kind, title, text, buttons) and answers questions from a
// script (No once the script runs out).
#include "data/Messages.h"

#include <deque>
#include <functional>
#include <vector>

class FakeMessages : public Messages {
public:
    FakeMessages();
    ~FakeMessages() override;
    FakeMessages(const FakeMessages &) = delete;
    FakeMessages &operator=(const FakeMessages &) = delete;

    std::vector<Messages::Shown> shown;   // every box, in order
    bool ranDry = false;                  // a question found no scripted answer (and got No)

    void answer(bool yes) { answers_.push_back(yes); }   // queue the answer to the next question
    std::size_t pendingAnswers() const { return answers_.size(); }
    void onShown(std::function<void()> hook) { hook_ = std::move(hook); }   // runs after each box is recorded

    bool show(const Shown &box) override;

private:
    std::deque<bool> answers_;
    std::function<void()> hook_;
    Messages *previous_;
};
