#include "tests/support/FakeMessages.h"

FakeMessages::FakeMessages() : previous_(&Messages::instance()) { Messages::install(this); }

FakeMessages::~FakeMessages()
{
    if (&Messages::instance() == this)
        Messages::install(previous_);
}

void FakeMessages::record(Kind kind, const QString &title, const QString &text, QStringList buttons)
{
    shown.push_back({kind, title, text, std::move(buttons)});
    if (hook_)
        hook_();
}

void FakeMessages::notice(const QString &title, const QString &text)
{
    record(Kind::Notice, title, text, {QStringLiteral("OK")});
}

bool FakeMessages::question(const QString &title, const QString &text)
{
    bool yes = false;
    if (answers_.empty()) {
        ranDry = true;
    } else {
        yes = answers_.front();
        answers_.pop_front();
    }
    record(Kind::Question, title, text, {QStringLiteral("Sí"), QStringLiteral("No")});
    return yes;
}

void FakeMessages::error(const QString &title, const QString &text)
{
    record(Kind::Error, title, text, {QStringLiteral("OK")});
}
