#pragma once
// Drives the windows as a person would: modal windows are handled by an action that runs once
// the window is on screen, typing goes to the control that has the focus, clicks land on the
// control's middle.
#include <QDialog>
#include <QString>

#include <functional>

// Runs `abrir`, a step that shows a modal window and waits in it (a button click, a menu
// command), and runs `accion` on that window once it is on screen. The action is expected to
// close the window; a window left open fails the test and is closed (rejected), and a step that
// shows no window fails the test. Returns the window's result (Rejected when none was shown).
int ConVentana(const std::function<void()> &abrir, const std::function<void(QDialog &)> &accion);

// Left click in the middle of a control.
void Clic(QWidget *w);
// Types into the focused control, key by key (any character: one key each).
void Teclear(const QString &text);
// One key (with modifiers) into the focused control.
void Tecla(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Clicks a row of a grid (in its first column).
class QTableView;
void ClicFila(QTableView *grid, int row);
// Picks an entry of a combo box from its drop-down list, as a person does: opens the list
// and clicks the entry with that text (fails the test when there is none).
class QComboBox;
void Elegir(QComboBox *combo, const QString &text);
// Clicks a folder in a folder list (a view over a QFileSystemModel), scrolled into sight
// first (fails the test when the model does not know the folder).
class QAbstractItemView;
void ClicCarpeta(QAbstractItemView *lista, const QString &ruta);
// Clicks a control (which takes the focus) and types `text` over what it showed.
void Escribir(QWidget *control, const QString &text);
// The focused control's component name ("" when nothing has the focus).
QString Foco();

// A child control by component name; fails the test (and throws) when missing.
QWidget *Control(QWidget *window, const QString &name);
template <class T>
T *Control(QWidget *window, const QString &name)
{
    return qobject_cast<T *>(Control(window, name));
}

// What a screen reader announces for a control (its accessible name).
QString NombreAccesible(QWidget *w);
// The one visible control of a window, of the kind given, that a screen reader announces by
// that name ("Nueva DDJJ" for the button "&Nueva DDJJ", "Año : " for the box that label
// names); fails the test (and throws) when there is none or more than one.
QWidget *Nombrado(QWidget *window, const QString &name, const QMetaObject &kind = QWidget::staticMetaObject);
template <class T>
T *Nombrado(QWidget *window, const QString &name)
{
    return static_cast<T *>(Nombrado(window, name, T::staticMetaObject));
}

// Texts in failure messages of the tests read as text.
#include <ostream>
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
