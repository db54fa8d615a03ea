// The thirty-one named queries of the data module, and the two routines through which the
// windows run them: the searches by text and the executed updates and deletes.
//
// Statements are in the engine's SQL (SQLite): substr(x, a, b) reads characters a to a+b-1.
// Parameters are always bound, never written into the text.
//
// Month totals are sums of two-decimal amounts stored as binary floating point. Adding the
// floats would drift by a cent after a few thousand deeds, so each amount is first taken as its
// whole number of cents (round(x * 100), exact for any two-decimal amount), the cents are added
// as 64-bit integers, which is exact, and the sum is divided by 100 once: the result is the
// floating-point number nearest to the exact decimal sum, the same a person typing that sum
// would store. A sum over no rows stays null.
#include "data/Formato.h"
#include "data/TDModulo.h"

using eng::FieldType;

namespace {
// The money format of the queries' amount columns, taken from ddjj::kFormatoMoneda.
const QString kMoneda = QString::fromLatin1(ddjj::kFormatoMoneda);
// The starting value of every parameter, so no query runs with an unset one.
const QVariant kTextoVacio = QVariant(QStringLiteral(""));
// The starting value of the parameters retyped as numbers.
const QVariant kCero = QVariant(0);

// The undeclared deeds of one month: the selection shared by the totals and the stamping.
const char kEscriturasDelMes[] = "where anio is null\n"
                                 "and anticipo is null\n"
                                 "and substr(fecha_escri_str, 4, 2) = :p_anticipo\n"
                                 "and substr(fecha_escri_str, 7, 4) = :p_anio";

// The exact sum of a column of amounts, in cents and back (see above).
QString suma(const char *columna)
{
    // Example: 0.1 and 0.2 become 10 and 20 cents, the sum 30 divided by 100.0 gives the double
    // nearest 0.3, where adding the floats gives 0.30000000000000004. The divisor is written 100.0
    // because SQLite divides two integers as integers: 3050 / 100 gives 30, 3050 / 100.0 gives
    // 30.5. A null sum divided stays null.
    return QStringLiteral("sum(cast(round(%1 * 100) as integer)) / 100.0").arg(QLatin1String(columna));
}

// The totals of the auctioneers or the sellers for a month: their rows whose deed is one of the
// month's undeclared deeds, chosen by the same kEscriturasDelMes text as the deed totals and the
// stamping, so all three count the same deeds. The table name goes into the text as given and is
// only ever one of the constants passed below; the parameters are :p_anticipo and :p_anio.
QString totalesDetalle(const char *tabla)
{
    return QStringLiteral("select %1 as total_retenido\n"
                          ", %2 as total_sujeto_retencion\n"
                          "from %3 m \n"
                          "where m.id_escritura in (select  e.id_escritura\n"
                          "from tescrituras e\n"
                          "%4\n"
                          ")")
        .arg(suma("importe_retenido"), suma("importe_sujeto_retencion"), QLatin1String(tabla),
             QLatin1String(kEscriturasDelMes));
}

// Declares each result column as a floating-point field shown with the money format.
void dinero(eng::Query *q, const QStringList &campos)
{
    for (const QString &c : campos)
        q->addField(c, FieldType::Float)->displayFormat = kMoneda;
}
} // namespace

// The parameter list comes from the statement, so setSql must run before the loop that types them.
// The query is registered under its upper-cased name for Consulta and, only when a data source is
// named, under that name for Fuente; a repeated name replaces the earlier entry.
eng::Query *TDModulo::NuevaConsulta(const QString &name, const QString &sql, const QString &dataSource)
{
    auto *q = new eng::Query(Sesion1);
    q->setObjectName(name);
    q->setDatabaseName(kAlias);
    q->setSql(sql);
    // Every parameter starts as empty text; integer ones are retyped below.
    for (const eng::Param &p : q->params())
        q->setParamType(p.name, FieldType::Text, kTextoVacio);
    consultas_.insert(name.toUpper(), q);
    if (!dataSource.isEmpty())
        fuentes_.insert(dataSource.toUpper(), q);
    return q;
}

void TDModulo::CrearConsultas()
{
    // Retypes one parameter as a number with zero as its value; SmallInt is passed where the
    // column is a small integer.
    auto entero = [](eng::Query *q, const char *param, FieldType t = FieldType::Integer) {
        q->setParamType(QLatin1String(param), t, kCero);
    };
    // Every query on a deed's rows takes the deed's key as an integer p_id_escritura.
    auto porEscritura = [&](const QString &name, const QString &sql) {
        eng::Query *q = NuevaConsulta(name, sql);
        entero(q, "p_id_escritura");
        return q;
    };

    // ---- searches ------------------------------------------------------------------------
    QBuscoPersona = NuevaConsulta(QStringLiteral("QBuscoPersona"),
                                  QStringLiteral("select Razon_social\nfrom tpersonas\nwhere razon_social like :p_razon"),
                                  QStringLiteral("DQBuscoPersona"));
    // The result column the search list binds to.
    QBuscoPersona->addField(QStringLiteral("Razon_social"), FieldType::Text, 60);

    QBuscoMartilleroVendedor = NuevaConsulta(
        QStringLiteral("QBuscoMartilleroVendedor"),
        QStringLiteral("select Razon_social\nfrom TMartillerosVendedores\nwhere razon_social like :p_razon"),
        QStringLiteral("DQBuscoMartilleroVendedor"));
    QBuscoMartilleroVendedor->addField(QStringLiteral("Razon_social"), FieldType::Text, 60);

    QBuscoEscrituraxNro = NuevaConsulta(
        QStringLiteral("QBuscoEscrituraxNro"),
        QStringLiteral("select nro_escritura_str\nfrom TEscrituras\nwhere nro_escritura_str like :p_nroescritura"),
        QStringLiteral("DQBuscoEscrituraxNro"));
    QBuscoEscrituraxNro->addField(QStringLiteral("nro_escritura_str"), FieldType::Text, 20);

    QBuscoPersonaxCuitCuil = NuevaConsulta(
        QStringLiteral("QBuscoPersonaxCuitCuil"),
        QStringLiteral("select id_persona\nfrom tpersonas\nwhere cuit_cuil = :p_cuitcuil"));
    // An exact match on the CUIT or CUIL, not a pattern, giving the person's key.
    QBuscoPersonaxCuitCuil->addField(QStringLiteral("id_persona"), FieldType::Integer);

    // ---- usage counts --------------------------------------------------------------------
    QPersonaEnPartesActos = NuevaConsulta(
        QStringLiteral("QPersonaEnPartesActos"),
        QStringLiteral("select count(*) as cantidad\nfrom TPartes_Acto\nwhere id_persona = :p_id_persona"),
        QStringLiteral("DQPersonaEnPartesActos"));
    // The person's key is a number; the count tells how many parties rows use that person.
    entero(QPersonaEnPartesActos, "p_id_persona");
    QPersonaEnPartesActos->addField(QStringLiteral("cantidad"), FieldType::Integer);

    QMartilleroenEscritura = NuevaConsulta(
        QStringLiteral("QMartilleroenEscritura"),
        QStringLiteral("select count(*) as cantidad\nfrom TMartilleros\nwhere id_martillero_vendedor = :p_id_persona"),
        QStringLiteral("DMartilleroenEscritura"));
    entero(QMartilleroenEscritura, "p_id_persona");
    QMartilleroenEscritura->addField(QStringLiteral("cantidad"), FieldType::Integer);

    QVendedorenEscritura = NuevaConsulta(
        QStringLiteral("QVendedorenEscritura"),
        QStringLiteral("select count(*) as cantidad\nfrom TVendedores\nwhere id_martillero_vendedor = :p_id_persona"),
        QStringLiteral("DVendedorenEscritura"));
    entero(QVendedorenEscritura, "p_id_persona");
    QVendedorenEscritura->addField(QStringLiteral("cantidad"), FieldType::Integer);

    // Counts the deed's acts that have no party at all: a deed with three acts, one of them
    // without parties, gives 1.
    QControlPartesxActosxEscritura = NuevaConsulta(
        QStringLiteral("QControlPartesxActosxEscritura"),
        QStringLiteral("select count(*) as Cantidad\nfrom tActos a\nwhere id_escritura= :p_id_escritura\n"
                       "and not exists (select 1 from tpartes_acto p\nwhere p.id_acto = a.id_acto)"),
        QStringLiteral("DQControlPartesxActosxEscritura"));
    entero(QControlPartesxActosxEscritura, "p_id_escritura");
    QControlPartesxActosxEscritura->addField(QStringLiteral("Cantidad"), FieldType::Integer);

    // ---- confirmation marks --------------------------------------------------------------
    QMarcaActos = porEscritura(
        QStringLiteral("QMarcaActos"),
        QStringLiteral("update TActos\nset marca = 'S'\nwhere id_escritura=:p_id_escritura\nand Marca is null"));
    // Marks only rows whose mark is still null, so confirmed rows are left as they are. Parties
    // and real estate are picked through the acts of the deed in TActos.
    QMarcaPartes = porEscritura(QStringLiteral("QMarcaPartes"),
                                QStringLiteral("Update TPartes_Acto\nset marca='S'\n"
                                               "where id_acto in (select id_acto from TActos\n"
                                               "where id_escritura=:p_id_escritura)\nand marca is null"));
    QMarcaInmuebles = porEscritura(QStringLiteral("QMarcaInmuebles"),
                                   QStringLiteral("Update TInmuebles\nset Marca = 'S'\n"
                                                  "where id_acto in (select id_acto from TActos\n"
                                                  "where id_escritura=:p_id_escritura)\nand marca is null"));
    QMarcaMartilleros = porEscritura(
        QStringLiteral("QMarcaMartilleros"),
        QStringLiteral("Update TMartilleros\nset Marca = 'S'\nwhere id_escritura=:p_id_escritura\nand marca is null"));
    QMarcaVendedores = porEscritura(
        QStringLiteral("QMarcaVendedores"),
        QStringLiteral("update TVendedores\nset marca = 'S'\nwhere id_escritura=:p_id_escritura\nand marca is null"));

    // ---- removal of unconfirmed rows -----------------------------------------------------
    QBajaActos = porEscritura(
        QStringLiteral("QBajaActos"),
        QStringLiteral("delete from TActos\nwhere id_escritura=:p_id_escritura\nand Marca is null"));
    // Parties and real estate are found through TActos, so their unconfirmed rows are reached only
    // while their act still exists there.
    QBajaPartes = porEscritura(QStringLiteral("QBajaPartes"),
                               QStringLiteral("delete from TPartes_Acto\n"
                                              "where id_acto in (select id_acto from TActos\n"
                                              "where id_escritura=:p_id_escritura)\nand marca is null"));
    QBajaInmuebles = porEscritura(QStringLiteral("QBajaInmuebles"),
                                  QStringLiteral("delete from TInmuebles\n"
                                                 "where id_acto in (select id_acto from TActos\n"
                                                 "where id_escritura=:p_id_escritura)\nand marca is null"));
    QBajaMartilleros = porEscritura(
        QStringLiteral("QBajaMartilleros"),
        QStringLiteral("delete from TMartilleros\nwhere id_escritura=:p_id_escritura\nand marca is null"));
    QBajaVendedores = porEscritura(
        QStringLiteral("QBajaVendedores"),
        QStringLiteral("delete from TVendedores\nwhere id_escritura=:p_id_escritura\nand marca is null"));

    // ---- removal by act ------------------------------------------------------------------
    QBajaPartesxActo = NuevaConsulta(QStringLiteral("QBajaPartesxActo"),
                                     QStringLiteral("delete from TPartes_Acto\nwhere id_acto =:p_id_acto"));
    // Removes every party of one act whatever its mark; the act's key is an integer.
    entero(QBajaPartesxActo, "p_id_acto");
    QBajaInmueblesxActo = NuevaConsulta(QStringLiteral("QBajaInmueblesxActo"),
                                        QStringLiteral("delete from TInmuebles\nwhere id_acto =:p_id_acto"));
    entero(QBajaInmueblesxActo, "p_id_acto");

    // ---- removal of a whole deed's details -----------------------------------------------
    QBajaPartesxEscritura = porEscritura(QStringLiteral("QBajaPartesxEscritura"),
                                         QStringLiteral("delete from TPartes_Acto\n"
                                                        "where id_acto in (select id_acto from TActos\n"
                                                        "where id_escritura=:p_id_escritura)"));
    // Unlike the removal of unconfirmed rows, these delete every row of the deed whatever its
    // mark.
    QBajaInmueblesxEscritura = porEscritura(QStringLiteral("QBajaInmueblesxEscritura"),
                                            QStringLiteral("delete from TInmuebles\n"
                                                           "where id_acto in (select id_acto from TActos\n"
                                                           "where id_escritura=:p_id_escritura)"));
    // Deletes the acts themselves; the parties and real estate queries above find their rows
    // through these acts.
    QBajaActosxEscritura = porEscritura(QStringLiteral("QBajaActosxEscritura"),
                                        QStringLiteral("delete from TActos\nwhere id_escritura=:p_id_escritura"));
    QBajaMartillerosxEscritura = porEscritura(
        QStringLiteral("QBajaMartillerosxEscritura"),
        QStringLiteral("delete from TMartilleros\nwhere id_escritura=:p_id_escritura"));
    QBajaVendedoresxEscritura = porEscritura(
        QStringLiteral("QBajaVendedoresxEscritura"),
        QStringLiteral("delete from TVendedores\nwhere id_escritura=:p_id_escritura"));

    // ---- month totals of the undeclared deeds --------------------------------------------
    QTotalesddjjSinPresentar = NuevaConsulta(QStringLiteral("QTotalesddjjSinPresentar"),
                                             QStringLiteral("select %1 as total_escritura\n"
                                                            ", %2 as total_retenido\n"
                                                            "from tescrituras\n%3")
                                                 .arg(suma("monto_total_escritura"), suma("importe_retenido"),
                                                      QLatin1String(kEscriturasDelMes)),
                                             QStringLiteral("DQTotalesddjjSinPresentar"));
    // The month and year parameters stay text, since they are compared with characters 4 to 5 and
    // 7 to 10 of fecha_escri_str, the mm and yyyy of a text laid out as dd/mm/yyyy; a month must
    // therefore be given with two digits, as "03".
    dinero(QTotalesddjjSinPresentar, {QStringLiteral("total_escritura"), QStringLiteral("total_retenido")});

    QTotalesMartillerosDj = NuevaConsulta(QStringLiteral("QTotalesMartillerosDj"), totalesDetalle("tmartilleros"),
                                          QStringLiteral("DQTotalesMartillerosDj"));
    // The same columns and money format as the sellers' totals below, so both are shown alike.
    dinero(QTotalesMartillerosDj, {QStringLiteral("total_retenido"), QStringLiteral("total_sujeto_retencion")});

    QTotalesVendedoresDj = NuevaConsulta(QStringLiteral("QTotalesVendedoresDj"), totalesDetalle("tvendedores"),
                                         QStringLiteral("DQTotalesVendedoresDj"));
    dinero(QTotalesVendedoresDj, {QStringLiteral("total_retenido"), QStringLiteral("total_sujeto_retencion")});

    // ---- declaring and undeclaring -------------------------------------------------------
    QMarcoddjjaPresentar = NuevaConsulta(QStringLiteral("QMarcoddjjaPresentar"),
                                         QStringLiteral("update TEscrituras\n"
                                                        "set anio = :p_anio,\n"
                                                        "      anticipo = :p_anticipo\n"
                                                        "where anio is null\n"
                                                        "and anticipo is null\n"
                                                        "and substr(fecha_escri_str, 4, 2) = :p_anticipoS\n"
                                                        "and substr(fecha_escri_str, 7, 4) = :p_anioS"));
    // The year and month are passed twice: as numbers (p_anio, p_anticipo) written into the deed,
    // and as text (p_anioS, p_anticipoS) compared with the date text. For month 3, p_anticipo is 3
    // and p_anticipoS is "03". Only deeds with no year and month are stamped, so a deed already
    // declared keeps its declaration.
    entero(QMarcoddjjaPresentar, "p_anio", FieldType::SmallInt);
    entero(QMarcoddjjaPresentar, "p_anticipo", FieldType::SmallInt);

    QDesmarcoDDJJ = NuevaConsulta(QStringLiteral("QDesmarcoDDJJ"),
                                  QStringLiteral("update TEscrituras\n"
                                                 "set anio = null,\n"
                                                 "      anticipo = null\n"
                                                 "where anio = :p_anio\n"
                                                 "and anticipo = :p_anticipo"));
    // Nulling both columns puts the deeds back among the undeclared ones that kEscriturasDelMes
    // selects.
    entero(QDesmarcoDDJJ, "p_anio");
    entero(QDesmarcoDDJJ, "p_anticipo");

    // ---- dataset of the printed form -----------------------------------------------------
    QRepDdjj = NuevaConsulta(QStringLiteral("QRepDdjj"),
                             QStringLiteral("select anio,anticipo\nfrom tanticipos\nwhere anio=:p_anio\n"
                                            "and anticipo=:p_anticipo"),
                             QStringLiteral("DQRepDdjj"));
    // The declaration is chosen by its year and month as small integers, the same type as the
    // result columns declared after them.
    entero(QRepDdjj, "p_anio", FieldType::SmallInt);
    entero(QRepDdjj, "p_anticipo", FieldType::SmallInt);
    QRepDdjj->addField(QStringLiteral("anio"), FieldType::SmallInt);
    QRepDdjj->addField(QStringLiteral("anticipo"), FieldType::SmallInt);

    // The selects, in the order AbrirTablas opens them.
    selects_ = {QBuscoPersona,          QPersonaEnPartesActos,          QBuscoMartilleroVendedor,
                QMartilleroenEscritura, QVendedorenEscritura,           QTotalesddjjSinPresentar,
                QBuscoPersonaxCuitCuil, QControlPartesxActosxEscritura, QBuscoEscrituraxNro,
                QTotalesMartillerosDj,  QTotalesVendedoresDj,           QRepDdjj};
}

// A null pattern returns false without touching the query, so the rows it found before stay open.
// Otherwise the query is closed before its parameter changes and opened again; the result is true
// when at least one row was found.
bool TDModulo::Buscar(eng::Query *q, const QString &param, const QString &text)
{
    const QString patron = ddjj::PatronBusqueda(text);
    if (patron.isNull())
        return false;
    q->close();
    q->setParam(param, patron);
    q->open();
    return !q->isEmpty();
}

// The query is closed before it is executed; execSql gives the number of rows changed. Each table
// listed has its buffers written whether or not refrescar is set, and only active tables are
// re-read. With no tables listed the statement just runs and its count is returned.
int TDModulo::Ejecutar(eng::Query *q, std::initializer_list<eng::Table *> cambiadas, bool refrescar)
{
    q->close();
    const int filas = q->execSql();
    for (eng::Table *t : cambiadas) {
        t->flushBuffers();
        if (refrescar && t->isActive())
            t->refresh();
    }
    return filas;
}
