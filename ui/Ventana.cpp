#include "ui/Ventana.h"
#include "ui/EnterComoTab.h"
#include "ui/Guard.h"
#include "data/TDModulo.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>

Ventana::Ventana(QWidget *parent, bool enterComoTab) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    if (enterComoTab)
        InstalarEnterComoTab(this);
}

void Ventana::Centrar()
{
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QVariant fija = property("posicionFija"); fija.isValid()) {
        move(fija.toPoint());
        return;
    }
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                                                   : QGuiApplication::primaryScreen()->availableGeometry();
    move(area.center() - rect().center());
}

int Ventana::exec()
{
    Centrar();
    show();
    Guarded([this] { FormActivate(); });
    return QDialog::exec();
}

void EnlazarVentana(EnlaceVentana &enlace, QWidget *ventana)
{
    QPointer<QWidget> w(ventana);
    enlace.activa = [w] { return w && QApplication::activeWindow() == w; };
}
