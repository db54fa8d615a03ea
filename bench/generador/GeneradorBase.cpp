/*
 * Builds a reproducible test data set of notarial deeds and writes it two ways: through the data
 * module's tables, or as an SQL script for the sqlite3 command line. Plan draws every person,
 * deed, act, party, property and withholding from one seeded generator. RecorrerMeses hands each
 * month's plan to a callback, and Generar and EscribirSql each consume that same sequence, so one
 * set of options yields the same rows in both loads. Both loads commit once per month and declare
 * every month but the last. EscribirSql numbers rows itself from 1, so its ids match Generar's
 * only on empty tables.
 */
#include "bench/generador/GeneradorBase.h"
#include "data/BaseEntregada.h"
#include "data/Esquema.h"
#include "data/ListasLugares.h"
#include "data/TDModulo.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace generador {

namespace {

// Name pools for persons and companies; Plan draws from them with uniform picks.
const QStringList kApellidos = {
    "GONZALEZ", "RODRIGUEZ", "GOMEZ",   "FERNANDEZ", "LOPEZ",   "DIAZ",     "MARTINEZ", "PEREZ",  "GARCIA",
    "SANCHEZ",  "ROMERO",    "SOSA",    "TORRES",    "ALVAREZ", "RUIZ",     "RAMIREZ",  "FLORES", "BENITEZ",
    "ACOSTA",   "MEDINA",    "HERRERA", "SUAREZ",    "AGUIRRE", "GIMENEZ",  "GUTIERREZ", "PEREYRA", "ROJAS",
    "MOLINA",   "CASTRO",    "ORTIZ",   "SILVA",     "NUÑEZ",   "LUNA",     "JUAREZ",   "CABRERA", "RIOS",
    "FERREYRA", "GODOY",     "MORALES", "DOMINGUEZ"};
const QStringList kNombres = {
    "MARIA",  "JUAN",   "JOSE",    "ANA",     "CARLOS", "LAURA",  "JORGE",   "SILVIA", "LUIS",   "MONICA",
    "MIGUEL", "MARTA",  "RICARDO", "GRACIELA", "DANIEL", "SUSANA", "ROBERTO", "NORMA",  "PABLO",  "PATRICIA",
    "DIEGO",  "ANDREA", "SERGIO",  "CLAUDIA", "MARCELO", "ADRIANA", "OSCAR",  "BEATRIZ", "HUGO",  "ELENA"};
// Street names for generated addresses; domicilio appends a house number from 1 to 3000.
const QStringList kCalles = {"SAN MARTIN", "BELGRANO", "RIVADAVIA", "SARMIENTO", "MITRE",   "ESPAÑA",
                             "COLON",      "LAS HERAS", "PELLEGRINI", "ITALIA",  "CHILE",   "PERU",
                             "GODOY CRUZ", "PATRICIAS MENDOCINAS", "EMILIO CIVIT", "ARISTIDES VILLANUEVA"};
const QStringList kSociedades = {"INMOBILIARIA", "REMATES", "SUBASTAS", "PROPIEDADES", "NEGOCIOS", "BIENES RAICES"};

} // namespace

// Returns an 11-character code when prefijo has two digits and numero at most eight: the ten
// digits are weighted, the sum is taken mod 11, and 11 minus the remainder is appended, with 10
// and 11 both becoming 0. For example, Cuit(23, 10000001) weighs "2310000001" to 27; 27 % 11 = 5,
// so the check digit is 6 and the result is "23100000016".
QString Cuit(int prefijo, qint64 numero)
{
    // The number is zero-padded to eight digits, so the loop below always finds ten digits at
    // indexes 0 to 9.
    const QString base = QStringLiteral("%1%2").arg(prefijo).arg(numero, 8, 10, QLatin1Char('0'));
    static const int pesos[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int suma = 0;
    for (int i = 0; i < 10; ++i)
        suma += (base[i].unicode() - '0') * pesos[i];
    int verificador = 11 - suma % 11;
    if (verificador >= 10)
        verificador = 0;
    return base + QString::number(verificador);
}

namespace {

double redondeado(double v) { return std::round(v * 100.0) / 100.0; }

// Draws the plan: everything comes from one generator in one order, so a seed gives one plan.
class Plan {
public:
    // Every draw goes through azar_ in a fixed order, so adding, removing or reordering a draw
    // changes all the data generated after it.
    explicit Plan(const Opciones &op) : op_(op), azar_(op.semilla) {}

    // Persons and auctioneer-sellers are drawn before the deeds, and the counters are updated
    // before the deeds too, so a deed's parties can refer to this month's new persons.
    Mes mes(int anio, int mes, bool declarar)
    {
        Mes m{anio, mes, {}, {}, {}, declarar};
        // With escala 1 this gives 92 to 116 new persons a month, and at least one at any scale,
        // so personas_ is never zero when escritura draws a party.
        const int nuevasPersonas = escalado(92 + int(azar_.bounded(25)));
        for (int i = 0; i < nuevasPersonas; ++i)
            m.personas << persona();
        // Three months in four add one auctioneer-seller, and the first month always does, so
        // withholdings always have one to point at.
        if (azar_.bounded(4) != 0 || martillerosVendedores_ == 0)
            m.martillerosVendedores << martilleroVendedor();
        personas_ += int(m.personas.size());
        martillerosVendedores_ += int(m.martillerosVendedores.size());
        // With escala 1 this gives 52 to 72 deeds a month.
        const int escrituras = escalado(52 + int(azar_.bounded(21)));
        for (int i = 0; i < escrituras; ++i)
            m.escrituras << escritura(anio, mes, int(m.personas.size()));
        // The sort is stable so deeds with the same day keep their draw order. Numbering after it
        // makes deed numbers rise with date across the whole run, continuing from the previous
        // month.
        std::stable_sort(m.escrituras.begin(), m.escrituras.end(),
                  [](const Escritura &a, const Escritura &b) { return a.fecha < b.fecha; });
        for (Escritura &e : m.escrituras)
            e.numero = ++numero_;
        return m;
    }

private:
    // Scales a count and keeps it at least 1: with escala 0.001, 100 rounds to 0 and becomes 1.
    int escalado(int n) const { return qMax(1, int(std::lround(n * op_.escala))); }
    const QString &uno(const QStringList &l) { return l[int(azar_.bounded(int(l.size())))]; }
    // Leaves out the last entry: a list of 5 gives indexes 0 to 3.
    QString lugar(const QStringList &l)
    {
        // The pick lists end with an empty entry.
        return l[int(azar_.bounded(int(l.size()) - 1))];
    }
    QString domicilio() { return QStringLiteral("%1 %2").arg(uno(kCalles)).arg(1 + azar_.bounded(3000)); }
    QString codigoPostal() { return QString::number(5500 + azar_.bounded(100)); }

    // One person in ten is a company, with prefix 30. The others get 20 or 27 at even odds.
    Registro persona()
    {
        const bool sociedad = azar_.bounded(10) == 0;
        const int n = ++serialPersona_;
        Registro r;
        r.razonSocial = sociedad ? QStringLiteral("%1 %2 S.A.").arg(uno(kApellidos), uno(kSociedades))
                                 : QStringLiteral("%1, %2").arg(uno(kApellidos), uno(kNombres));
        // The modulo binds before the addition, so the number stays within 10000000 to 99999998
        // and keeps eight digits; n = 1 gives 10002713.
        r.cuit = Cuit(sociedad ? 30 : (azar_.bounded(2) ? 20 : 27), 10000000 + qint64(n) * 2713 % 89999999);
        r.domicilio = domicilio();
        r.localidad = lugar(ddjj::ListaLocalidades());
        r.provincia = lugar(ddjj::ListaProvincias());
        r.codigoPostal = codigoPostal();
        // One person in three gets an e-mail; the rest leave it empty, which both loads store as
        // null.
        if (azar_.bounded(3) == 0)
            r.email = QStringLiteral("persona%1@correo.com.ar").arg(n);
        return r;
    }

    Registro martilleroVendedor()
    {
        // The serial is taken from the count before this month's entry is added. mes adds at most
        // one a month, so serials never repeat.
        const int n = martillerosVendedores_ + 1;
        Registro r;
        r.razonSocial = QStringLiteral("%1 %2 %3").arg(uno(kSociedades), uno(kApellidos)).arg(n);
        // Same scheme as persons, but in the range 50000000 to 99999998, so an auctioneer's code
        // never has a person's number.
        r.cuit = Cuit(30, 50000000 + qint64(n) * 7919 % 49999999);
        r.domicilio = domicilio();
        r.localidad = lugar(ddjj::ListaLocalidades());
        r.provincia = lugar(ddjj::ListaProvincias());
        r.codigoPostal = codigoPostal();
        r.email = QStringLiteral("martillero%1@correo.com.ar").arg(n);
        return r;
    }

    // nuevas is the count of this month's persons; they are the last nuevas entries below
    // personas_.
    Escritura escritura(int anio, int mes, int nuevas)
    {
        Escritura e;
        e.numero = 0;
        // Days stop at 28 so the date is valid in every month.
        e.fecha = QDate(anio, mes, 1 + int(azar_.bounded(28)));
        // The amount is log-uniform between 100000 and 100000 × 500 = 50000000, with the
        // withholding at 1.5 % of it.
        e.monto = redondeado(std::exp(std::log(100000.0) + azar_.generateDouble() * std::log(500.0)));
        e.retenido = redondeado(e.monto * 0.015);
        e.sellado = 100000 + int(azar_.bounded(900000));
        const int actos = 1 + int(azar_.bounded(3));
        for (int a = 0; a < actos; ++a) {
            Acto acto;
            acto.tipo = 1 + int(azar_.bounded(int(ddjj::DatosReferencia().tiposActos.size())));
            // Each act gets an equal share of the deed amount, rounded to cents, so the acts may
            // differ from the deed total by a few cents.
            acto.monto = redondeado(e.monto / actos);
            const int partes = 2 + int(azar_.bounded(3));
            for (int p = 0; p < partes; ++p) {
                // A third of the parties are this month's new persons, the rest anyone known.
                const int persona = nuevas > 0 && azar_.bounded(3) == 0
                                        ? personas_ - nuevas + int(azar_.bounded(nuevas))
                                        : int(azar_.bounded(personas_));
                // One party in twenty is exempt at 50 % with an origin text. The others carry
                // percentage 0 and an empty origin, which both loads turn into null.
                const bool exento = azar_.bounded(20) == 0;
                acto.partes << Parte{persona, 1 + int(azar_.bounded(int(ddjj::DatosReferencia().caracteres.size()))),
                                     exento ? 50.0 : 0.0, exento ? QStringLiteral("LEY 5.448") : QString()};
            }
            // Three acts in five have a property worth 50 % to 100 % of the act. Its
            // identification is a two-digit group from 01 to 18, a dash and ten zero-padded
            // digits.
            if (azar_.bounded(5) < 3)
                acto.inmuebles << Inmueble{redondeado(acto.monto * (0.5 + azar_.generateDouble() / 2)),
                                           QStringLiteral("%1-%2").arg(1 + azar_.bounded(18), 2, 10, QLatin1Char('0'))
                                               .arg(azar_.bounded(Q_UINT64_C(10000000000)), 10, 10, QLatin1Char('0')),
                                           domicilio(), lugar(ddjj::ListaLocalidades()), QStringLiteral("MENDOZA"),
                                           codigoPostal()};
            e.actos << acto;
        }
        // The deed gets an auctioneer entry one time in twenty, and a seller entry one time in
        // twenty, drawn apart. The subject amount is 3 % of the deed and the withholding 10 % of
        // that.
        for (QList<Retencion> *lista : {&e.martilleros, &e.vendedores})
            if (azar_.bounded(20) == 0) {
                const double sujeto = redondeado(e.monto * 0.03);
                lista->append({int(azar_.bounded(martillerosVendedores_)), sujeto, redondeado(sujeto * 0.1)});
            }
        return e;
    }

    Opciones op_;
    QRandomGenerator azar_;
    int personas_ = 0, serialPersona_ = 0, martillerosVendedores_ = 0, numero_ = 0;
};

// ---- through the data module ----------------------------------------------------------

using Valores = std::initializer_list<std::pair<const char *, QVariant>>;

// Appends a row, sets the named fields, posts, and returns the first field of the posted row as an
// integer. Callers use it as the row's id.
qint64 agregar(eng::Table *t, Valores valores)
{
    t->append();
    for (const auto &[campo, valor] : valores)
        t->field(QLatin1String(campo))->setValue(valor);
    t->post();
    return t->fields().first()->asInteger();
}

// The code field's name differs in case between the two person tables, so callers pass it.
qint64 agregarRegistro(eng::Table *t, const Registro &r, const char *campoCuit)
{
    return agregar(t, {{"Razon_social", r.razonSocial}, {campoCuit, r.cuit}, {"Domicilio", r.domicilio},
                       {"Localidad", r.localidad}, {"Provincia", r.provincia}, {"Codigo_postal", r.codigoPostal},
                       {"E_mail", r.email}});
}

// Zero-pads a month to two digits: 3 becomes "03", which is how delMes matches it.
QString dosDigitos(int mes) { return QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')); }

// The month's declaration, as "&Nueva DDJJ" creates it.
void declarar(TDModulo &dm, int anio, int mes)
{
    // Sets year and month on a new row; CrearDeclaracion then completes it as the program's own
    // command does.
    eng::Table *t = dm.TAnticipos;
    t->insert();
    t->field(QStringLiteral("Anio"))->setValue(anio);
    t->field(QStringLiteral("Anticipo"))->setValue(mes);   // the rules run the month's totals
    dm.CrearDeclaracion();
}

// ---- as SQL ---------------------------------------------------------------------------

QString texto(const QString &s)
{
    // Doubles single quotes for SQL literals: O'BRIEN becomes 'O''BRIEN'.
    if (s.isEmpty())
        return QStringLiteral("NULL");   // the engine stores empty text as null
    QString t = s;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}
// Seventeen significant digits round-trip any double, so the script stores the same amounts that
// the engine stores.
QString numero(double v) { return QString::number(v, 'g', 17); }
QString numeroONulo(double v, bool nulo) { return nulo ? QStringLiteral("NULL") : numero(v); }

// Positional insert: the values must follow the table's column order, id first.
QString registroSql(const char *tabla, qint64 id, const Registro &r)
{
    return QStringLiteral("INSERT INTO %1 VALUES(%2,%3,%4,%5,%6,%7,%8,%9);\n")
        .arg(QLatin1String(tabla))
        .arg(id)
        .arg(texto(r.razonSocial), texto(r.cuit), texto(r.domicilio), texto(r.localidad), texto(r.provincia),
             texto(r.codigoPostal), texto(r.email));
}

} // namespace

// Month i falls in year primerAnio + i / 12 and month 1 + i % 12. Only the last month is left
// undeclared: 20 years give 240 months and 239 declarations.
void RecorrerMeses(const Opciones &op, const std::function<void(const Mes &)> &cadaMes)
{
    Plan plan(op);
    const int meses = op.anios * 12;
    for (int i = 0; i < meses; ++i)
        cadaMes(plan.mes(op.primerAnio + i / 12, 1 + i % 12, i + 1 < meses));
}

Resumen Generar(TDModulo &dm, const Opciones &op)
{
    // The notary is created only on an empty table, then made current so new deeds belong to it.
    Resumen r;
    eng::Table *escribano = dm.TEscribano;
    if (escribano->isEmpty())
        agregar(escribano, {{"Apellido_Nombre", QStringLiteral("ESCRIBANO GENERADO")}, {"Cuit", QStringLiteral("20123456786")}});
    escribano->first();
    // These map plan indexes, which start at 0, to the ids the engine assigned, in creation order.
    std::vector<qint64> personas, martillerosVendedores;
    // Each query marks the details of one deed, paired with the table it changes; Ejecutar runs it
    // with that table as the one affected.
    const std::pair<eng::Query *, eng::Table *> marcas[] = {
        {dm.QMarcaActos, dm.TActos},           {dm.QMarcaPartes, dm.TPartesActo},
        {dm.QMarcaInmuebles, dm.TInmuebles},   {dm.QMarcaMartilleros, dm.TMartilleros},
        {dm.QMarcaVendedores, dm.TVendedores}};
    RecorrerMeses(op, [&](const Mes &m) {
        // One transaction per month. The tx object is destroyed when the lambda returns, after
        // commit.
        eng::Transaction tx(*dm.Sesion1);
        for (const Registro &p : m.personas)
            personas.push_back(agregarRegistro(dm.TPersonas, p, "Cuit_Cuil"));
        for (const Registro &p : m.martillerosVendedores)
            martillerosVendedores.push_back(agregarRegistro(dm.TMartillerosVendedores, p, "Cuit_cuil"));
        r.personas += m.personas.size();
        r.martillerosVendedores += m.martillerosVendedores.size();
        for (const Escritura &e : m.escrituras) {
            const qint64 id = agregar(dm.TEscrituras, {{"Numero_escritura", e.numero},
                                                       {"Fecha_escritura", e.fecha},
                                                       {"Monto_total_escritura", e.monto},
                                                       {"Importe_retenido", e.retenido},
                                                       {"Numero_sellado", e.sellado}});
            ++r.escrituras;
            for (const Acto &a : e.actos) {
                agregar(dm.TActos, {{"Id_tipo_acto", a.tipo}, {"Monto_acto", a.monto}});
                ++r.actos;
                for (const Parte &p : a.partes)
                    agregar(dm.TPartesActo, {{"Id_persona", personas[size_t(p.persona)]},
                                             {"Id_Caracter", p.caracter},
                                             {"Porcentaje_exension", p.origen.isEmpty() ? QVariant() : p.porcentaje},
                                             {"Origen_exension", p.origen}});
                r.partes += a.partes.size();
                for (const Inmueble &i : a.inmuebles)
                    agregar(dm.TInmuebles, {{"Valor_Economico", i.valor}, {"Identificacion", i.identificacion},
                                            {"Domicilio_fiscal", i.domicilio}, {"Localidad_fiscal", i.localidad},
                                            {"Provincia_fiscal", i.provincia}, {"Cp_fiscal", i.codigoPostal}});
                r.inmuebles += a.inmuebles.size();
            }
            for (const Retencion &m : e.martilleros)
                agregar(dm.TMartilleros, {{"Id_martillero_vendedor", martillerosVendedores[size_t(m.martilleroVendedor)]},
                                          {"Importe_sujeto_retencion", m.sujeto}, {"Importe_retenido", m.retenido}});
            for (const Retencion &v : e.vendedores)
                agregar(dm.TVendedores, {{"Id_martillero_vendedor", martillerosVendedores[size_t(v.martilleroVendedor)]},
                                         {"Importe_sujeto_retencion", v.sujeto}, {"Importe_retenido", v.retenido}});
            r.martilleros += e.martilleros.size();
            r.vendedores += e.vendedores.size();
            // Saving the deed confirms its rows.
            for (const auto &[q, t] : marcas) {
                q->setParam(QStringLiteral("p_id_escritura"), id);
                dm.Ejecutar(q, {t});
            }
        }
        // The declaration runs inside the month's transaction, after all that month's deeds are
        // posted, so its totals see them.
        if (m.declarar) {
            declarar(dm, m.anio, m.mes);
            ++r.anticipos;
        }
        tx.commit();
    });
    return r;
}

Resumen GenerarCarpeta(const QString &carpeta, const Opciones &op)
{
    // Builds the delivered empty database in the folder, then points a throwaway configuration at
    // it.
    ddjj::CrearBaseEntregada(carpeta);
    QTemporaryDir config;
    {
        // The session is scoped so its configuration is saved before TDModulo reads it from
        // config.path().
        eng::Session s(QStringLiteral("Generador"), config.path());
        s.addStandardAlias(TDModulo::kAlias, QFileInfo(carpeta).absoluteFilePath(), QStringLiteral("STANDARD"));
        s.saveConfig();
    }
    // The module takes the folder's parent together with the alias configuration; config stays
    // alive until the function returns.
    TDModulo dm(QFileInfo(carpeta).absolutePath(), config.path());
    dm.AbrirTablas();
    const Resumen r = Generar(dm, op);
    dm.CerrarTablas();
    return r;
}

Resumen EscribirSql(QTextStream &out, const Opciones &op)
{
    Resumen r;
    // FULL sync on the main file and on every attached file, so the script commits to disk the way
    // the engine's monthly transactions do.
    out << "PRAGMA main.synchronous=FULL;\n";
    for (const char *t : {"TEscrituras", "TActos", "TPartes_Acto", "TInmuebles", "TPersonas", "TMartilleros",
                          "TVendedores", "TMartillerosVendedores", "TAnticipos"})
        out << "ATTACH '" << t << ".DB' AS " << t << "; PRAGMA " << t << ".synchronous=FULL;\n";
    out << "INSERT INTO TEscribano(Id_escribano, Apellido_Nombre, Cuit, Provincia) "
           "VALUES(1, 'ESCRIBANO GENERADO', '20123456786', 'MENDOZA');\n";
    // Running ids for each table, starting at 1. They equal the rowids only when the tables start
    // empty.
    qint64 escritura = 0, acto = 0, parte = 0, inmueble = 0, martillero = 0, vendedor = 0;
    RecorrerMeses(op, [&](const Mes &m) {
        out << "BEGIN;\n";
        for (const Registro &p : m.personas)
            out << registroSql("TPersonas", ++r.personas, p);
        for (const Registro &p : m.martillerosVendedores)
            out << registroSql("TMartillerosVendedores", ++r.martillerosVendedores, p);
        for (const Escritura &e : m.escrituras) {
            ++escritura;
            ++r.escrituras;
            // Positional values in the table's column order. %6 fills two places, the deed number
            // as a number and again as quoted text, and the date goes in both ISO and dd/MM/yyyy
            // forms.
            out << QStringLiteral("INSERT INTO TEscrituras VALUES(%1,1,NULL,NULL,'%2',%3,%4,%5,%6,'%6','%7');\n")
                       .arg(escritura)
                       .arg(e.fecha.toString(Qt::ISODate), numero(e.monto), numero(e.retenido))
                       .arg(e.sellado)
                       .arg(e.numero)
                       .arg(e.fecha.toString(QStringLiteral("dd/MM/yyyy")));
            for (const Acto &a : e.actos) {
                ++acto;
                ++r.actos;
                out << QStringLiteral("INSERT INTO TActos VALUES(%1,%2,%3,%4,NULL);\n")
                           .arg(acto)
                           .arg(escritura)
                           .arg(a.tipo)
                           .arg(numero(a.monto));
                for (const Parte &p : a.partes) {
                    ++r.partes;
                    out << QStringLiteral("INSERT INTO TPartes_Acto VALUES(%1,%2,%3,%4,%5,%6,NULL);\n")
                               .arg(++parte)
                               .arg(acto)
                               .arg(p.persona + 1)
                               .arg(numeroONulo(p.porcentaje, p.origen.isEmpty()), texto(p.origen))
                               .arg(p.caracter);
                }
                for (const Inmueble &i : a.inmuebles) {
                    ++r.inmuebles;
                    out << QStringLiteral("INSERT INTO TInmuebles VALUES(%1,%2,%3,%4,%5,%6,%7,%8,NULL);\n")
                               .arg(++inmueble)
                               .arg(acto)
                               .arg(numero(i.valor), texto(i.identificacion), texto(i.domicilio), texto(i.localidad),
                                    texto(i.provincia), texto(i.codigoPostal));
                }
            }
            for (const Retencion &ret : e.martilleros) {
                ++r.martilleros;
                out << QStringLiteral("INSERT INTO TMartilleros VALUES(%1,%2,%3,%4,%5,NULL);\n")
                           .arg(++martillero)
                           .arg(numero(ret.sujeto), numero(ret.retenido))
                           .arg(ret.martilleroVendedor + 1)
                           .arg(escritura);
            }
            for (const Retencion &ret : e.vendedores) {
                ++r.vendedores;
                out << QStringLiteral("INSERT INTO TVendedores VALUES(%1,%2,%3,%4,%5,NULL);\n")
                           .arg(++vendedor)
                           .arg(escritura)
                           .arg(ret.martilleroVendedor + 1)
                           .arg(numero(ret.sujeto), numero(ret.retenido));
            }
            // The mark queries of the catalogue, as the deed editor runs them.
            out << QStringLiteral(
                       "update TActos set marca = 'S' where id_escritura=%1 and Marca is null;\n"
                       "Update TPartes_Acto set marca='S' where id_acto in (select id_acto from TActos where "
                       "id_escritura=%1) and marca is null;\n"
                       "Update TInmuebles set Marca = 'S' where id_acto in (select id_acto from TActos where "
                       "id_escritura=%1) and marca is null;\n"
                       "Update TMartilleros set Marca = 'S' where id_escritura=%1 and marca is null;\n"
                       "update TVendedores set marca = 'S' where id_escritura=%1 and marca is null;\n")
                       .arg(escritura);
        }
        if (m.declarar) {
            ++r.anticipos;
            // The declaration key is year then month: 2030 and 1 give '203001'.
            const QString mes = dosDigitos(m.mes), anio = QString::number(m.anio);
            // Matches the dd/MM/yyyy text: in "15/01/2030", substr(4, 2) is "01" and substr(7, 4)
            // is "2030". Only deeds not yet declared qualify.
            const QString delMes = QStringLiteral("where anio is null and anticipo is null and substr(fecha_escri_str, 4, 2) "
                                                  "= '%1' and substr(fecha_escri_str, 7, 4) = '%2'")
                                       .arg(mes, anio);
            // The program's totals: whole cents added, an empty sum stored as 0.
            const QString detalle = QStringLiteral("ifnull((select sum(cast(round(%1 * 100) as integer)) / 100.0 from %2 m "
                                                   "where m.id_escritura in (select e.id_escritura from tescrituras e %3)), 0)");
            // The insert must come before the update below, because its sums select deeds whose
            // anio is still null.
            out << QStringLiteral("INSERT INTO TAnticipos SELECT %1, %2, 1, ifnull((select sum(cast(round("
                                  "monto_total_escritura * 100) as integer)) / 100.0 from tescrituras %3), 0), "
                                  "ifnull((select sum(cast(round(importe_retenido * 100) as integer)) / 100.0 from "
                                  "tescrituras %3), 0), '%4', %5, %6, %7, %8;\n")
                       .arg(m.anio)
                       .arg(m.mes)
                       .arg(delMes, anio + mes, detalle.arg(QStringLiteral("importe_retenido"), QStringLiteral("tmartilleros"), delMes),
                            detalle.arg(QStringLiteral("importe_sujeto_retencion"), QStringLiteral("tmartilleros"), delMes),
                            detalle.arg(QStringLiteral("importe_retenido"), QStringLiteral("tvendedores"), delMes),
                            detalle.arg(QStringLiteral("importe_sujeto_retencion"), QStringLiteral("tvendedores"), delMes));
            // Stamping the month's deeds takes them out of every later month's delMes.
            out << QStringLiteral("update TEscrituras set anio = %1, anticipo = %2 %3;\n").arg(m.anio).arg(m.mes).arg(delMes);
        }
        out << "COMMIT;\n";
    });
    return r;
}

} // namespace generador
