#include "ui/BarraProgreso.h"

#include <algorithm>

BarraProgreso::BarraProgreso(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setRango(0, 100);
}

void BarraProgreso::setRango(int minimo, int maximo)
{
    minimo_ = minimo;
    maximo_ = maximo;
    setRange(minimo, std::max(maximo, minimo + 1));
    setPosicion(posicion_);
}

void BarraProgreso::setPosicion(int posicion)
{
    posicion_ = std::clamp(posicion, minimo_, std::max(maximo_, minimo_));
    setValue(posicion_);
}

void BarraProgreso::avanzar()
{
    const int siguiente = posicion_ + paso;
    setPosicion(siguiente > maximo_ ? minimo_ : siguiente);
}
