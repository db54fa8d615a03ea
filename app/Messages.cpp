/*
 * Implements the message service with a private QMessageBox subclass of Messages. A static real
 * instance serves by default, and instance() prefers an installed replacement while one is set.
 * Aviso, Pregunta and ErrorBox forward to the current service, passing title before text.
 */
#include "app/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {

// The system's modal message box, with Spanish captions whatever the desktop's language.
class MessageBoxes : public Messages {
public:
    void notice(const QString &title, const QString &text) override
    {
        show(QMessageBox::NoIcon, title, text, false);
    }
    bool question(const QString &title, const QString &text) override
    {
        // Escape is mapped to No below, so closing the box also answers false.
        return show(QMessageBox::NoIcon, title, text, true) == QMessageBox::Yes;
    }
    void error(const QString &title, const QString &text) override
    {
        show(QMessageBox::Critical, title, text, false);
    }

private:
    static int show(QMessageBox::Icon icon, const QString &title, const QString &text, bool yesNo)
    {
        // The active modal dialog is preferred as parent so the box stacks above it; with neither
        // a modal nor an active window the box has no parent.
        QWidget *parent = QApplication::activeModalWidget();
        if (!parent)
            parent = QApplication::activeWindow();
        QMessageBox box(parent);
        box.setIcon(icon);
        box.setWindowTitle(title);
        box.setTextFormat(Qt::PlainText);   // our texts are never markup
        QString shown = text;
        // CR LF is replaced before a lone CR, so "a\r\nb\rc" becomes "a\nb\nc" rather than gaining
        // a blank line.
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        box.setText(shown);
        if (yesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Captions are set after setStandardButtons, since button() only finds buttons already
            // in the set.
            box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
            box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
            box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
            box.setDefaultButton(QMessageBox::Ok);
            // Escape maps to OK, so closing the box counts as acknowledging it.
            box.setEscapeButton(QMessageBox::Ok);
        }
        return box.exec();
    }
};

MessageBoxes realService;
// Null means no replacement installed; instance() then returns realService.
Messages *installed = nullptr;

} // namespace

Messages &Messages::instance() { return installed ? *installed : realService; }

void Messages::install(Messages *m) { installed = m; }

void Aviso(const QString &text, const QString &title) { Messages::instance().notice(title, text); }

bool Pregunta(const QString &text, const QString &title) { return Messages::instance().question(title, text); }

void ErrorBox(const QString &text, const QString &title)
{
    // An empty title falls back to the application's display name.
    Messages::instance().error(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title, text);
}
