#pragma once
// What every window shown from the main window shares: a fixed-size modal dialog centred on
// the main window, whose activation runs once each time it is shown (and not again when a
// dialog it opened closes), optionally with Enter moving to the next control.
#include <QDialog>

class Ventana : public QDialog {
    Q_OBJECT
public:
    explicit Ventana(QWidget *parent = nullptr, bool enterComoTab = false);

    // Runs the activation, then the modal loop.
    int exec() override;

    // Called by exec(), before the user can act; runs inside the handler guard.
    virtual void FormActivate() {}

    // Closing without accepting (the cancel button, the close box, Escape) first drops what
    // is typed in its bound controls, so no field rule runs and nothing is stored.
    void reject() override;

    // Fixes the window's size to its layout's and centres it on the main window; a window
    // whose .ui gives it the dynamic property posicionFija (a point) opens there instead.
    void Centrar();
};

// Shows a window that was given to another as an entry point (by the program, when it creates
// the windows); one never given is a programming error (std::logic_error, named by `nombre`),
// which the handler guard reports.
int MostrarVentana(QDialog *ventana, const char *nombre);

struct EnlaceVentana;

// Fills a link of the data module with `ventana`'s active state: the rule behind the link acts
// only while the window exists and is the application's active window.
void EnlazarVentana(EnlaceVentana &enlace, QWidget *ventana);
