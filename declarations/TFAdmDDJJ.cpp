/*
 * Runs the declarations window's buttons. The new-declaration command first puts a TAnticipos row
 * into insertion, then shows the new-declaration dialog. It drops that row unless the dialog is
 * accepted, and otherwise hands it to TDModulo::CrearDeclaracion. Deleting asks for confirmation,
 * then calls TDModulo::EliminarDeclaracion. After each of these, HabilitarBotones re-reads
 * TAnticipos' row count so the buttons that act on the selected declaration follow it.
 */
#include "declarations/TFAdmDDJJ.h"
#include "ui_TFAdmDDJJ.h"

#include "data/Messages.h"
#include "data/TDModulo.h"
#include "declarations/TFAlta_Declaraciones_Juradas.h"
#include "ui/Enlazador.h"
#include "ui/Guard.h"

#include <stdexcept>

TFAdmDDJJ::TFAdmDDJJ(QWidget *parent) : Ventana(parent), ui(std::make_unique<Ui::TFAdmDDJJ>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    ConectarClick(ui->BNuevaddjj, this, &TFAdmDDJJ::BNuevaddjjClick);
    ConectarClick(ui->BFormulario, this, &TFAdmDDJJ::BFormularioClick);
    ConectarClick(ui->BBajaddjj, this, &TFAdmDDJJ::BBajaddjjClick);
    ConectarClick(ui->BVolver, this, &TFAdmDDJJ::BVolverClick);
}

TFAdmDDJJ::~TFAdmDDJJ() = default;

void TFAdmDDJJ::FormActivate() { HabilitarBotones(); }

void TFAdmDDJJ::HabilitarBotones()
{
    // With zero rows there is no selected declaration, so both buttons are disabled; one row or
    // more enables them.
    const bool hay = TDModulo::instance()->TAnticipos->recordCount() > 0;
    ui->BFormulario->setEnabled(hay);
    ui->BBajaddjj->setEnabled(hay);
}

void TFAdmDDJJ::BNuevaddjjClick()
{
    // The check comes before the insertion, so a window that was never set leaves no row in
    // insertion behind.
    if (!FAlta_Declaraciones_Juradas)
        throw std::logic_error("La ventana TFAlta_Declaraciones_Juradas no fue creada.");
    eng::Table *anticipos = TDModulo::instance()->TAnticipos;
    // The insertion must exist before exec, because the dialog's bound boxes edit this new row.
    anticipos->insert();
    if (FAlta_Declaraciones_Juradas->exec() != QDialog::Accepted) {
        // Any close other than Accepted (Cancelar, Escape) drops the inserted row.
        anticipos->cancel();
        HabilitarBotones();
        return;
    }
    // A declaration of that month already stored: its message, and the command ends here.
    TDModulo::instance()->CrearDeclaracion();
    HabilitarBotones();
}

void TFAdmDDJJ::BFormularioClick()
{
    if (!FGenerar_Informes)
        throw std::logic_error("La ventana TFGenerar_Informes no fue creada.");
    FGenerar_Informes->exec();
}

void TFAdmDDJJ::BBajaddjjClick()
{
    if (!Pregunta(QStringLiteral("Se Procederá a Eliminar la Declaración Jurada Seleccionada.\r\r"
                                 "¿Está Seguro de Efectuar esta Operación?\r\r")))
        return;
    TDModulo::instance()->EliminarDeclaracion();
    HabilitarBotones();
}

void TFAdmDDJJ::BVolverClick() { reject(); }
