#include "ui/Ventana.h"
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
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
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

int MostrarVentana(QDialog *ventana, const char *nombre)
{
    if (!ventana)
        throw std::logic_error(std::string("La ventana ") + nombre + " no fue creada.");
    return ventana->exec();
}

void EnlazarVentana(EnlaceVentana &enlace, QWidget *ventana)
{
    QPointer<QWidget> w(ventana);
    enlace.activa = [w] { return w && QApplication::activeWindow() == w; };
}
