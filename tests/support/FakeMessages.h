#pragma once
// Test double of the message-box service: installed while it lives, records every box in
// order and answers questions from a script (No once the script runs out).
#include "app/Messages.h"

#include <deque>
#include <functional>
#include <vector>

class FakeMessages : public Messages {
public:
    FakeMessages();
    ~FakeMessages() override;
    FakeMessages(const FakeMessages &) = delete;
    FakeMessages &operator=(const FakeMessages &) = delete;

    std::vector<Messages::Shown> shown;   // every box, in order; buttons "OK" or "Sí", "No"
    bool ranDry = false;                  // a question found no scripted answer (and got No)

    void answer(bool yes) { answers_.push_back(yes); }   // queue the answer to the next question
    std::size_t pendingAnswers() const { return answers_.size(); }
    void onShown(std::function<void()> hook) { hook_ = std::move(hook); }   // runs after each box is recorded

    void notice(const QString &title, const QString &text) override;
    bool question(const QString &title, const QString &text) override;
    void error(const QString &title, const QString &text) override;

private:
    void record(Kind kind, const QString &title, const QString &text, QStringList buttons);

    std::deque<bool> answers_;
    std::function<void()> hook_;
    Messages *previous_;
};
