#pragma once
// The notary's monthly declarations: lists them, creates a new one through the new-declaration
// dialog (stamping the month's undeclared deeds), deletes one (returning its deeds to the
// undeclared list) and opens the report chooser for the selected one.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFAdmDDJJ;
}
class TFAlta_Declaraciones_Juradas;

class TFAdmDDJJ : public Ventana {
    Q_OBJECT
public:
    explicit TFAdmDDJJ(QWidget *parent = nullptr);
    ~TFAdmDDJJ() override;

    // The windows it opens. The program creates them at start-up and sets these; using one
    // that was never set is a programming error (std::logic_error), reported, never ignored.
    TFAlta_Declaraciones_Juradas *FAlta_Declaraciones_Juradas = nullptr;
    QDialog *FGenerar_Informes = nullptr;   // the report chooser

    void FormActivate() override;
    void BNuevaddjjClick();
    void BFormularioClick();
    void BBajaddjjClick();
    void BVolverClick();

private:
    // "&Formulario" and "&Eliminar DDJJ" act on the selected declaration: enabled while
    // there is one.
    void HabilitarBotones();

    std::unique_ptr<Ui::TFAdmDDJJ> ui;
};
