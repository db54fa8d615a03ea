/*
 * Holds the shared handlers of the registry browse windows. Armar takes the table from the grid
 * and wires the buttons; new and modify entries go through the registry's edit dialog and are
 * saved with Guardar. Deleting sums the counts from every usage query and refuses any entry that
 * is in use. The modify, delete and search buttons follow whether the table holds rows.
 */
#include "registries/Padron.h"
#include "ui/Guard.h"
#include "data/Messages.h"
#include "data/TDModulo.h"
#include "ui/DBGrid.h"
#include "ui/Enlazador.h"

#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace {
const QString kSinVueltaAtras =
    QStringLiteral("\rUna vez Realizada esta Operación no Podrá Volver Atrás.\r\r¿Confirma Operación?");

// Posts the pending row and writes the table to disk. A failure that a rule did not already
// handle drops the pending row, so nothing half-entered stays behind.
void Guardar(eng::Table *t)
{
    try {
        t->post();
    } catch (const eng::EngineError &) {
        // The row is cancelled, then the error still reaches the caller.
        t->cancel();
        throw;
    }
    t->flushBuffers();
}
} // namespace

VentanaPadron::VentanaPadron(QWidget *parent, const DescripcionPadron &d) : Ventana(parent, true), d_(d) {}

void VentanaPadron::Armar(const ControlesPadron &c)
{
    c_ = c;
    EnlazarControles(this);
    tabla_ = qobject_cast<eng::Table *>(c_.grilla->dataset());
    // Every later handler uses tabla_, so a grid without a table is refused at construction.
    if (!tabla_)
        throw std::logic_error("La grilla del padrón no muestra una tabla.");

    ConectarClick(c_.nueva, this, &VentanaPadron::BNuevaClick);
    ConectarClick(c_.modificar, this, &VentanaPadron::BModificarClick);
    ConectarClick(c_.eliminar, this, &VentanaPadron::BEliminarClick);
    ConectarClick(c_.bbuscar, this, &VentanaPadron::BBuscarClick);
    ConectarClick(c_.volver, this, &VentanaPadron::BVolverClick);
}

QDialog &VentanaPadron::DialogoDatos() const
{
    if (!Dialogo)
        throw std::logic_error("El diálogo del padrón no fue creado.");
    return *Dialogo;
}

void VentanaPadron::HabilitarBotones(bool on)
{
    c_.modificar->setEnabled(on);
    c_.eliminar->setEnabled(on);
    c_.bbuscar->setEnabled(on);
}

void VentanaPadron::FormActivate()
{
    c_.buscar->clear();
    // With an empty table only "&Nueva" stays usable.
    HabilitarBotones(tabla_->recordCount() > 0);
}

void VentanaPadron::BNuevaClick()
{
    eng::Table *t = tabla_;
    QDialog &datos = DialogoDatos();
    // The row is inserted before the dialog opens, so the dialog edits the new row.
    t->insert();
    if (datos.exec() == QDialog::Accepted) {
        Guardar(t);
        HabilitarBotones(true);
    } else {
        t->cancel();
        // A cancelled insert on an empty table leaves the buttons as they were.
        if (t->recordCount() > 0)
            HabilitarBotones(true);
    }
}

void VentanaPadron::BModificarClick()
{
    eng::Table *t = tabla_;
    if (t->isEmpty())
        return;
    // The row is not put into edit mode here: the first change made in the dialog does it.
    if (DialogoDatos().exec() == QDialog::Accepted) {
        // edit() is called again before posting, which covers a dialog that was accepted without
        // any change.
        t->edit();
        Guardar(t);
    } else {
        t->cancel();
    }
}

void VentanaPadron::BBuscarClick()
{
    const QString texto = c_.buscar->text();
    // The box is cleared before searching, whether or not a match is found.
    c_.buscar->clear();
    // The grid moves only when the search query finds a name; the table is positioned by the found
    // entry's Razon_social.
    if (TDModulo::instance()->Buscar(d_.busqueda, QStringLiteral("p_razon"), texto))
        tabla_->findKey({d_.busqueda->field(QStringLiteral("Razon_social"))->value()});
}

void VentanaPadron::BEliminarClick()
{
    eng::Table *t = tabla_;
    if (t->isEmpty())
        return;
    // The id is read before the queries run, so every count concerns the current row.
    const QVariant id = t->field(d_.campoId)->value();
    qint64 usos = 0;
    for (eng::Query *q : std::as_const(d_.usos)) {
        // Each query is closed before its parameter changes, so reopening uses the new id. With
        // counts 0 and 1 from two queries, usos is 1 and the deletion is refused.
        q->close();
        q->setParam(QStringLiteral("p_id_persona"), id);
        q->open();
        usos += q->field(QStringLiteral("cantidad"))->asInteger();
    }
    if (usos > 0) {
        Aviso(d_.enUso);
        return;
    }
    // Two questions, and a no to either leaves the entry in place.
    if (!Pregunta(d_.preguntaBaja) || !Pregunta(kSinVueltaAtras))
        return;
    t->deleteRecord();
    t->flushBuffers();
    // With the last entry gone there is nothing left to modify or remove.
    if (t->isEmpty()) {
        c_.modificar->setEnabled(false);
        c_.eliminar->setEnabled(false);
    }
}

void VentanaPadron::BVolverClick() { reject(); }
