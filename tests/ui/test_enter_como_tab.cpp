// Enter in a data-entry window moves to the next control and reaches nothing else.
#include "ui/EnterComoTab.h"
#include "data/Messages.h"
#include "ui/CajasMensaje.h"
#include "tests/support/FakeMessages.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A small record dialog: three boxes and a default button, each of which would show a box
// if Enter ever reached it.
struct Dialogo : QDialog {
    QLineEdit *e1, *e2, *e3;
    QPushButton *boton;
    int clicks = 0;
    int cerrado = 0;

    Dialogo()
    {
        auto *lay = new QVBoxLayout(this);
        for (QLineEdit **e : {&e1, &e2, &e3}) {
            *e = new QLineEdit(this);
            lay->addWidget(*e);
            connect(*e, &QLineEdit::returnPressed, this, [] { Aviso(QStringLiteral("Enter llegó al cuadro")); });
        }
        e1->setObjectName("e1");
        e2->setObjectName("e2");
        e3->setObjectName("e3");
        e1->setText(QStringLiteral("uno"));
        e2->setText(QStringLiteral("dos"));
        e3->setText(QStringLiteral("tres"));
        boton = new QPushButton(QStringLiteral("&Guardar"), this);
        boton->setObjectName("boton");
        boton->setDefault(true);
        lay->addWidget(boton);
        connect(boton, &QPushButton::clicked, this, [this] {
            ++clicks;
            Aviso(QStringLiteral("Enter llegó al botón"));
        });
        connect(this, &QDialog::finished, this, [this] { ++cerrado; });
    }

    void mostrar()
    {
        show();
        activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
        e1->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), e1);
    }
};

QString enfocado() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "(nadie)"; }

// Presses the key where a person's key press goes: on the control that has the focus.
void pulsar(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, mods);
}

} // namespace

TEST(EnterComoTab, EnterWalksTheTabOrderAndWrapsWithoutTouchingAnything)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "keypad Enter");
        FakeMessages msgs;
        Dialogo d;
        InstalarEnterComoTab(&d);
        d.mostrar();
        QStringList recorrido;
        for (int i = 0; i < 8; ++i) {
            pulsar(key);
            recorrido << enfocado();
        }
        EXPECT_EQ(recorrido, QStringList({"e2", "e3", "boton", "e1", "e2", "e3", "boton", "e1"}));
        EXPECT_EQ(d.e1->text(), "uno");
        EXPECT_EQ(d.e2->text(), "dos");
        EXPECT_EQ(d.e3->text(), "tres");
        EXPECT_EQ(d.clicks, 0);
        EXPECT_EQ(d.cerrado, 0);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(msgs.shown.empty()) << msgs.shown.front().text.toStdString();
    }
}

TEST(EnterComoTab, OtherKeysPassAndTheTabOrderIsTheWindows)
{
    FakeMessages msgs;
    Dialogo d;
    InstalarEnterComoTab(&d);
    QWidget::setTabOrder(d.e1, d.e3);   // e1 → e3 → e2 → boton
    QWidget::setTabOrder(d.e3, d.e2);
    QWidget::setTabOrder(d.e2, d.boton);
    d.mostrar();
    QTest::keyClicks(d.e1, QStringLiteral("ab1"));
    EXPECT_EQ(d.e1->text(), "unoab1");
    pulsar(Qt::Key_Return);
    EXPECT_EQ(enfocado(), "e3");
    pulsar(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(enfocado(), "e2");
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(enfocado(), "boton");
    pulsar(Qt::Key_Space);   // the button still works with its own key
    EXPECT_EQ(d.clicks, 1);
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, "Enter llegó al botón");
}

TEST(EnterComoTab, ControlsAddedLaterAndDisabledOnesFollowTheOrder)
{
    FakeMessages msgs;
    Dialogo d;
    InstalarEnterComoTab(&d);
    auto *e4 = new QLineEdit(&d);
    e4->setObjectName("e4");
    d.layout()->addWidget(e4);
    d.e3->setEnabled(false);
    d.mostrar();
    QStringList recorrido;
    for (int i = 0; i < 4; ++i) {
        pulsar(Qt::Key_Return);
        recorrido << enfocado();
    }
    EXPECT_EQ(recorrido, QStringList({"e2", "boton", "e4", "e1"}));
    QTest::keyClicks(e4, QStringLiteral("x"));
    EXPECT_EQ(e4->text(), "x");
    EXPECT_EQ(d.clicks, 0);
    EXPECT_TRUE(msgs.shown.empty());
}

TEST(EnterComoTab, NoShortcutOfTheWindowTakesEnter)
{
    FakeMessages msgs;
    Dialogo d;
    InstalarEnterComoTab(&d);
    auto *accion = new QAction(&d);
    accion->setShortcut(QKeySequence(Qt::Key_Return));
    d.addAction(accion);
    int disparos = 0;
    QObject::connect(accion, &QAction::triggered, [&] { ++disparos; });
    d.mostrar();
    pulsar(Qt::Key_Return);
    EXPECT_EQ(enfocado(), "e2");
    EXPECT_EQ(disparos, 0);
}

// The same dialog without the filter: Enter does reach the default button, which is what the
// tests above would catch.
TEST(EnterComoTab, WithoutItEnterClicksTheDefaultButton)
{
    FakeMessages msgs;
    Dialogo d;
    d.mostrar();
    pulsar(Qt::Key_Return);
    EXPECT_EQ(d.clicks, 1);
    EXPECT_EQ(msgs.shown.size(), 2u);   // the box's own returnPressed, then the button
}

// A message box opened over a data-entry window keeps Enter for its default button.
static void EnterEnLaCaja(QObject *context)
{
    QTimer::singleShot(0, context, [context] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            EnterEnLaCaja(context);   // not up yet
            return;
        }
        box->activateWindow();   // as the desktop does with a new box; then Enter goes there
        EXPECT_TRUE(QTest::qWaitFor([box] { return box->isActiveWindow(); }));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        EXPECT_EQ(target->window(), box);
        QTest::keyClick(target, Qt::Key_Return);
        if (box->isVisible())
            box->close();   // Enter did not answer it: close it, which answers No
    });
}

TEST(EnterComoTab, AMessageBoxOverTheWindowKeepsItsEnter)
{
    Dialogo d;
    InstalarEnterComoTab(&d);
    d.mostrar();
    CajasMensaje::instalar();   // the real boxes
    QObject context;
    EnterEnLaCaja(&context);
    EXPECT_TRUE(Pregunta(QStringLiteral("\r¿Confirma Operación?"))) << "Enter pressed the default Yes";
    Messages::install(nullptr);
    EXPECT_EQ(d.clicks, 0);
}
