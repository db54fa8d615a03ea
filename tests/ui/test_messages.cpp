// The message-box service: the test double's record and script, and the real boxes.
#include "data/Messages.h"
#include "ui/CajasMensaje.h"
#include "tests/support/FakeMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using Kind = Messages::Kind;

// Two answers are queued and consumed in order by the two Pregunta calls (true, then false); Aviso
// and ErrorBox take no answer. Boxes without a title are expected to carry "Atención", or the
// application's display name for errors.
TEST(FakeMessages, RecordsEveryBoxInOrderAndAnswersFromTheScript)
{
    FakeMessages msgs;
    msgs.answer(true);
    msgs.answer(false);
    Aviso(QStringLiteral("\rDatos Incompletos.\r\rVerifique."));
    EXPECT_TRUE(Pregunta(QStringLiteral("\r¿Está Seguro de Realizar esta Operación?")));
    EXPECT_FALSE(Pregunta(QStringLiteral("\r¿Confirma Operación?"), QStringLiteral(" Atención")));
    ErrorBox(QStringLiteral("Error creando el Alias: ddjj_escribanos"));
    ErrorBox(QStringLiteral("Estructura dañada"), QStringLiteral("Reparación"));
    Aviso(QStringLiteral("\rFin."), QStringLiteral("Atencion"));

    const std::vector<Messages::Shown> expected = {
        {Kind::Notice, "Atención", "\rDatos Incompletos.\r\rVerifique.", Messages::Buttons::Ok},
        {Kind::Question, "Atención", "\r¿Está Seguro de Realizar esta Operación?", Messages::Buttons::YesNo},
        {Kind::Question, " Atención", "\r¿Confirma Operación?", Messages::Buttons::YesNo},
        {Kind::Error, "Declaraciones Juradas - Escribanos", "Error creando el Alias: ddjj_escribanos", Messages::Buttons::Ok},
        {Kind::Error, "Reparación", "Estructura dañada", Messages::Buttons::Ok},
        {Kind::Notice, "Atencion", "\rFin.", Messages::Buttons::Ok},
    };
    ASSERT_EQ(msgs.shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(msgs.shown[i].kind, expected[i].kind);
        EXPECT_EQ(msgs.shown[i].title, expected[i].title);
        EXPECT_EQ(msgs.shown[i].text, expected[i].text);
        EXPECT_EQ(msgs.shown[i].buttons, expected[i].buttons);
    }
    // Nothing ran dry and nothing is left queued, so the script matched the questions exactly.
    EXPECT_FALSE(msgs.ranDry);
    EXPECT_EQ(msgs.pendingAnswers(), 0u);
}

TEST(FakeMessages, AnEmptyScriptAnswersNoAndSaysSo)
{
    FakeMessages msgs;
    // With no queued answer, Pregunta gets false, ranDry flags the short script, and the box is
    // still recorded.
    EXPECT_FALSE(Pregunta(QStringLiteral("\r¿Elimina?")));
    EXPECT_TRUE(msgs.ranDry);
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].kind, Kind::Question);
}

TEST(FakeMessages, HookRunsWhileTheBoxIsUp)
{
    FakeMessages msgs;
    std::vector<size_t> seen;
    // The hook reads shown.size() as it runs; getting {1, 2} shows each box is recorded before its
    // hook is called.
    msgs.onShown([&] { seen.push_back(msgs.shown.size()); });
    Aviso(QStringLiteral("uno"));
    Pregunta(QStringLiteral("dos"));
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2}));
}

// Each FakeMessages installs itself on construction and puts back the previous instance on
// destruction, so nested instances stack.
TEST(FakeMessages, InstallsWhileItLivesAndRestoresWhatWasThere)
{
    Messages *real = &Messages::instance();
    {
        FakeMessages outer;
        EXPECT_EQ(&Messages::instance(), &outer);
        {
            FakeMessages inner;
            EXPECT_EQ(&Messages::instance(), &inner);
            Aviso(QStringLiteral("al de adentro"));
            EXPECT_EQ(inner.shown.size(), 1u);
        }
        EXPECT_EQ(&Messages::instance(), &outer);
        EXPECT_TRUE(outer.shown.empty());
    }
    EXPECT_EQ(&Messages::instance(), real);

    FakeMessages again;
    // install(nullptr) falls back to the real instance; `again` is installed back so it is the
    // current instance when its destructor runs.
    Messages::install(nullptr);
    EXPECT_EQ(&Messages::instance(), real);
    Messages::install(&again);
}

// The real service: each case opens a true QMessageBox, which a zero timer inspects and
// answers by clicking the button with the given caption.
namespace {

// What the timer read from the box on screen, for comparison with the expected case.
struct Caja {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::TextFormat format = Qt::AutoText;
    QWidget *parent = nullptr;
    QString defaultButton;
};

// The zero timer fires inside the box's own event loop. If no modal QMessageBox is active yet, it
// re-arms itself. The context object bounds every pending timer to its lifetime.
void ResponderCaja(QObject *context, const QString &click, Caja *seen)
{
    QTimer::singleShot(0, context, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            ResponderCaja(context, click, seen);   // not up yet
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->format = box->textFormat();
        seen->parent = box->parentWidget();
        // Empty when the box has no default button.
        seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QAbstractButton *target = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            seen->buttons << b->text();
            if (b->text() == click)
                target = b;
        }
        // Sorting makes the comparison independent of the platform's button order, e.g. {"&No",
        // "&Sí"}.
        seen->buttons.sort();
        if (target) {
            target->click();
        } else {
            box->close();   // the title bar's close box
            // If the close request was refused and the box is still up, reject() ends its exec.
            if (box->isVisible())
                box->reject();
        }
    });
}

// The system's boxes installed as the service while it lives.
struct ConCajasReales {
    // Installs the real boxes as the service.
    ConCajasReales() { CajasMensaje::instalar(); }
    // install(nullptr) falls back to the real instance, as the fake's test shows.
    ~ConCajasReales() { Messages::install(nullptr); }
};

} // namespace

TEST(MessageBoxes, NoticeQuestionAndErrorAsShown)
{
    ConCajasReales reales;
    QObject context;
    struct Caso {
        const char *name;
        std::function<bool()> show;
        QString click;
        bool result;
        QString title, text;
        QMessageBox::Icon icon;
        QStringList buttons;
    };
    // The expected texts show "\r" turned into "\n". The error case has a Critical icon and the
    // application's title. "question closed" clicks nothing, so the box is closed and the answer
    // is false.
    const std::vector<Caso> casos = {
        {"notice", [] { Aviso(QStringLiteral("\rDatos Incompletos.\r\rVerifique.")); return true; }, "OK", true,
         "Atención", "\nDatos Incompletos.\n\nVerifique.", QMessageBox::NoIcon, {"OK"}},
        {"question yes", [] { return Pregunta(QStringLiteral("\r¿Está Seguro?"), QStringLiteral(" Atención")); },
         "&Sí", true, " Atención", "\n¿Está Seguro?", QMessageBox::NoIcon, {"&No", "&Sí"}},
        {"question no", [] { return Pregunta(QStringLiteral("\r¿Confirma Operación?")); }, "&No", false,
         "Atención", "\n¿Confirma Operación?", QMessageBox::NoIcon, {"&No", "&Sí"}},
        {"question closed", [] { return Pregunta(QStringLiteral("\r¿Sigue?")); }, "", false,
         "Atención", "\n¿Sigue?", QMessageBox::NoIcon, {"&No", "&Sí"}},
        {"error", [] { ErrorBox(QStringLiteral("Clave <b>inválida</b>")); return true; }, "OK", true,
         "Declaraciones Juradas - Escribanos", "Clave <b>inválida</b>", QMessageBox::Critical, {"OK"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        Caja seen;
        ResponderCaja(&context, c.click, &seen);
        EXPECT_EQ(c.show(), c.result);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.text, c.text);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
        // Plain text makes "<b>" appear literally rather than as bold.
        EXPECT_EQ(seen.format, Qt::PlainText) << "texts are never read as markup";
    }
}

TEST(MessageBoxes, QuestionDefaultsToYesAndBelongsToTheOpenDialog)
{
    ConCajasReales reales;
    QDialog ventana;
    QObject context;
    Caja seen;
    bool respuesta = false;
    // Pregunta runs inside the dialog's exec loop, so the dialog is the open modal window when the
    // box appears; the box is expected to take it as parent and "&Sí" as default.
    QTimer::singleShot(0, &ventana, [&] {
        ResponderCaja(&context, "&Sí", &seen);
        respuesta = Pregunta(QStringLiteral("\r¿Elimina?"));
        ventana.accept();
    });
    ventana.exec();
    EXPECT_TRUE(respuesta);
    EXPECT_EQ(seen.parent, &ventana);
    EXPECT_EQ(seen.defaultButton, "&Sí");
}
