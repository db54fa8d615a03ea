// The handler guard: what reaches the user, and that nothing escapes.
#include "ui/Guard.h"
#include "data/engine/Errors.h"
#include "tests/support/FakeMessages.h"

#include <QGuiApplication>
#include <QObject>
#include <QPushButton>
#include <gtest/gtest.h>

#include <stdexcept>

TEST(Guarded, EachFailureEndsInTheDefaultErrorBoxOrInSilence)
{
    // The error cases below expect this display name as the title of their box, so it must be set
    // before the loop.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Declaraciones Juradas - Escribanos"));
    struct Caso {
        const char *name;
        std::function<void()> handler;
        QString shown;   // empty: no box
    };
    const std::vector<Caso> casos = {
        {"abort", [] { throw eng::Abort(); }, {}},
        {"engine", [] { throw eng::EngineError(eng::ErrKeyViolation, QStringLiteral("Clave duplicada en «TActos»")); },
         QStringLiteral("Clave duplicada en «TActos»")},
        {"std", [] { throw std::runtime_error("Año fuera de rango"); }, QStringLiteral("Año fuera de rango")},
        {"other", [] { throw 42; }, QStringLiteral("Error inesperado.")},
        {"no failure", [] {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        // Each case gets its own FakeMessages, so its record starts empty and at most one box is
        // expected per case.
        FakeMessages msgs;
        EXPECT_NO_THROW(Guarded(c.handler));
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(msgs.shown.empty());
        } else {
            ASSERT_EQ(msgs.shown.size(), 1u);
            EXPECT_EQ(msgs.shown[0].kind, Messages::Kind::Error);
            EXPECT_EQ(msgs.shown[0].title, "Declaraciones Juradas - Escribanos");
            EXPECT_EQ(msgs.shown[0].text, c.shown);
        }
    }
}

TEST(Guarded, AFailingErrorBoxDoesNotEscapeEither)
{
    FakeMessages msgs;
    // The hook throws while the error box is up, so the error box itself fails; Guarded is
    // expected to swallow that second failure too, and the box is still recorded once.
    msgs.onShown([] { throw std::runtime_error("box failed"); });
    EXPECT_NO_THROW(Guarded([] { throw std::runtime_error("first"); }));
    EXPECT_EQ(msgs.shown.size(), 1u);
}

namespace {
struct Ventanita : QObject {
    int veces = 0;
    void BAceptarClick()
    {
        ++veces;
        throw eng::EngineError(eng::ErrRequired, QStringLiteral("Falta un dato"));
    }
};
struct SinQObject {
    int veces = 0;
    void BClick() { ++veces; }
};
} // namespace

TEST(ConectarClick, RunsTheHandlerThroughTheGuard)
{
    FakeMessages msgs;
    QPushButton b(QStringLiteral("&Aceptar"));
    Ventanita v;
    // Each click raises an EngineError inside the handler; the guard turns it into a box, so two
    // clicks give two runs and two boxes.
    ConectarClick(&b, &v, &Ventanita::BAceptarClick);
    EXPECT_NO_THROW(b.click());
    EXPECT_NO_THROW(b.click());
    EXPECT_EQ(v.veces, 2);
    ASSERT_EQ(msgs.shown.size(), 2u);
    EXPECT_EQ(msgs.shown[1].text, "Falta un dato");

    SinQObject s;
    // A receiver that is not a QObject is accepted as well.
    ConectarClick(&b, &s, &SinQObject::BClick);
    b.click();
    EXPECT_EQ(s.veces, 1);
}

TEST(ConectarClick, ConnectionEndsWithTheReceiver)
{
    QPushButton b;
    int veces = 0;
    struct Receptor : QObject {
        int *veces;
        void Click() { ++*veces; }
    };
    {
        // Receptor is a QObject destroyed at the end of this block, so the second click below
        // finds it gone.
        Receptor r;
        r.veces = &veces;
        ConectarClick(&b, &r, &Receptor::Click);
        b.click();
    }
    b.click();   // the receiver is gone: nothing runs
    EXPECT_EQ(veces, 1);
}
