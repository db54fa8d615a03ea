#pragma once
// A progress bar that behaves as the classic one the long operations were designed with: a
// range, a step and a position; each step advances by the step and, past the maximum, starts
// again from the minimum (so a bar of ten fills every ten steps). A range without room
// (maximum not above minimum) is an empty bar, where Qt would draw a busy indicator. No text.
//
// Drawing a bar takes far longer than a step of the work it follows, so the bar shows a new
// position at most every few hundredths of a second (the rest is drawn when the event loop next
// runs): value() is what is on screen, posicion() where the bar is.
#include <QElapsedTimer>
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
    void Mostrar();

    int minimo_ = 0;
    int maximo_ = 100;
    int posicion_ = 0;
    QElapsedTimer reloj_;     // since the position was last shown
    bool pendiente_ = false;  // a later showing is due
};
