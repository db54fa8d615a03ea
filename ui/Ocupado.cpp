/*
 * Works as a scope guard: the constructor shows the wait cursor and filters every event of the
 * application, and the destructor undoes both in reverse order. The filter drops user input and
 * passes everything else, painting included; refrescar runs pending events at most once per
 * interval.
 */
#include "ui/Ocupado.h"

#include <QApplication>
#include <QEvent>

namespace {
constexpr qint64 kIntervaloMs = 40;   // about 25 refreshes a second
}

Ocupado::Ocupado()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
}

Ocupado::~Ocupado()
{
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

void Ocupado::refrescar()
{
    // An invalid timer means there was no earlier call, so the first call always processes events.
    // Example: a call 15 ms after the last one returns at once.
    if (reloj_.isValid() && reloj_.elapsed() < kIntervaloMs)
        return;
    reloj_.start();
    QCoreApplication::processEvents();
}

bool Ocupado::eventFilter(QObject *obj, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    case QEvent::Close:
        // Only a close the system sent, such as the user's close button, is ignored and swallowed;
        // a close the program sends passes.
        return e->spontaneous() ? (e->ignore(), true) : false;
    default:
        return QObject::eventFilter(obj, e);
    }
}
