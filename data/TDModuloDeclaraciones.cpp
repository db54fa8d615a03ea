// Creating and deleting a monthly declaration, and the filter of the undeclared deeds. Creating and deleting each run in one engine transaction: a
// failure or a crash at any instant leaves the declaration and the stamps of its deeds stored
// together or not at all, never a declaration without its deeds nor deeds stamped for a
// declaration that does not exist.
#include "data/Formato.h"
#include "data/TDModulo.h"

#include <stdexcept>

namespace {

const QString kSinDeclarar = QStringLiteral("ANIO IS NULL AND ANTICIPO IS NULL");

// Where each total of a declaration comes from: the field of the declaration, the query and
// its result field, in the order they are copied.
struct Origen {
    const char *campo;
    eng::Query *TDModulo::*consulta;
    const char *resultado;
};
const Origen kTotales[] = {
    {"Total_escrituras", &TDModulo::QTotalesddjjSinPresentar, "total_escritura"},
    {"Total_retenido", &TDModulo::QTotalesddjjSinPresentar, "total_retenido"},
    {"Total_Ret_Martilleros", &TDModulo::QTotalesMartillerosDj, "total_retenido"},
    {"Total_Sujeto_Martilleros", &TDModulo::QTotalesMartillerosDj, "total_sujeto_retencion"},
    {"Total_Ret_Vendedores", &TDModulo::QTotalesVendedoresDj, "total_retenido"},
    {"Total_Sujeto_Vendedores", &TDModulo::QTotalesVendedoresDj, "total_sujeto_retencion"},
};

} // namespace

void TDModulo::VaciarTotalesMes()
{
    for (eng::Query *q : {QTotalesddjjSinPresentar, QTotalesMartillerosDj, QTotalesVendedoresDj})
        q->close();
}

void TDModulo::CrearDeclaracion()
{
    if (TAnticipos->state() != eng::Dataset::State::Insert)
        throw std::logic_error("CrearDeclaracion: no hay una declaración en alta.");
    eng::Field *anio = TAnticipos->field(QStringLiteral("Anio"));
    eng::Field *anticipo = TAnticipos->field(QStringLiteral("Anticipo"));
    if (anio->isNull() || anticipo->isNull() || !ddjj::AnioDeDeclaracion(anio->asInteger()))
        throw eng::EngineError(eng::ErrRequired, QStringLiteral("Falta el año o el anticipo de la declaración."));
    const QVariant valorAnio = anio->value();
    const QVariant valorAnticipo = anticipo->value();
    const QString anioTexto = anio->asString();

    eng::Transaction tx(*Sesion1);
    // The totals and the stamping select the same deeds, inside the same transaction: the
    // stored totals are the sums over exactly the deeds the declaration stamps.
    CalcularTotalesMes(anioTexto, valorAnticipo);
    for (const Origen &o : kTotales) {
        const QVariant v = (this->*o.consulta)->field(QLatin1String(o.resultado))->value();
        TAnticipos->field(QLatin1String(o.campo))->setValue(v.isNull() ? QVariant(0.0) : v);
    }
    TAnticipos->post();   // a stored declaration of that month: its message, then eng::Abort
    TAnticipos->flushBuffers();

    QMarcoddjjaPresentar->setParam(QStringLiteral("p_anio"), valorAnio);
    QMarcoddjjaPresentar->setParam(QStringLiteral("p_anticipo"), valorAnticipo);
    QMarcoddjjaPresentar->setParam(QStringLiteral("p_anticipoS"), ddjj::MesDosDigitos(valorAnticipo.toString()));
    QMarcoddjjaPresentar->setParam(QStringLiteral("p_anioS"), anioTexto);
    Ejecutar(QMarcoddjjaPresentar, {TEscrituras});
    tx.commit();
}

void TDModulo::EliminarDeclaracion()
{
    if (TAnticipos->isEmpty())
        throw std::logic_error("EliminarDeclaracion: no hay una declaración seleccionada.");
    TAnticipos->checkBrowseMode();
    eng::Transaction tx(*Sesion1);
    QDesmarcoDDJJ->setParam(QStringLiteral("p_anio"), TAnticipos->field(QStringLiteral("Anio"))->value());
    QDesmarcoDDJJ->setParam(QStringLiteral("p_anticipo"), TAnticipos->field(QStringLiteral("Anticipo"))->value());
    Ejecutar(QDesmarcoDDJJ, {TEscrituras});
    TAnticipos->deleteRecord();
    TAnticipos->flushBuffers();
    tx.commit();
    TAnticipos->refresh();
}

void TDModulo::FiltrarEscriturasSinDeclarar()
{
    TEscrituras->setFiltered(false);
    TEscrituras->setFilter(kSinDeclarar);
    TEscrituras->setFiltered(true);
    TEscrituras->refresh();
}
