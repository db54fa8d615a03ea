/*
 * Replaces the message service while alive, recording each box and answering Yes/No questions from
 * a queue.
 */
#include "tests/support/FakeMessages.h"

FakeMessages::FakeMessages() : previous_(&Messages::instance()) { Messages::install(this); }

FakeMessages::~FakeMessages()
{
    // Restores the previous service only when no other double has replaced this one meanwhile.
    if (&Messages::instance() == this)
        Messages::install(previous_);
}

bool FakeMessages::show(const Shown &box)
{
    bool yes = true;
    // Only Yes/No boxes use an answer; any other box returns true, and an empty queue gives No and
    // sets ranDry.
    if (box.buttons == Buttons::YesNo) {
        yes = false;
        if (answers_.empty()) {
            ranDry = true;
        } else {
            yes = answers_.front();
            answers_.pop_front();
        }
    }
    shown.push_back(box);
    if (hook_)
        hook_();
    return yes;
}
