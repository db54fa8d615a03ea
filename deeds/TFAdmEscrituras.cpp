/*
 * Runs the deeds administration over the data module's TEscrituras table. Activation filters the
 * table to the undeclared deeds and empties the search box. Closing through done posts any pending
 * edit and lifts the filter. The buttons hand a new or the current deed to the TFEscrituras
 * editor, or remove a deed through the data module. "&Modificar", "&Eliminar" and "&Buscar" follow
 * whether the filtered table has rows; the declared-deeds button follows whether TAnticipos has
 * rows.
 */
#include "deeds/TFAdmEscrituras.h"
#include "ui_TFAdmEscrituras.h"

#include "data/Messages.h"
#include "data/TDModulo.h"
#include "deeds/TFEscrituras.h"
#include "ui/Enlazador.h"
#include "ui/Guard.h"

#include <stdexcept>

namespace {

// A deed with neither year nor advance has not been assigned to any declaration yet.
const QString kSinDeclarar = QStringLiteral("ANIO IS NULL AND ANTICIPO IS NULL");
const QString kPreguntaBaja = QStringLiteral(
    "\rSe Procederá a la Baja de la Escritura Seleccionada, con la misma\rse Eliminarán tanto los Actos, Partes de "
    "Actos, Immuebles, Martilleros y Vendedores Asociados.\r\r¿Está Seguro de Realizar esta Operación?");
const QString kSinVueltaAtras =
    QStringLiteral("\rUna vez Realizada esta Operación no Podrá Volver Atrás.\r\r¿Confirma Operación?");

TDModulo &Modulo() { return *TDModulo::instance(); }

} // namespace

TFAdmEscrituras::TFAdmEscrituras(QWidget *parent) : Ventana(parent), ui(std::make_unique<Ui::TFAdmEscrituras>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    ConectarClick(ui->BNueva, this, &TFAdmEscrituras::BNuevaClick);
    ConectarClick(ui->BModificar, this, &TFAdmEscrituras::BModificarClick);
    ConectarClick(ui->BEliminar, this, &TFAdmEscrituras::BEliminarClick);
    ConectarClick(ui->BEscriturasDeclaradas, this, &TFAdmEscrituras::BEscriturasDeclaradasClick);
    ConectarClick(ui->BBuscar, this, &TFAdmEscrituras::BBuscarClick);
    ConectarClick(ui->BVolver, this, &TFAdmEscrituras::BVolverClick);
}

TFAdmEscrituras::~TFAdmEscrituras() = default;

TFEscrituras &TFAdmEscrituras::Editor() const
{
    // Using the editor before the program has set FEscrituras throws std::logic_error.
    if (!FEscrituras)
        throw std::logic_error("La ventana TFEscrituras no fue creada.");
    return *FEscrituras;
}

void TFAdmEscrituras::HabilitarBotones()
{
    // This is checked on the filtered table, so only the undeclared deeds count.
    const bool hay = !Modulo().TEscrituras->isEmpty();
    for (QWidget *b : {ui->BModificar, ui->BEliminar, ui->BBuscar})
        b->setEnabled(hay);
}

void TFAdmEscrituras::HabilitarDeclaradas() { ui->BEscriturasDeclaradas->setEnabled(!Modulo().TAnticipos->isEmpty()); }

void TFAdmEscrituras::FormActivate()
{
    eng::Table *t = Modulo().TEscrituras;
    // On every activation, including each return from a child window, the filter is switched off,
    // replaced and switched on again, and the table is refreshed.
    t->setFiltered(false);
    t->setFilter(kSinDeclarar);
    t->setFiltered(true);
    t->refresh();
    ui->EBuscar->clear();
    HabilitarBotones();
    HabilitarDeclaradas();
}

void TFAdmEscrituras::FormClose()
{
    eng::Table *t = Modulo().TEscrituras;
    t->checkBrowseMode();   // a deed left in editing is posted (or refused) before anything changes
    t->setFiltered(false);
    t->refresh();
}

void TFAdmEscrituras::done(int r)
{
    bool cerrar = false;
    // FormClose runs inside Guarded and cerrar is set only after it returns, so a refused post
    // leaves cerrar false and the window open.
    Guarded([&] {
        FormClose();
        cerrar = true;
    });
    if (cerrar)
        Ventana::done(r);
}

void TFAdmEscrituras::BNuevaClick()
{
    TFEscrituras &editor = Editor();
    Modulo().TEscrituras->insert();   // the notary is filled in by the master link
    editor.Modificacion = false;
    editor.exec();
    // Both states are refreshed after the editor closes, because the editor may have stored the
    // new deed or abandoned it.
    HabilitarBotones();
    HabilitarDeclaradas();
}

void TFAdmEscrituras::BModificarClick()
{
    TFEscrituras &editor = Editor();
    eng::Table *t = Modulo().TEscrituras;
    // With no listed deed there is nothing to edit.
    if (t->isEmpty())
        return;
    t->edit();   // a deed still in editing (cancelled in the editor) is reopened as it is
    editor.Modificacion = true;
    editor.exec();
}

void TFAdmEscrituras::BEliminarClick()
{
    TDModulo &dm = Modulo();
    try {
        // Both questions must be answered yes; declining the first one skips the second.
        if (!dm.TEscrituras->isEmpty() && Pregunta(kPreguntaBaja) && Pregunta(kSinVueltaAtras))
            dm.EliminarEscritura();
    } catch (...) {
        HabilitarBotones();
        throw;
    }
    HabilitarBotones();
}

void TFAdmEscrituras::BEscriturasDeclaradasClick()
{
    MostrarVentana(FEscriturasporAnticipo, "TFEscriturasporAnticipo");
}

void TFAdmEscrituras::BBuscarClick()
{
    TDModulo &dm = Modulo();
    const QString texto = ui->EBuscar->text();
    // The box is cleared before the search, so it is empty afterwards whether or not a deed was
    // found.
    ui->EBuscar->clear();
    // The first number that matches, among all the deeds, is looked for among the listed ones
    // by notary and number: when the filter hides it, nothing moves and nothing is said.
    if (dm.Buscar(dm.QBuscoEscrituraxNro, QStringLiteral("p_nroescritura"), texto))
        dm.TEscrituras->findKey({dm.TEscribano->field(QStringLiteral("Id_escribano"))->value(),
                                 dm.QBuscoEscrituraxNro->field(QStringLiteral("nro_escritura_str"))->value()});
}

void TFAdmEscrituras::BVolverClick() { reject(); }
