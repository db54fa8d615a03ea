/*
 * Defines the thirteen tables once and serves their definitions, their file list, lookup by name
 * and the rows of the reference tables. Small helper functions build the field and index
 * definitions; build() assembles the tables in the data module's order. DefinicionesTablas and
 * DatosReferencia each keep their result in a function-local static, built on the first call and
 * shared by every later caller. CrearBaseEntregada creates the tables from these definitions and
 * fills TMeses, TTipos_Actos and TCaracterPartes from DatosReferencia.
 */
#include "data/Esquema.h"

#include <QFileInfo>

namespace ddjj {

using eng::FieldDef;
using eng::FieldType;
using eng::IndexDef;
using eng::TableDef;

namespace {

// Each field is {name, type, size, default}: the non-text types carry size 0 and no default, and
// only text fields take a length and an optional default.
FieldDef ai(const QString &n) { return {n, FieldType::AutoInc, 0, {}}; }
FieldDef integer(const QString &n) { return {n, FieldType::Integer, 0, {}}; }
FieldDef small(const QString &n) { return {n, FieldType::SmallInt, 0, {}}; }
FieldDef real(const QString &n) { return {n, FieldType::Float, 0, {}}; }
FieldDef date(const QString &n) { return {n, FieldType::Date, 0, {}}; }
FieldDef text(const QString &n, int size, const QVariant &def = {}) { return {n, FieldType::Text, size, def}; }
// pk leaves the name empty and sets both flags; ix takes a name and an optional uniqueness, with
// the last flag always false, so that flag marks only the primary key.
IndexDef pk(const QStringList &f) { return {QString(), f, true, true}; }
IndexDef ix(const QString &n, const QStringList &f, bool unique = false) { return {n, f, unique, false}; }

// TPersonas and TMartillerosVendedores share this column layout; only the id name and the spelling
// of the CUIT column differ ("Cuit_Cuil", "Cuit_cuil"). The 11 characters hold the 11-digit number
// that CuitCuilValido requires.
QList<FieldDef> padron(const QString &id, const QString &cuit)
{
    return {ai(id), text(QStringLiteral("Razon_social"), 60), text(cuit, 11), text(QStringLiteral("Domicilio"), 60),
            text(QStringLiteral("Localidad"), 40), text(QStringLiteral("Provincia"), 40),
            text(QStringLiteral("Codigo_postal"), 6), text(QStringLiteral("E_mail"), 60)};
}

QList<TableDef> build()
{
    QList<TableDef> t;
    // Provincia is the only field given a default value, kProvinciaEscribano.
    t << TableDef{QStringLiteral("TEscribano"), QStringLiteral("TEscribano.DB"),
                  {ai("Id_escribano"), text("Apellido_Nombre", 60), text("Cuit", 11), text("Domicilio", 60),
                   text("Localidad", 40), text("Provincia", 40, kProvinciaEscribano), text("Codigo_Postal", 6),
                   text("E_mail", 60)},
                  {pk({"Id_escribano"})}};
    // The unique indx_idEscribano means one notary can never have two deeds with the same number
    // text. In the date expressions, read 1-based as SQL substr is, a date text "08/12/2026" gives
    // "2026" from positions 7 to 10 and "12" from positions 4 to 5.
    t << TableDef{QStringLiteral("TEscrituras"), QStringLiteral("TEscrituras.DB"),
                  {ai("Id_escritura"), integer("Id_escribano"), small("Anio"), small("Anticipo"),
                   date("Fecha_escritura"), real("Monto_total_escritura"), real("Importe_retenido"),
                   integer("Numero_sellado"), integer("Numero_escritura"), text("Nro_escritura_str", 20),
                   text("Fecha_escri_str", 10)},
                  {pk({"Id_escritura"}), ix("indx_idEscribano", {"Id_escribano", "Nro_escritura_str"}, true),
                   // The deeds of a declaration, and the undeclared deeds of one month as the
                   // totals and the stamping select them (year and month of the date text).
                   ix("indx_AnioAnticipo", {"Anio", "Anticipo", "substr(Fecha_escri_str, 7, 4)",
                                            "substr(Fecha_escri_str, 4, 2)"}),
                   // The notary's deeds of one declaration (or undeclared) in number order:
                   // the deeds windows' filters read only the rows they list.
                   ix("indx_EscribanoAnioAnticipo", {"Id_escribano", "Anio", "Anticipo", "Nro_escritura_str"})}};
    // Each act points to its deed by Id_escritura, and indx_IdEscritura gathers the acts of one
    // deed.
    t << TableDef{QStringLiteral("TActos"), QStringLiteral("TActos.DB"),
                  {ai("Id_acto"), integer("Id_escritura"), integer("Id_tipo_acto"), real("Monto_acto"),
                   text("Marca", 1)},
                  {pk({"Id_acto"}), ix("indx_IdEscritura", {"Id_escritura"})}};
    // The parties of an act, looked up both by act and by person; the exemption column names are
    // used as spelled.
    t << TableDef{QStringLiteral("TPartes_Acto"), QStringLiteral("TPartes_Acto.DB"),
                  {ai("Id_parte"), integer("Id_acto"), integer("Id_persona"), real("Porcentaje_exension"),
                   text("Origen_exension", 60), integer("Id_Caracter"), text("Marca", 1)},
                  {pk({"Id_parte"}), ix("indx_idActoP", {"Id_acto"}), ix("indx_idPersonaP", {"Id_persona"})}};
    t << TableDef{QStringLiteral("TInmuebles"), QStringLiteral("TInmuebles.DB"),
                  {ai("Id_inmueble"), integer("Id_acto"), real("Valor_Economico"), text("Identificacion", 13),
                   text("Domicilio_fiscal", 60), text("Localidad_fiscal", 40), text("Provincia_fiscal", 40),
                   text("Cp_fiscal", 6), text("Marca", 1)},
                  {pk({"Id_inmueble"}), ix("indx_IdActoI", {"Id_acto"})}};
    // The unique index on Cuit_Cuil means no two persons can share the same CUIT/CUIL text.
    t << TableDef{QStringLiteral("TPersonas"), QStringLiteral("TPersonas.DB"),
                  padron(QStringLiteral("Id_persona"), QStringLiteral("Cuit_Cuil")),
                  {pk({"Id_persona"}), ix("indx_Razon_social", {"Razon_social"}),
                   ix("indx_u_CuitCuil", {"Cuit_Cuil"}, true)}};
    t << TableDef{QStringLiteral("TTipos_Actos"), QStringLiteral("TTipos_Actos.DB"),
                  {ai("Id_tipo_acto"), text("Descripcion", 60)},
                  {pk({"Id_tipo_acto"})}};
    t << TableDef{QStringLiteral("TMartilleros"), QStringLiteral("TMartilleros.DB"),
                  {ai("Id_martillero"), real("Importe_sujeto_retencion"), real("Importe_retenido"),
                   integer("Id_martillero_vendedor"), integer("Id_escritura"), text("Marca", 1)},
                  {pk({"Id_martillero"}), ix("indx_idEscrituraM", {"Id_escritura", "Id_martillero_vendedor"}, true),
                   ix("indx_idMartilleroM", {"Id_martillero_vendedor"})}};
    t << TableDef{QStringLiteral("TVendedores"), QStringLiteral("TVendedores.DB"),
                  {ai("Id_vendedor"), integer("Id_escritura"), integer("Id_martillero_vendedor"),
                   real("Importe_sujeto_retencion"), real("Importe_retenido"), text("Marca", 1)},
                  {pk({"Id_vendedor"}), ix("indx_idEscrituraV", {"Id_escritura", "Id_martillero_vendedor"}, true),
                   ix("indx_idVendedorV", {"Id_martillero_vendedor"})}};
    t << TableDef{QStringLiteral("TMartillerosVendedores"), QStringLiteral("TMartillerosVendedores.DB"),
                  padron(QStringLiteral("Id_martillero_vendedor"), QStringLiteral("Cuit_cuil")),
                  {pk({"Id_martillero_vendedor"}), ix("indx_Razon_socialMV", {"Razon_social"}),
                   ix("indx_u_CuitCuilMV", {"Cuit_cuil"}, true)}};
    // TAnticipos has no AutoInc id: its key (Anio, Anticipo) allows one declaration per year and
    // anticipo, whatever the notary. AnioAnticipo holds the six characters that a four-digit year
    // (AnioDeDeclaracion) and a two-digit month make together.
    t << TableDef{QStringLiteral("TAnticipos"), QStringLiteral("TAnticipos.DB"),
                  {small("Anio"), small("Anticipo"), integer("Id_escribano"), real("Total_escrituras"),
                   real("Total_retenido"), text("AnioAnticipo", 6), real("Total_Ret_Martilleros"),
                   real("Total_Sujeto_Martilleros"), real("Total_Ret_Vendedores"), real("Total_Sujeto_Vendedores")},
                  {pk({"Anio", "Anticipo"}), ix("indx_id_escribano", {"Id_escribano"})}};
    // TMeses has neither key nor index; its rows exist only because CrearBaseEntregada writes
    // them.
    t << TableDef{QStringLiteral("TMeses"), QStringLiteral("TMeses.DB"), {small("Nro_mes"), text("Mes", 30)}, {}};
    // An index on the text of each party character, with no uniqueness flag passed.
    t << TableDef{QStringLiteral("TCaracterPartes"), QStringLiteral("TCaracterPartes.DB"),
                  {ai("Id_caracter"), text("Caracter", 60)},
                  {pk({"Id_caracter"}), ix("indx_u_caracter", {"Caracter"})}};
    return t;
}

} // namespace

// The list is kept separately from build() and in a different order, so adding or renaming a table
// means changing both places.
const QStringList &ArchivosTablas()
{
    static const QStringList files = {
        QStringLiteral("TEscribano.DB"),    QStringLiteral("TAnticipos.DB"),     QStringLiteral("TActos.DB"),
        QStringLiteral("TEscrituras.DB"),   QStringLiteral("TInmuebles.DB"),     QStringLiteral("TMartilleros.DB"),
        QStringLiteral("TMartillerosVendedores.DB"), QStringLiteral("TPartes_Acto.DB"), QStringLiteral("TPersonas.DB"),
        QStringLiteral("TTipos_Actos.DB"),  QStringLiteral("TVendedores.DB"),    QStringLiteral("TMeses.DB"),
        QStringLiteral("TCaracterPartes.DB")};
    return files;
}

const QList<TableDef> &DefinicionesTablas()
{
    // Built on the first call; the returned reference stays valid for the whole run, so callers
    // may keep it.
    static const QList<TableDef> defs = build();
    return defs;
}

const TableDef &DefinicionTabla(const QString &tableName)
{
    // completeBaseName drops the folder and the last suffix: "TActos.DB", "tactos.db" and
    // "/x/TActos.DB" all give a name that matches "TActos" case-insensitively. A name that matches
    // no table throws ErrGeneral.
    const QString base = QFileInfo(tableName).completeBaseName();
    for (const TableDef &d : DefinicionesTablas())
        if (d.name.compare(base, Qt::CaseInsensitive) == 0)
            return d;
    throw eng::EngineError(eng::ErrGeneral, QStringLiteral("Tabla desconocida: %1").arg(tableName));
}

const FilasReferencia &DatosReferencia()
{
    static const FilasReferencia rows = [] {
        FilasReferencia r;
        // The months are numbered by their position, from ENERO = 1 to DICIEMBRE = 12.
        const QStringList meses = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO",
                                   "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
        for (int i = 0; i < meses.size(); ++i)
            r.meses.append({i + 1, meses[i]});
        // CrearBaseEntregada appends these rows in list order, so the order of each list is the
        // order of the AutoInc ids that a new database gives them.
        r.tiposActos = {"COMPRAVENTA", "DONACION", "HIPOTECA", "CANCELACION DE HIPOTECA", "CESION DE DERECHOS",
                        "PERMUTA", "DIVISION DE CONDOMINIO", "USUFRUCTO", "DACION EN PAGO",
                        "CONSTITUCION DE SOCIEDAD", "AFECTACION A PROPIEDAD HORIZONTAL", "FIDEICOMISO",
                        "SUBASTA", "LEASING", "SERVIDUMBRE"};
        r.caracteres = {"VENDEDOR", "COMPRADOR", "DONANTE", "DONATARIO", "ACREEDOR", "DEUDOR", "CEDENTE",
                        "CESIONARIO", "PERMUTANTE", "USUFRUCTUARIO", "NUDO PROPIETARIO", "FIDUCIANTE",
                        "FIDUCIARIO", "CONDOMINO", "APODERADO"};
        return r;
    }();
    return rows;
}

} // namespace ddjj
