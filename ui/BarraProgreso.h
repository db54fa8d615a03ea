#pragma once
// A progress bar that behaves as the classic one the long operations were designed with: a
// range, a step and a position; each step advances by the step and, past the maximum, starts
// again from the minimum (so a bar of ten fills every ten steps). A range without room
// (maximum not above minimum) is an empty bar, where Qt would draw a busy indicator. No text.
#include <QProgressBar>

class BarraProgreso : public QProgressBar {
    Q_OBJECT
public:
    explicit BarraProgreso(QWidget *parent = nullptr);

    void setRango(int minimo, int maximo);
    void setMaximo(int maximo) { setRango(minimo_, maximo); }
    int minimo() const { return minimo_; }
    int maximo() const { return maximo_; }
    int paso = 1;

    int posicion() const { return posicion_; }
    void setPosicion(int posicion);
    // One step (StepIt).
    void avanzar();

private:
    int minimo_ = 0;
    int maximo_ = 100;
    int posicion_ = 0;
};
