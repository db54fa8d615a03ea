/*
 * Implements the throttled progress bar: setPosicion clamps and stores the position, and Mostrar
 * copies it into QProgressBar's value at most every 40 ms while visible, leaving later updates to
 * one pending timer.
 */
#include "ui/BarraProgreso.h"

#include <QTimer>

#include <algorithm>

namespace {
constexpr int kIntervaloMs = 40;
}

BarraProgreso::BarraProgreso(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setRango(0, 100);
}

void BarraProgreso::setRango(int minimo, int maximo)
{
    minimo_ = minimo;
    maximo_ = maximo;
    // Qt always gets at least one unit of room, so setRango(0, 0) sets 0..1 and the bar draws
    // empty rather than busy.
    setRange(minimo, std::max(maximo, minimo + 1));
    posicion_ = std::clamp(posicion_, minimo_, std::max(maximo_, minimo_));
    Mostrar();
}

void BarraProgreso::setPosicion(int posicion)
{
    posicion_ = std::clamp(posicion, minimo_, std::max(maximo_, minimo_));
    // A hidden bar, or one not drawn for a while, shows it at once; otherwise a little later.
    if (!isVisible() || !reloj_.isValid() || reloj_.elapsed() >= kIntervaloMs)
        Mostrar();
    else if (!pendiente_) {
        pendiente_ = true;
        QTimer::singleShot(kIntervaloMs, this, [this] { Mostrar(); });
    }
}

void BarraProgreso::avanzar()
{
    const int siguiente = posicion_ + paso;
    setPosicion(siguiente > maximo_ ? minimo_ : siguiente);
}

void BarraProgreso::Mostrar()
{
    pendiente_ = false;
    reloj_.start();
    setValue(posicion_);
}
