/*
 * Implements the shared dialog behaviour: exec centres the window before and after showing it,
 * then runs FormActivate inside Guarded before entering the modal loop. reject discards pending
 * edits first, and EnlazarVentana's predicate holds the window through a QPointer.
 */
#include "ui/Ventana.h"
#include "ui/DBEdit.h"
#include "ui/EnterComoTab.h"
#include "ui/Guard.h"
#include "data/TDModulo.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>

#include <stdexcept>
#include <string>

Ventana::Ventana(QWidget *parent, bool enterComoTab) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    if (enterComoTab)
        InstalarEnterComoTab(this);
}

void Ventana::Centrar()
{
    ensurePolished();   // the size the window will show with: styles and fonts applied
    if (layout()) {
        // SetFixedSize makes the window track its layout's size hint, so the adjustSize below
        // yields the final fixed size.
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        layout()->activate();
    }
    adjustSize();
    if (const QVariant fija = property("posicionFija"); fija.isValid()) {
        move(fija.toPoint());
        return;
    }
    // Centre on the owner's top-level window only while it is visible; otherwise on the primary
    // screen's available area.
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                                                   : QGuiApplication::primaryScreen()->availableGeometry();
    QRect marco = frameGeometry();
    marco.moveCenter(area.center());
    move(marco.topLeft());
}

void Ventana::reject()
{
    DBEdit::discardAll(this);
    QDialog::reject();
}

int Ventana::exec()
{
    Centrar();
    show();
    Centrar();   // again, now that the window system has given it its frame
    Guarded([this] { FormActivate(); });
    return QDialog::exec();
}

int MostrarVentana(QDialog *ventana, const char *nombre)
{
    if (!ventana)
        throw std::logic_error(std::string("La ventana ") + nombre + " no fue creada.");
    return ventana->exec();
}

void EnlazarVentana(EnlaceVentana &enlace, QWidget *ventana)
{
    // QPointer turns null when the window is destroyed, so the predicate then returns false
    // instead of comparing a dangling pointer.
    QPointer<QWidget> w(ventana);
    enlace.activa = [w] { return w && QApplication::activeWindow() == w; };
}
