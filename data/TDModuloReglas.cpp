// The rules of the data module, attached to the tables and fields so that they act whichever
// window causes the event: the CUIT/CUIL checks, the derived values, the month totals, the
// two rules that reach into windows, and the duplicate-key messages.
#include "data/Messages.h"
#include "data/Cuit.h"
#include "data/Formato.h"
#include "data/TDModulo.h"
#include "data/TextoAdmitido.h"

#include <QSet>
#include <memory>


namespace {

const QDate kFechaCero(1899, 12, 30);   // the date value zero

// Refuses a value that is not a valid CUIT/CUIL: the message, then a silent abort (the field
// keeps its value). A text that is not a number raises the conversion error instead.
void reglaCuit(eng::Field *f, const QString &mensaje)
{
    f->onValidate.add([mensaje](eng::Field &, const QVariant &v) {
        if (!ddjj::CuitCuilValido(v.toString())) {
            Aviso(mensaje);
            throw eng::Abort();
        }
    });
}

// A broken unique key becomes the table's message; `cancelar` drops the pending row first.
// Any other failure is left to the engine's own error report.
void reglaDuplicado(eng::Table *t, const QString &mensaje, bool cancelar)
{
    t->onPostError = [mensaje, cancelar](eng::Dataset &ds, const eng::EngineError &e, eng::PostErrorAction &accion) {
        if (e.code() != eng::ErrKeyViolation)
            return;
        Aviso(mensaje);
        if (cancelar)
            ds.cancel();
        accion = eng::PostErrorAction::Abort;
    };
}

// Every text field of the table holds only what the declaration file can carry: a character
// outside Windows-1252 or a control character is refused with a message that names it, and
// the field keeps its value. A table that takes its fields from its file gets the rule for
// them when it opens.
void reglaTextos(eng::Table *t)
{
    auto conRegla = std::make_shared<QSet<QString>>();
    auto instalar = [conRegla](eng::Dataset &ds) {
        for (eng::Field *f : ds.fields()) {
            if (f->type() != eng::FieldType::Text || f->isLookup() || conRegla->contains(f->name()))
                continue;
            conRegla->insert(f->name());
            f->onValidate.add([](eng::Field &, const QVariant &v) {
                if (v.isNull())
                    return;
                if (const auto c = ddjj::PrimerCaracterNoAdmitido(v.toString())) {
                    Aviso(ddjj::MensajeCaracterNoAdmitido(*c));
                    throw eng::Abort();
                }
            });
        }
    };
    instalar(*t);
    t->afterOpen.add(instalar);
}

} // namespace

void TDModulo::InstalarReglas()
{
    for (eng::Table *t : std::as_const(tablas_))
        reglaTextos(t);

    // CUIT/CUIL of the notary and of the persons; the auctioneers/sellers registry has none.
    reglaCuit(TEscribano->field(QStringLiteral("Cuit")),
              QStringLiteral("\rEl Número de C.U.I.T. es Inválido.\r\rVerifique, por favor."));
    reglaCuit(TPersonas->field(QStringLiteral("Cuit_Cuil")),
              QStringLiteral("\rEl Número de CUIT/CUIL es Inválido.\r\rVerifique, por favor."));

    // The deed date as text; a cleared date writes the text of the date value zero.
    TEscrituras->field(QStringLiteral("Fecha_escritura"))->onChange.add([this](eng::Field &f) {
        TEscrituras->field(QStringLiteral("Fecha_escri_str"))
            ->setValue(ddjj::FormatDate(f.isNull() ? kFechaCero : f.asDate()));
    });

    // The deed number as text, before every post.
    TEscrituras->beforePost.add([this](eng::Dataset &) {
        eng::Field *numero = TEscrituras->field(QStringLiteral("Numero_escritura"));
        TEscrituras->field(QStringLiteral("Nro_escritura_str"))
            ->setValue(numero->isNull() ? QString() : QString::number(numero->asInteger()));
    });

    // Year and month of a declaration, only when still empty (and both are known).
    TAnticipos->beforePost.add([this](eng::Dataset &) {
        eng::Field *anioAnticipo = TAnticipos->field(QStringLiteral("AnioAnticipo"));
        eng::Field *anio = TAnticipos->field(QStringLiteral("Anio"));
        eng::Field *anticipo = TAnticipos->field(QStringLiteral("Anticipo"));
        if (anioAnticipo->isNull() && !anio->isNull() && !anticipo->isNull())
            anioAnticipo->setValue(anio->asString() + ddjj::MesDosDigitos(anticipo->asString()));
    });

    // The month totals follow the year and month of the declaration being created.
    auto totales = [this](eng::Field &) {
        CalcularTotalesMes(TAnticipos->field(QStringLiteral("Anio"))->asString(),
                           TAnticipos->field(QStringLiteral("Anticipo"))->value());
    };
    TAnticipos->field(QStringLiteral("Anio"))->onChange.add(totales);
    TAnticipos->field(QStringLiteral("Anticipo"))->onChange.add(totales);

    // The declared-deeds browser shows the deeds of the declaration it stands on.
    TAnticipos->afterScroll.add([this](eng::Dataset &) {
        if (VentanaEscriturasporAnticipo.Actua())
            FiltrarEscriturasDelAnticipo();
    });

    // The deed editor's buttons follow the current act (its parties and real estate have
    // already followed it when after-scroll runs).
    TActos->afterScroll.add([this](eng::Dataset &) {
        if (VentanaEscrituras.Actua())
            HabilitarBotonesActo();
    });

    reglaDuplicado(TEscrituras,
                   QStringLiteral("\rLa Escritura a Incorporar ya se Encuentra en la Base de Datos.\r\r"
                                  "Verifique, tanto en las Ingresadas como en la ya Declaradas."),
                   false);
    reglaDuplicado(TPersonas, QStringLiteral("\rLa Persona a Ingresar ya se Encuentra en la Base de Datos.\r\rVerifique."),
                   true);
    reglaDuplicado(TMartillerosVendedores,
                   QStringLiteral("\rEl Martillero y/o Vendendor a Ingresar ya se Encuentra en la Base de Datos.\r\r"
                                  "Verifique."),
                   true);
    // An auctioneer or seller given twice to a deed stays pending in the editor's list, so
    // that its "Modificar" can choose another entry (or its "Eliminar" abandon it) without
    // typing the amounts again.
    reglaDuplicado(TMartilleros,
                   QStringLiteral("\rEl Martillero a Ingresar ya se Encuentra Asignado a la Escritura.\r\rVerifique."),
                   false);
    reglaDuplicado(TVendedores,
                   QStringLiteral("\rEl Vendedor a Ingresar ya se Encuentra Asignado a la Escritura.\r\rVerifique."),
                   false);
    reglaDuplicado(TAnticipos,
                   QStringLiteral("\rEl Anticipo a Generar ya se Encuentra en la Base de Datos.\r\rVerifique."), true);
}

void TDModulo::CalcularTotalesMes(const QString &anio, const QVariant &anticipo)
{
    const QString mes = anticipo.isNull() ? QString() : anticipo.toString();
    if (anio.isEmpty() || mes.isEmpty())
        return;
    for (eng::Query *q : {QTotalesddjjSinPresentar, QTotalesMartillerosDj, QTotalesVendedoresDj}) {
        q->close();
        q->setParam(QStringLiteral("p_anticipo"), ddjj::MesDosDigitos(mes));
        q->setParam(QStringLiteral("p_anio"), anio);
        q->open();
        if (VentanaAltaDeclaraciones.redibujarTotales)
            VentanaAltaDeclaraciones.redibujarTotales(q);
    }
}

void TDModulo::FiltrarEscriturasDelAnticipo()
{
    const QString filtro = QStringLiteral("Anio = ") + TAnticipos->field(QStringLiteral("Anio"))->asString()
                           + QStringLiteral(" and anticipo = ") + TAnticipos->field(QStringLiteral("Anticipo"))->asString();
    TEscrituras->setFiltered(false);
    TEscrituras->setFilter(filtro);
    TEscrituras->setFiltered(true);
    TEscrituras->refresh();
    if (VentanaEscriturasporAnticipo.redibujarEscrituras)
        VentanaEscriturasporAnticipo.redibujarEscrituras();
}

void TDModulo::QuitarFiltroEscrituras()
{
    TEscrituras->setFiltered(false);
    TEscrituras->refresh();
}

void TDModulo::AbrirRepDdjj()
{
    QRepDdjj->close();
    QRepDdjj->setParam(QStringLiteral("p_anio"), TAnticipos->field(QStringLiteral("Anio"))->asInteger());
    QRepDdjj->setParam(QStringLiteral("p_anticipo"), TAnticipos->field(QStringLiteral("Anticipo"))->asInteger());
    QRepDdjj->open();
}

void TDModulo::HabilitarBotonesActo()
{
    const bool partes = TPartesActo->isActive() && TPartesActo->recordCount() > 0;
    const bool inmuebles = TInmuebles->isActive() && TInmuebles->recordCount() > 0;
    if (VentanaEscrituras.habilitarBotonesActo)
        VentanaEscrituras.habilitarBotonesActo(partes, inmuebles);
}
