// The deed's steps that change several tables at once: the editor's opening, "&Guardar" and
// "&Cancelar", and the removal of a whole deed or of one act. Each is one engine transaction,
// with its statements in the designed order (parties and real estate before the acts they hang
// on, the deed row last), each followed by the flush of the table it changed and, where the
// lists show that table, its refresh. The windows call these; they need no window themselves.
#include "data/TDModulo.h"

namespace {

const QString kIdEscritura = QStringLiteral("Id_escritura");

// The deed record as the user left it in the editor, to be put back into editing when a step
// that posted it is rolled back.
struct Cabecera {
    eng::Dataset::State estado = eng::Dataset::State::Browse;
    QVariant id;
    QList<QPair<eng::Field *, QVariant>> valores;
};

Cabecera TomarCabecera(eng::Table *t)
{
    Cabecera c;
    c.estado = t->state();
    c.id = t->field(kIdEscritura)->value();
    for (eng::Field *f : t->fields())
        if (!f->isLookup() && f->type() != eng::FieldType::AutoInc)
            c.valores.append({f, f->value()});
    return c;
}

// Best effort: a failure here must not hide the failure being reported.
void RestaurarCabecera(eng::Table *t, const Cabecera &c)
{
    if (t->isEditing() || c.estado == eng::Dataset::State::Browse)
        return;
    try {
        if (c.estado == eng::Dataset::State::Insert) {
            t->insert();
        } else {
            if (t->field(kIdEscritura)->value() != c.id && !t->locate({kIdEscritura}, {c.id}))
                return;
            t->edit();
        }
        for (const auto &[campo, valor] : c.valores)
            if (campo->value() != valor)
                campo->setValue(valor);
    } catch (...) {
    }
}

} // namespace

void TDModulo::EjecutarPorEscritura(eng::Query *q, eng::Table *cambiada, bool refrescar)
{
    q->close();
    q->setParam(QStringLiteral("p_id_escritura"), TEscrituras->field(kIdEscritura)->value());
    Ejecutar(q, {cambiada}, refrescar);
}

int TDModulo::ControlDatosEscritura()
{
    static const char *const kCabecera[] = {"Numero_escritura", "Fecha_escritura", "Numero_sellado",
                                            "Monto_total_escritura", "Importe_retenido"};
    for (int i = 0; i < 5; ++i)
        if (TEscrituras->field(QLatin1String(kCabecera[i]))->asString().isEmpty())
            return i + 1;
    if (TActos->isEmpty())
        return 6;
    QControlPartesxActosxEscritura->close();
    QControlPartesxActosxEscritura->setParam(QStringLiteral("p_id_escritura"),
                                             TEscrituras->field(kIdEscritura)->value());
    QControlPartesxActosxEscritura->open();
    return QControlPartesxActosxEscritura->field(QStringLiteral("Cantidad"))->asInteger() > 0 ? 7 : 0;
}

void TDModulo::ConfirmarEscritura()
{
    // The lists do not show the mark: nothing is refreshed.
    eng::Transaction tx(*Sesion1);
    if (!TActos->isEmpty()) {
        EjecutarPorEscritura(QMarcaActos, TActos, false);
        EjecutarPorEscritura(QMarcaPartes, TPartesActo, false);
        EjecutarPorEscritura(QMarcaInmuebles, TInmuebles, false);
    }
    if (!TMartilleros->isEmpty())
        EjecutarPorEscritura(QMarcaMartilleros, TMartilleros, false);
    if (!TVendedores->isEmpty())
        EjecutarPorEscritura(QMarcaVendedores, TVendedores, false);
    tx.commit();
}

void TDModulo::GuardarEscritura()
{
    const Cabecera cabecera = TomarCabecera(TEscrituras);
    try {
        eng::Transaction tx(*Sesion1);
        // A row refused when it was posted (an auctioneer given twice) is still pending in its
        // list: it is posted again, and stops the step until it is corrected or removed.
        for (eng::Table *t : {TActos, TPartesActo, TInmuebles, TMartilleros, TVendedores})
            t->checkBrowseMode();
        TEscrituras->edit();
        TEscrituras->post();
        TEscrituras->flushBuffers();
        EjecutarPorEscritura(QMarcaActos, TActos, false);
        EjecutarPorEscritura(QMarcaPartes, TPartesActo, false);
        EjecutarPorEscritura(QMarcaInmuebles, TInmuebles, false);
        EjecutarPorEscritura(QMarcaMartilleros, TMartilleros, false);
        EjecutarPorEscritura(QMarcaVendedores, TVendedores, false);
        tx.commit();
    } catch (...) {
        // Rolled back: the deed on disk is as before, the typed values go back into editing.
        RestaurarCabecera(TEscrituras, cabecera);
        throw;
    }
}

namespace {
// Rows a list still holds in insertion or editing (refused at their post) are abandoned
// before their table's rows are removed, so that no refresh posts them back.
void AbandonarPendientes(std::initializer_list<eng::Table *> tablas)
{
    for (eng::Table *t : tablas)
        t->cancel();
}
} // namespace

void TDModulo::CancelarEscritura(bool nueva)
{
    eng::Transaction tx(*Sesion1);
    AbandonarPendientes({TInmuebles, TPartesActo, TActos, TMartilleros, TVendedores});
    if (!TActos->isEmpty()) {
        EjecutarPorEscritura(QBajaInmuebles, TInmuebles);
        EjecutarPorEscritura(QBajaPartes, TPartesActo);
        EjecutarPorEscritura(QBajaActos, TActos);
    }
    if (!TMartilleros->isEmpty())
        EjecutarPorEscritura(QBajaMartilleros, TMartilleros);
    if (!TVendedores->isEmpty())
        EjecutarPorEscritura(QBajaVendedores, TVendedores);
    // A new deed still being inserted is abandoned; one already stored is removed.
    if (nueva && !TEscrituras->isEmpty()) {
        TEscrituras->deleteRecord();
        TEscrituras->flushBuffers();
    }
    tx.commit();
}

void TDModulo::EliminarEscritura()
{
    eng::Transaction tx(*Sesion1);
    AbandonarPendientes({TInmuebles, TPartesActo, TActos, TMartilleros, TVendedores});
    EjecutarPorEscritura(QBajaPartesxEscritura, TPartesActo);
    EjecutarPorEscritura(QBajaInmueblesxEscritura, TInmuebles);
    EjecutarPorEscritura(QBajaActosxEscritura, TActos);
    EjecutarPorEscritura(QBajaMartillerosxEscritura, TMartilleros);
    EjecutarPorEscritura(QBajaVendedoresxEscritura, TVendedores);
    if (TEscrituras->isEmpty()) {
        // On an empty table editing is inserting: this abandons a pending insertion.
        TEscrituras->edit();
        TEscrituras->cancel();
    } else {
        TEscrituras->deleteRecord();
        TEscrituras->flushBuffers();
    }
    tx.commit();
}

void TDModulo::EliminarActo()
{
    eng::Transaction tx(*Sesion1);
    AbandonarPendientes({TInmuebles, TPartesActo});
    const QVariant acto = TActos->field(QStringLiteral("Id_acto"))->value();
    for (const auto &[q, t] : {std::pair{QBajaPartesxActo, TPartesActo}, std::pair{QBajaInmueblesxActo, TInmuebles}}) {
        q->close();
        q->setParam(QStringLiteral("p_id_acto"), acto);
        Ejecutar(q, {t});
    }
    TActos->deleteRecord();
    TActos->flushBuffers();
    tx.commit();
}
