#pragma once
// Long work inside a window handler (writing a file, copying the tables): while an Ocupado
// lives the wait cursor is shown, and the user's clicks, keys and requests to close a window
// are dropped, so nothing can be started twice or closed under the work. refrescar() lets the
// system paint what the work changed (a status text, a progress bar) and keeps the windows
// responding to the desktop: the first call does, and then one call in every few hundredths of
// a second, so calling it at every step of the work costs next to nothing.
#include <QElapsedTimer>
#include <QObject>

class Ocupado : public QObject {
public:
    Ocupado();
    ~Ocupado() override;
    Ocupado(const Ocupado &) = delete;
    Ocupado &operator=(const Ocupado &) = delete;

    void refrescar();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    QElapsedTimer reloj_;
};
