#pragma once
// Expected message boxes, compared with what the message-box double recorded.
#include "tests/support/FakeMessages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

struct Caja {
    Messages::Kind kind;
    QString title;
    QString text;
    Messages::Buttons buttons;
};

inline Caja AvisoEsperado(const QString &text, const QString &title = QStringLiteral("Atención"))
{
    return {Messages::Kind::Notice, title, text, Messages::Buttons::Ok};
}

inline Caja PreguntaEsperada(const QString &text, const QString &title = QStringLiteral("Atención"))
{
    return {Messages::Kind::Question, title, text, Messages::Buttons::YesNo};
}

// Checks that exactly these boxes were shown since the last check, in order, each with its
// title, text and the buttons the caller asked for, then forgets them.
inline void ComprobarCajas(FakeMessages &msgs, std::initializer_list<Caja> esperadas)
{
    const std::vector<Caja> esp(esperadas);
    EXPECT_EQ(msgs.shown.size(), esp.size()) << "number of message boxes";
    for (std::size_t i = 0; i < esp.size() && i < msgs.shown.size(); ++i) {
        const Messages::Shown &s = msgs.shown[i];
        EXPECT_EQ(int(s.kind), int(esp[i].kind)) << "box " << i;
        EXPECT_EQ(s.title, esp[i].title) << "box " << i;
        EXPECT_EQ(s.text, esp[i].text) << "box " << i;
        EXPECT_EQ(int(s.buttons), int(esp[i].buttons)) << "box " << i;
    }
    for (std::size_t i = esp.size(); i < msgs.shown.size(); ++i)
        ADD_FAILURE() << "unexpected box: " << msgs.shown[i].text.toStdString();
    msgs.shown.clear();
}
