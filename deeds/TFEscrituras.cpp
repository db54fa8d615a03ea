/*
 * Runs the deed editor. It shows the deed's header fields, bound to TEscrituras, and five child
 * lists: acts, parties, real estate, auctioneers and sellers. Each list is described by a Lista:
 * its table, its dialog, its Modify and Delete buttons and its deletion question. Shared helpers
 * drive each list through insert or edit, the modal dialog, then post or cancel. PermiteCerrar
 * decides whether done lets the window close; header edits and the storing of the deed clear it,
 * and "&Guardar" and "&Cancelar" set it. The data module's completeness code (0 when complete)
 * picks the notices, the questions and the control that gets the focus.
 */
#include "deeds/TFEscrituras.h"
#include "ui_TFEscrituras.h"

#include "data/Messages.h"
#include "data/TDModulo.h"
#include "deeds/TFActos.h"
#include "deeds/TFInmueblesActo.h"
#include "deeds/TFMartillerosEscritura.h"
#include "deeds/TFPartesActo.h"
#include "deeds/TFVendedoresEscritura.h"
#include "ui/DBEdit.h"
#include "ui/Enlazador.h"
#include "ui/Guard.h"

namespace {

const QString kSinVueltaAtras =
    QStringLiteral("\rUna vez Realizada esta Operación no Podrá Volver Atrás.\r\r¿Confirma Operación?");
const QString kNoCerrar = QStringLiteral("\rNo es posible Cerrar la Ventana.\r\r"
                                         "Debe presionar los Botones de GUARDAR o CANCELAR,\rpara salir de la Misma.");

// The notice of "&Guardar" for each completeness code (1 to 7).
QString MensajeIncompleta(int codigo)
{
    // Example: codes 1 to 5 all give the same header notice, 6 a missing act, and 7 (or any higher
    // code) a missing party.
    if (codigo <= 5)
        return QStringLiteral("\rDatos de la Escritura Incompletos.\r\rVerifique.");
    if (codigo == 6)
        return QStringLiteral("\rPara Confirmar los Datos de la Escritura.\rDebe Incorporar al Menos Un Acto.\r\r"
                              "Verifique.");
    return QStringLiteral("\rPara Confirmar los Datos de la Escritura.\rDebe Incorporar al Menos una Parte por Acto "
                          "Generado.\r\rVerifique.");
}

// The question of "&Cancelar" for each completeness code (1 to 7).
QString PreguntaBorrar(int codigo)
{
    // Entries 0 to 4 match codes 1 to 5: code 3 gives "para el Número de Sellado de la Escritura".
    static const char *const kFalta[] = {
        "para el Número de Escritura",
        "para Fecha de la Escritura",
        "para el Número de Sellado de la Escritura",
        "para el Monto Total de la Escritura",
        "para el Importe Retenido de la Escritura",
    };
    QString falta;
    if (codigo <= 5)
        falta = QStringLiteral("los Datos ") + QString::fromUtf8(kFalta[codigo - 1]);
    else
        falta = codigo == 6 ? QStringLiteral("Actos de la Escritura") : QStringLiteral("Partes de la Escritura");
    // Example: code 6 gives "...como la Escritura no Posee Actos de la Escritura."
    return QStringLiteral("\rAl Cancelar y como la Escritura no Posee %1.\rSe procederá a Borrar la Escritura.\r\r"
                          "¿Confirma la Operación?")
        .arg(falta);
}

TDModulo &Modulo() { return *TDModulo::instance(); }

} // namespace

TFEscrituras::TFEscrituras(QWidget *parent) : Ventana(parent, true), ui(std::make_unique<Ui::TFEscrituras>())
{
    ui->setupUi(this);
    EnlazarControles(this);

    // textEdited fires only on the user's typing, not on text set by code, so only real edits of
    // the header clear PermiteCerrar.
    for (DBEdit *e : {ui->DBENumero, ui->DBEFecha, ui->DBESellado, ui->DBEMontoTotal, ui->DBEImporteRetenido})
        connect(e, &QLineEdit::textEdited, this, [this] { CabeceraChange(); });

    const QList<std::pair<QPushButton *, void (TFEscrituras::*)()>> botones = {
        {ui->BGuardar, &TFEscrituras::BGuardarClick},
        {ui->BCancelar, &TFEscrituras::BCancelarClick},
        {ui->BNuevoActo, &TFEscrituras::BNuevoActoClick},
        {ui->BModifActo, &TFEscrituras::BModifActoClick},
        {ui->BBajaActo, &TFEscrituras::BBajaActoClick},
        {ui->BNuevaParte, &TFEscrituras::BNuevaParteClick},
        {ui->BModifParte, &TFEscrituras::BModifParteClick},
        {ui->BBajaParte, &TFEscrituras::BBajaParteClick},
        {ui->BNuevoInmueble, &TFEscrituras::BNuevoInmuebleClick},
        {ui->BModifInmueble, &TFEscrituras::BModifInmuebleClick},
        {ui->BBajaInmueble, &TFEscrituras::BBajaInmuebleClick},
        {ui->BNuevoMartillero, &TFEscrituras::BNuevoMartilleroClick},
        {ui->BModifMartillero, &TFEscrituras::BModifMartilleroClick},
        {ui->BBajaMartillero, &TFEscrituras::BBajaMartilleroClick},
        {ui->BNuevoVendedor, &TFEscrituras::BNuevoVendedorClick},
        {ui->BModifVendedor, &TFEscrituras::BModifVendedorClick},
        {ui->BBajaVendedor, &TFEscrituras::BBajaVendedorClick},
    };
    // Each button gets its handler through ConectarClick, the same way the other windows wire
    // theirs.
    for (const auto &[boton, handler] : botones)
        ConectarClick(boton, this, handler);

    // Moving in the acts (while this window is in front) sets the parties' and real estate's
    // Modify and Delete by the act now current.
    EnlaceEditorEscrituras &enlace = Modulo().VentanaEscrituras;
    EnlazarVentana(enlace, this);
    // The data module calls this with whether the current act has parties and real estate; it only
    // switches their Modify and Delete buttons.
    enlace.habilitarBotonesActo = [this](bool partes, bool inmuebles) {
        Habilitar(Partes(), partes);
        Habilitar(Inmuebles(), inmuebles);
    };
}

TFEscrituras::~TFEscrituras()
{
    // The link is emptied so the data module keeps no callback bound to this destroyed window;
    // instance() is checked because it can be null here.
    if (TDModulo *dm = TDModulo::instance())
        dm->VentanaEscrituras = {};
}

// ---- the lists ------------------------------------------------------------------------

TFEscrituras::Lista TFEscrituras::Actos() const
{
    // A Lista is built afresh on each call, from the current table and dialog pointers; its fields
    // are the table, the dialog, the dialog's name, Modify, Delete and the deletion question.
    return {Modulo().TActos, FActos, "TFActos", ui->BModifActo, ui->BBajaActo,
            QStringLiteral("\rSe Procederá a la Baja del Acto Seleccionado, con el mismo\rse Eliminarán tanto las Partes "
                           "de Actos, como los Inmuebles Asociados.\r\r¿Está Seguro de Realizar esta Operación?")};
}

TFEscrituras::Lista TFEscrituras::Partes() const
{
    return {Modulo().TPartesActo, FPartesActo, "TFPartesActo", ui->BModifParte, ui->BBajaParte,
            QStringLiteral("\rSe Procederá a Eliminar la Parte Seleccionada.\r\r¿Está Seguro de Confirmar la Operación?")};
}

TFEscrituras::Lista TFEscrituras::Inmuebles() const
{
    return {Modulo().TInmuebles, FInmueblesActo, "TFInmueblesActo", ui->BModifInmueble, ui->BBajaInmueble,
            QStringLiteral("\rSe Procederá a Eliminar el Inmueble Seleccionada.\r\r"
                           "¿Está Seguro de Confirmar la Operación?")};
}

TFEscrituras::Lista TFEscrituras::Martilleros() const
{
    return {Modulo().TMartilleros, FMartillerosEscritura, "TFMartillerosEscritura", ui->BModifMartillero,
            ui->BBajaMartillero,
            QStringLiteral("\rSe Procederá a la Baja del Martillero Seleccionado.\r\r"
                           "¿Está Seguro de Realizar esta Operación?")};
}

TFEscrituras::Lista TFEscrituras::Vendedores() const
{
    return {Modulo().TVendedores, FVendedoresEscritura, "TFVendedoresEscritura", ui->BModifVendedor,
            ui->BBajaVendedor,
            QStringLiteral("\rSe Procederá a la Baja del Vendedor Seleccionado.\r\r"
                           "¿Está Seguro de Realizar esta Operación?")};
}

void TFEscrituras::Habilitar(const Lista &l, bool on)
{
    // Only Modify and Delete change; the list's New button is left as it is.
    l.modificar->setEnabled(on);
    l.eliminar->setEnabled(on);
}

void TFEscrituras::HabilitarActos(bool on)
{
    // Without an act, the act's Modify and Delete and the New buttons of all four other lists go
    // off together.
    for (QPushButton *b : {ui->BModifActo, ui->BBajaActo, ui->BNuevaParte, ui->BNuevoInmueble, ui->BNuevoMartillero,
                           ui->BNuevoVendedor})
        b->setEnabled(on);
}

bool TFEscrituras::Dialogo(const Lista &l)
{
    int resultado = QDialog::Rejected;
    try {
        resultado = MostrarVentana(l.dialogo, l.nombreDialogo);
    } catch (...) {
        // If showing the dialog throws, the pending row is cancelled first, so the table is not
        // left in insertion or editing, and then the exception goes on.
        l.tabla->cancel();
        throw;
    }
    if (resultado != QDialog::Accepted) {
        // Any result but Accepted drops the row's changes and reports false.
        l.tabla->cancel();
        return false;
    }
    // A refused post (an auctioneer given twice) ends the handler with the row pending.
    l.tabla->post();
    // The posted row is flushed to storage at once.
    l.tabla->flushBuffers();
    return true;
}

void TFEscrituras::Nuevo(const Lista &l, bool deshabilitar)
{
    l.tabla->insert();
    // Example: cancelling a new party while two others remain keeps Modify and Delete on; with no
    // rows left, they go off only when deshabilitar is true, and the auctioneers' and sellers'
    // lists pass false.
    if (Dialogo(l) || !l.tabla->isEmpty())
        Habilitar(l, true);
    else if (deshabilitar)
        Habilitar(l, false);
}

void TFEscrituras::Modificar(const Lista &l)
{
    // A row pending in insertion or editing is reopened as it is.
    if (l.tabla->isEmpty() && !l.tabla->isEditing())
        return;
    // The dialog's result is not needed here: a cancelled edit has already been undone by Dialogo.
    l.tabla->edit();
    Dialogo(l);
}

void TFEscrituras::Eliminar(const Lista &l)
{
    if (l.tabla->isEmpty() && !l.tabla->isEditing())
        return;
    // Both questions must be answered yes; declining the first one skips the second.
    if (!Pregunta(l.pregunta) || !Pregunta(kSinVueltaAtras))
        return;
    // A row pending in insertion is abandoned.
    l.tabla->deleteRecord();
    l.tabla->flushBuffers();
    // Modify and Delete go off when the last row is deleted.
    if (l.tabla->isEmpty())
        Habilitar(l, false);
}

void TFEscrituras::PostearEscritura()
{
    // eng::Abort ends the calling handler before the deed is touched, so no child row is added
    // over an uncommitted field.
    if (!DBEdit::commitFocused(this))
        throw eng::Abort();
    eng::Table *t = Modulo().TEscrituras;
    // Edit then post stores the deed, new or existing, so that a child row has a stored deed to
    // hang from.
    t->edit();
    t->post();   // a number already taken is refused here, with its message
    t->flushBuffers();
}

// ---- opening and closing --------------------------------------------------------------

void TFEscrituras::FormActivate()
{
    TDModulo &dm = Modulo();
    // A new deed starts closable, since FormClose abandons it while untouched; a deed being
    // modified must be left through "&Guardar" or "&Cancelar".
    PermiteCerrar = !Modificacion;
    HabilitarActos(!dm.TActos->isEmpty());
    // A list with rows has all three buttons; without, its Modify and Delete go off.
    for (const auto &[lista, nuevo] : {std::pair{Partes(), ui->BNuevaParte}, std::pair{Inmuebles(), ui->BNuevoInmueble},
                                       std::pair{Martilleros(), ui->BNuevoMartillero},
                                       std::pair{Vendedores(), ui->BNuevoVendedor}}) {
        // Rows switch the New button on, but it is never switched off here, so without rows it
        // keeps what HabilitarActos gave it.
        const bool filas = !lista.tabla->isEmpty();
        Habilitar(lista, filas);
        if (filas)
            nuevo->setEnabled(true);
    }
    ui->DBENumero->setFocus(Qt::OtherFocusReason);
    // Rows an interrupted run left unconfirmed are confirmed now, so that "&Cancelar" keeps them
    // (the marks change no list, so the buttons above stand).
    dm.ConfirmarEscritura();
}

bool TFEscrituras::FormCloseQuery()
{
    // When the window may not close, the notice is shown and the close is refused.
    if (PermiteCerrar)
        return true;
    Aviso(kNoCerrar);
    return false;
}

void TFEscrituras::FormClose()
{
    // An untouched new deed is abandoned.
    eng::Table *t = Modulo().TEscrituras;
    // An empty number marks a new deed the user never filled in: edit then cancel drops the
    // pending insertion. A deed that has a number is left as it is.
    if (t->field(QStringLiteral("Numero_escritura"))->asString().isEmpty()) {
        t->edit();
        t->cancel();
    }
}

// QDialog::reject calls done(Rejected), so the close box and Escape also go through the close
// check in done.
void TFEscrituras::reject() { QDialog::reject(); }

void TFEscrituras::done(int r)
{
    bool cerrar = false;
    // The window closes only when FormCloseQuery allows it and FormClose returns without throwing.
    Guarded([&] {
        if (FormCloseQuery()) {
            FormClose();
            cerrar = true;
        }
    });
    if (cerrar)
        Ventana::done(r);
}

void TFEscrituras::CabeceraChange() { PermiteCerrar = false; }

QWidget *TFEscrituras::FocoControl(int codigo, bool alCancelar) const
{
    // Codes 2 and 5 depend on the button: "&Guardar" sends the focus to the number or the total
    // amount, and "&Cancelar" to the date or the withheld amount. Codes 7 and above go to "Nueva
    // Parte".
    switch (codigo) {
    case 1:
        return ui->DBENumero;
    case 2:
        return alCancelar ? static_cast<QWidget *>(ui->DBEFecha) : ui->DBENumero;
    case 3:
        return ui->DBESellado;
    case 4:
        return ui->DBEMontoTotal;
    case 5:
        return alCancelar ? ui->DBEImporteRetenido : ui->DBEMontoTotal;
    case 6:
        return ui->BNuevoActo;
    default:
        return ui->BNuevaParte;
    }
}

// ---- "&Guardar" and "&Cancelar" -------------------------------------------------------

void TFEscrituras::BGuardarClick()
{
    // If the focused editor cannot be committed, nothing is checked or saved.
    if (!DBEdit::commitFocused(this))
        return;
    TDModulo &dm = Modulo();
    // 0 means complete; any other code stops the save with its notice and focuses the control the
    // code points to.
    const int codigo = dm.ControlDatosEscritura();
    if (codigo != 0) {
        Aviso(MensajeIncompleta(codigo));
        FocoControl(codigo, false)->setFocus(Qt::OtherFocusReason);
        return;
    }
    dm.GuardarEscritura();
    // PermiteCerrar is set before accept, because accept goes through done and its close check.
    PermiteCerrar = true;
    accept();
}

void TFEscrituras::BCancelarClick()
{
    if (!DBEdit::commitFocused(this))
        return;
    TDModulo &dm = Modulo();
    // The argument is true only for a new deed.
    dm.CancelarEscritura(!Modificacion);
    // A new deed is gone now. Another deed that has become current is not this window's to
    // check or remove.
    eng::Table *escrituras = dm.TEscrituras;
    // Example: after a new deed is cancelled, if three other deeds remain and the table is out of
    // insertion, the window closes at once, without checking the deed now current.
    if (!Modificacion && escrituras->state() != eng::Dataset::State::Insert && !escrituras->isEmpty()) {
        PermiteCerrar = true;
        reject();
        return;
    }
    // A deed still incomplete is either deleted, after the user agrees, or the window stays open
    // with the focus on what is missing.
    const int codigo = dm.ControlDatosEscritura();
    if (codigo != 0) {
        if (!Pregunta(PreguntaBorrar(codigo))) {
            FocoControl(codigo, true)->setFocus(Qt::OtherFocusReason);
            return;
        }
        dm.EliminarEscritura();
    }
    // PermiteCerrar is set so that reject gets past the close check in done.
    PermiteCerrar = true;
    reject();
}

// ---- the acts -------------------------------------------------------------------------

void TFEscrituras::BNuevoActoClick()
{
    // If the deed cannot be stored, for instance because its number is already taken, this throws
    // and no act is inserted.
    PostearEscritura();
    PermiteCerrar = false;
    const Lista l = Actos();
    l.tabla->insert();
    // After an accepted act, the act buttons and the parties' New button come on, and the data
    // module sets the parties' and real estate's Modify and Delete buttons.
    if (Dialogo(l)) {
        HabilitarActos(true);
        // The new act is current: it has no parties and no real estate yet.
        Modulo().HabilitarBotonesActo();
    } else if (!l.tabla->isEmpty()) {
        // A cancelled act with others remaining keeps the act buttons on; with no acts, they are
        // left as they were.
        HabilitarActos(true);
    }
}

void TFEscrituras::BModifActoClick() { Modificar(Actos()); }

void TFEscrituras::BBajaActoClick()
{
    const Lista l = Actos();
    // As in Eliminar, nothing happens with no rows unless a row is pending.
    if (l.tabla->isEmpty() && !l.tabla->isEditing())
        return;
    if (!Pregunta(l.pregunta) || !Pregunta(kSinVueltaAtras))
        return;
    TDModulo &dm = Modulo();
    // The data module removes the act together with the parties and real estate named in its
    // deletion question, rather than this window deleting only the row.
    dm.EliminarActo();
    if (l.tabla->isEmpty()) {
        // The auctioneers' and sellers' buttons stay as they are.
        for (QPushButton *b : {ui->BModifActo, ui->BBajaActo, ui->BNuevaParte, ui->BModifParte, ui->BBajaParte,
                               ui->BNuevoInmueble, ui->BModifInmueble, ui->BBajaInmueble})
            b->setEnabled(false);
    } else {
        // The act now current decides the parties' and real estate's buttons.
        dm.HabilitarBotonesActo();
    }
}

// ---- parties, real estate, auctioneers, sellers ---------------------------------------

void TFEscrituras::BNuevaParteClick() { Nuevo(Partes(), true); }
// Like the other lists, parties go through the shared helpers; Nuevo is called with true, so their
// buttons go off when the list ends up empty.
void TFEscrituras::BModifParteClick() { Modificar(Partes()); }
void TFEscrituras::BBajaParteClick() { Eliminar(Partes()); }

// Real estate behaves like parties, and it also does not store the deed first.
void TFEscrituras::BNuevoInmuebleClick() { Nuevo(Inmuebles(), true); }
void TFEscrituras::BModifInmuebleClick() { Modificar(Inmuebles()); }
void TFEscrituras::BBajaInmuebleClick() { Eliminar(Inmuebles()); }

void TFEscrituras::NuevaRetencion(const Lista &l)
{
    PostearEscritura();
    // The deed is stored now: it may only be left through "&Guardar" or "&Cancelar".
    PermiteCerrar = false;
    // false: a cancelled first auctioneer or seller leaves Modify and Delete as they were.
    Nuevo(l, false);
}

void TFEscrituras::BNuevoMartilleroClick() { NuevaRetencion(Martilleros()); }
// Auctioneers and sellers are modified and deleted like the other lists; only their insertion
// stores the deed first.
void TFEscrituras::BModifMartilleroClick() { Modificar(Martilleros()); }
void TFEscrituras::BBajaMartilleroClick() { Eliminar(Martilleros()); }

void TFEscrituras::BNuevoVendedorClick() { NuevaRetencion(Vendedores()); }
void TFEscrituras::BModifVendedorClick() { Modificar(Vendedores()); }
void TFEscrituras::BBajaVendedorClick() { Eliminar(Vendedores()); }
