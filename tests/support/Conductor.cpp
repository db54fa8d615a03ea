/*
 * Drives Qt widgets with QTest events the way a user would. ConVentana pairs a step that blocks in
 * a modal dialog with a Vigia, a timer that polls while that dialog's event loop runs and performs
 * the test's action on it once; the other helpers click, type and pick entries in the focused or
 * named control. The lookups fail the test and throw when a control is missing, and the Vigia
 * turns such a throw back into a recorded failure.
 */
#include "tests/support/Conductor.h"

#include <QAccessible>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileSystemModel>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Watches for a modal dialog above `antes` and runs the action on it once.
class Vigia : public QObject {
public:
    Vigia(QWidget *antes, std::function<void(QDialog &)> accion) : antes_(antes), accion_(std::move(accion))
    {
        // Polls every 2 ms; it can only fire inside an event loop, that is while abrir waits in
        // the dialog.
        timer_.setInterval(2);
        connect(&timer_, &QTimer::timeout, this, &Vigia::mirar);
        timer_.start();
    }
    bool actuo() const { return actuo_; }
    QDialog *dialogo() const { return dialogo_; }
    void detener() { timer_.stop(); }

private:
    void mirar()
    {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // The modal widget that was open before abrir, anything that is not a dialog, and a hidden
        // dialog are all ignored.
        if (!d || d == antes_ || !d->isVisible())
            return;
        // Stopping first keeps a dialog opened by the action itself from triggering this watcher
        // again.
        timer_.stop();
        actuo_ = true;
        dialogo_ = d;
        d->activateWindow();
        QApplication::setActiveWindow(d);
        // A throw from Control or Nombrado becomes a failure here instead of unwinding through
        // Qt's event loop.
        try {
            accion_(*d);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the action stopped: " << e.what();
        }
        if (d->isVisible()) {
            ADD_FAILURE() << "the window " << d->objectName().toStdString() << " stayed open";
            // Rejecting ends the dialog's exec, so abrir can return.
            d->reject();
            if (d->isVisible())
                d->hide();   // a window that refuses to close (the deed editor) ends its loop all the same
        }
    }

    QPointer<QWidget> antes_;
    std::function<void(QDialog &)> accion_;
    QTimer timer_;
    QPointer<QDialog> dialogo_;
    bool actuo_ = false;
};

} // namespace

int ConVentana(const std::function<void()> &abrir, const std::function<void(QDialog &)> &accion)
{
    // Taken before abrir so the watcher skips the dialog the step is started from.
    QPointer<QWidget> antes = QApplication::activeModalWidget();
    Vigia vigia(antes, accion);
    abrir();
    vigia.detener();
    if (!vigia.actuo()) {
        ADD_FAILURE() << "no window was shown";
        return QDialog::Rejected;
    }
    // Back in the window that opened it.
    if (antes) {
        antes->activateWindow();
        QApplication::setActiveWindow(antes);
    }
    // The QPointer is null once the dialog has been deleted, which reports Rejected.
    return vigia.dialogo() ? vigia.dialogo()->result() : QDialog::Rejected;
}

void Clic(QWidget *w)
{
    if (!w) {
        ADD_FAILURE() << "click on a missing control";
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void Teclear(const QString &text)
{
    // toUcs4 joins surrogate pairs, so an emoji is one iteration and one key.
    for (char32_t c : text.toUcs4()) {
        QWidget *w = QApplication::focusWidget();
        if (!w) {
            ADD_FAILURE() << "typing with no focused control";
            return;
        }
        if (c < 0x80) {
            QTest::keyClicks(w, QString(QChar(c)));
        } else {
            // A key that is no ASCII letter carries its character, as the keyboard or an
            // input method delivers it (an emoji is one key, not two halves).
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
        }
    }
}

void Tecla(Qt::Key key, Qt::KeyboardModifiers mods)
{
    QWidget *w = QApplication::focusWidget();
    if (!w) {
        ADD_FAILURE() << "key with no focused control";
        return;
    }
    QTest::keyClick(w, key, mods);
}

void ClicFila(QTableView *grid, int row)
{
    // visualRect is invalid for a row scrolled out of view or past the end.
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    if (!r.isValid()) {
        ADD_FAILURE() << "row " << row << " is not on screen";
        return;
    }
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

void Elegir(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text, Qt::MatchExactly);
    if (i < 0) {
        ADD_FAILURE() << "no entry " << text.toStdString() << " in " << combo->objectName().toStdString();
        return;
    }
    Clic(combo);
    // The click normally opens the list; showPopup covers a click that did not.
    if (!combo->view()->isVisible())
        combo->showPopup();
    QAbstractItemView *lista = combo->view();
    const QModelIndex idx = lista->model()->index(i, combo->modelColumn(), lista->rootIndex());
    // Over the entry, then Enter: the list takes a click only some time after it opened.
    lista->scrollTo(idx);
    lista->setCurrentIndex(idx);
    QTest::keyClick(lista, Qt::Key_Return);
    if (lista->isVisible()) {
        ADD_FAILURE() << "the list of " << combo->objectName().toStdString() << " stayed open";
        combo->hidePopup();
    }
}

void ClicCarpeta(QAbstractItemView *lista, const QString &ruta)
{
    auto *modelo = qobject_cast<QFileSystemModel *>(lista->model());
    const QModelIndex i = modelo ? modelo->index(ruta) : QModelIndex();
    if (!i.isValid()) {
        ADD_FAILURE() << "the folder list does not know " << ruta.toStdString();
        return;
    }
    lista->scrollTo(i);
    const QRect r = lista->visualRect(i);
    if (!r.isValid()) {
        ADD_FAILURE() << "the folder " << ruta.toStdString() << " is not on screen";
        return;
    }
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

void Escribir(QWidget *control, const QString &text)
{
    Clic(control);
    // Select all, then delete, clears what the control showed before typing.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Tecla(Qt::Key_Delete);
    Teclear(text);
}

QString Foco()
{
    QWidget *w = QApplication::focusWidget();
    // An editable combo box keeps the focus in its line edit: name the box.
    if (w && qobject_cast<QComboBox *>(w->parentWidget()))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

QWidget *Control(QWidget *window, const QString &name)
{
    auto *w = window->findChild<QWidget *>(name);
    if (!w) {
        ADD_FAILURE() << "no control " << name.toStdString() << " in " << window->objectName().toStdString();
        // Throwing stops the test body; inside a ConVentana action the Vigia catches it.
        throw std::runtime_error("missing control");
    }
    return w;
}

QString NombreAccesible(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QWidget *Nombrado(QWidget *window, const QString &name, const QMetaObject &kind)
{
    QList<QWidget *> found;
    // Hidden controls are skipped, so the same name may appear on another page; exactly one
    // visible match is required.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->isVisibleTo(window) && kind.cast(w) && NombreAccesible(w) == name)
            found << w;
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " controls announced as \"" << name.toStdString() << "\" in "
                      << window->objectName().toStdString();
        throw std::runtime_error("no single control by that name");
    }
    return found.first();
}
