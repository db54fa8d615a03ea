/*
 * Builds the program's one data module: the constructor creates the engine session, defines the
 * tables and the named queries, installs the rules, makes sure the database alias exists, gives
 * the session the tables' password and then takes the data folder's lock. The lock governs what
 * follows: with the folder busy the constructor stops before touching any file, and AbrirTablas
 * refuses through ExigirCarpetaPropia. The tables live in tablas_ in creation order, which is also
 * the order they are opened and closed, and fuentes_ maps their data-source names, upper-cased, to
 * them. When every table file is present, a damage check is started on them ahead of opening.
 */
#include "data/TDModulo.h"
#include "data/BaseEntregada.h"
#include "data/Messages.h"
#include "data/Esquema.h"
#include "data/Respaldo.h"

#include <QDir>
#include <QFileInfo>

using eng::FieldType;

namespace {
// Set by the constructor and cleared only by the destructor of that same module, so instance()
// gives null before any module exists and after it is gone; a second module would take the place
// of the first.
TDModulo *g_instance = nullptr;
// Display format of the amount fields below.
const QString kMoneda = QStringLiteral("$ #,##0.00");
} // namespace

TDModulo *TDModulo::instance() { return g_instance; }

TDModulo::TDModulo(const QString &programFolder, const QString &configDir, QObject *parent) : QObject(parent)
{
    // Set before any other step, so instance() already returns this module while its tables,
    // queries and rules are being built.
    g_instance = this;
    // The session is a QObject child of the module, so Qt deletes it after the destructor's body
    // has deleted the tables and queries.
    Sesion1 = new eng::Session(QStringLiteral("Sesion1"), configDir, this);
    CrearTablas();
    CrearConsultas();
    InstalarReglas();
    // A failure here shows the error and ends construction early: no password is given and no lock
    // is made, so candado stays null, CarpetaOcupada gives false and ExigirCarpetaPropia does
    // nothing.
    try {
        CrearAlias(programFolder);
    } catch (const eng::EngineError &) {
        ErrorBox(QStringLiteral("Error creando el Alias: ddjj_escribanos"));
        return;
    }
    DarClave();
    // Made only after the alias exists, since the lock is taken on the alias's folder.
    candado = std::make_unique<eng::FolderLock>(Sesion1->aliasPath(kAlias));
    if (CarpetaOcupada())
        return;   // another program's folder: nothing is read ahead, nothing completed
    // The tables are checked for damage on other threads while the windows are being built;
    // AbrirTablas collects the results.
    if (ArchivosPresentes()) {
        QStringList archivos;
        // The names come from tablas_, so the check covers exactly the tables built by
        // CrearTablas.
        for (const eng::Table *t : std::as_const(tablas_))
            archivos << t->tableName();
        // Reached only when ArchivosPresentes found every file; that call may also complete a
        // pending restore, and if the restore fails its exception leaves the constructor.
        Sesion1->checkAhead(Sesion1->aliasPath(kAlias), archivos);
    }
}

TDModulo::~TDModulo()
{
    // Datasets go before the session that holds their files.
    qDeleteAll(tablas_);
    // The lists are cleared so that nothing reached through Tablas() or the lookups keeps a
    // deleted pointer.
    tablas_.clear();
    qDeleteAll(consultas_);
    consultas_.clear();
    // Cleared only when it still points here, so a module created later is not lost.
    if (g_instance == this)
        g_instance = nullptr;
}

// Returns at once when the session's configuration already has the alias, so a folder chosen on an
// earlier start is kept; otherwise the alias is added and the configuration saved so later starts
// find it. An engine error from either call reaches the constructor, which reports it.
void TDModulo::CrearAlias(const QString &programFolder)
{
    if (Sesion1->aliasExists(kAlias))
        return;
    // "Base" beside the program, or the user's copy of the delivered database when the program
    // is installed where it cannot write.
    const QString base = ddjj::CarpetaDatosInicial(programFolder);
    Sesion1->addStandardAlias(kAlias, base, QStringLiteral("PARADOX"));
    Sesion1->saveConfig();
}

void TDModulo::DarClave() { Sesion1->addPassword(ddjj::kClaveTablas); }

void TDModulo::ReactivarSesion()
{
    Sesion1->setActive(true);
    DarClave();
}

// Creates one table on the alias with the field definitions of its file, leaving out the fields
// named in withoutField. It is appended to tablas_, which fixes its opening order, and registered
// under the upper-cased data-source name so Fuente finds it in any case; a repeated name replaces
// the earlier entry.
eng::Table *TDModulo::NuevaTabla(const QString &name, const QString &file, const QString &dataSource,
                                 const QStringList &withoutField)
{
    auto *t = new eng::Table(Sesion1);
    t->setObjectName(name);
    t->setDatabaseName(kAlias);
    t->setTableName(file);
    t->setFieldsFrom(ddjj::DefinicionTabla(file), withoutField);
    tablas_.append(t);
    fuentes_.insert(dataSource.toUpper(), t);
    return t;
}

// The creation order puts each master before its details, TEscribano before TEscrituras,
// TEscrituras before TActos and TActos before TPartesActo and TInmuebles, so AbrirTablas opens
// every master before the tables that follow it.
void TDModulo::CrearTablas()
{
    const QStringList marca = {QStringLiteral("Marca")};
    TEscribano = NuevaTabla("TEscribano", "TEscribano.db", "DEscribano");
    TEscrituras = NuevaTabla("TEscrituras", "TEscrituras.db", "DEscrituras");
    TActos = NuevaTabla("TActos", "TActos.db", "DActos", marca);
    TPartesActo = NuevaTabla("TPartesActo", "TPartes_Acto.DB", "DPartesActo");
    TInmuebles = NuevaTabla("TInmuebles", "TInmuebles.db", "DInmuebles", marca);
    TPersonas = NuevaTabla("TPersonas", "TPersonas.db", "DPersonas");
    TTiposActos = NuevaTabla("TTiposActos", "TTipos_Actos.db", "DTiposActos");
    TMartilleros = NuevaTabla("TMartilleros", "TMartilleros.db", "DMartilleros", marca);
    TVendedores = NuevaTabla("TVendedores", "TVendedores.DB", "DVendedores");
    TMartillerosVendedores = NuevaTabla("TMartillerosVendedores", "TMartillerosVendedores.db", "DMartillerosVendedores");
    TAnticipos = NuevaTabla("TAnticipos", "TAnticipos.db", "DAnticipos");
    TMeses = NuevaTabla("TMeses", "TMESES.DB", "DMeses");
    TCaracterPartes = NuevaTabla("TCaracterPartes", "TCaracterPartes.db", "DCaracterPartes");

    // Gives each named field the money display format; each name must be a field of the table.
    auto money = [](eng::Table *t, const QStringList &names) {
        for (const QString &n : names)
            t->field(n)->displayFormat = kMoneda;
    };

    TEscrituras->setIndexName(QStringLiteral("indx_idEscribano"));
    // Each detail follows its master through the index set just before it: moving in TEscribano
    // changes TEscrituras, which changes TActos, which in turn changes TPartesActo and TInmuebles.
    TEscrituras->setMaster(TEscribano, {"Id_escribano"}, {"Id_escribano"});
    TEscrituras->field("Fecha_escritura")->editMask = QStringLiteral("!99/99/0000;1;_");
    money(TEscrituras, {"Monto_total_escritura", "Importe_retenido"});

    TActos->setIndexName(QStringLiteral("indx_IdEscritura"));
    TActos->setMaster(TEscrituras, {"Id_escritura"}, {"Id_escritura"});
    money(TActos, {"Monto_acto"});
    // A lookup field shows the result field of the lookup table's row whose key equals this row's
    // key field; here the Descripcion of the TTiposActos row with the same Id_tipo_acto.
    TActos->addLookupField("TipoActo_Desc", FieldType::Text, 60, TTiposActos, "Id_tipo_acto", "Descripcion",
                           "Id_tipo_acto");

    TPartesActo->setIndexName(QStringLiteral("indx_idActoP"));
    TPartesActo->setMaster(TActos, {"Id_acto"}, {"Id_acto"});
    // The percentage is shown and edited with different formats.
    TPartesActo->field("Porcentaje_exension")->displayFormat = QStringLiteral("0.00%");
    TPartesActo->field("Porcentaje_exension")->editFormat = QStringLiteral("0.00");
    TPartesActo->addLookupField("RazonSocial_look", FieldType::Text, 60, TPersonas, "Id_persona", "Razon_social",
                                "Id_persona");
    TPartesActo->addLookupField("CuitCuil_look", FieldType::Text, 11, TPersonas, "Id_persona", "Cuit_Cuil",
                                "Id_persona");
    TPartesActo->addLookupField("Caracter_look", FieldType::Text, 60, TCaracterPartes, "Id_caracter", "Caracter",
                                "Id_Caracter");

    TInmuebles->setIndexName(QStringLiteral("indx_IdActoI"));
    TInmuebles->setMaster(TActos, {"Id_acto"}, {"Id_acto"});
    TInmuebles->field("Valor_Economico")->displayFormat = kMoneda;
    TInmuebles->field("Valor_Economico")->editFormat = QStringLiteral("#,##0.00");
    TInmuebles->field("Identificacion")->editMask = QStringLiteral("00-9999999999;1;_");

    TMartilleros->setIndexName(QStringLiteral("indx_idEscrituraM"));
    TMartilleros->setMaster(TEscrituras, {"Id_escritura"}, {"Id_escritura"});
    money(TMartilleros, {"Importe_sujeto_retencion", "Importe_retenido"});
    TMartilleros->addLookupField("RazonSocial_look", FieldType::Text, 60, TMartillerosVendedores,
                                 "Id_martillero_vendedor", "Razon_social", "Id_martillero_vendedor");
    TMartilleros->addLookupField("MatCuitCuil_look", FieldType::Text, 11, TMartillerosVendedores,
                                 "Id_martillero_vendedor", "Cuit_cuil", "Id_martillero_vendedor");

    TVendedores->setIndexName(QStringLiteral("indx_idEscrituraV"));
    TVendedores->setMaster(TEscrituras, {"Id_escritura"}, {"Id_escritura"});
    money(TVendedores, {"Importe_sujeto_retencion", "Importe_retenido"});
    TVendedores->addLookupField("VRazonSocial_look", FieldType::Text, 60, TMartillerosVendedores,
                                "Id_martillero_vendedor", "Razon_social", "Id_martillero_vendedor");
    TVendedores->addLookupField("VCuitCuil_look", FieldType::Text, 11, TMartillerosVendedores,
                                "Id_martillero_vendedor", "Cuit_cuil", "Id_martillero_vendedor");

    // TPersonas is ordered by a field name instead of a named index.
    TPersonas->setIndexFieldNames(QStringLiteral("Razon_social"));
    TMartillerosVendedores->setIndexName(QStringLiteral("indx_Razon_socialMV"));

    TAnticipos->setIndexName(QStringLiteral("indx_id_escribano"));
    TAnticipos->setMaster(TEscribano, {"Id_escribano"}, {"Id_escribano"});
    money(TAnticipos, {"Total_escrituras", "Total_retenido", "Total_Ret_Martilleros", "Total_Sujeto_Martilleros",
                       "Total_Ret_Vendedores", "Total_Sujeto_Vendedores"});
    // The key in this table is Anticipo: a row with Anticipo 3 shows the Mes of the TMeses row
    // whose Nro_mes is 3.
    TAnticipos->addLookupField("Mes_look", FieldType::Text, 30, TMeses, "Nro_mes", "Mes", "Anticipo");

    TCaracterPartes->setIndexName(QStringLiteral("indx_u_caracter"));
}

// Names are upper-cased as in NuevaTabla and NuevaConsulta, so "dpersonas" and "DPersonas" find
// the same dataset; an unknown name gives null.
eng::Dataset *TDModulo::Fuente(const QString &name) const { return fuentes_.value(name.toUpper(), nullptr); }

eng::Query *TDModulo::Consulta(const QString &name) const { return consultas_.value(name.toUpper(), nullptr); }

// The files checked come from ddjj::ArchivosTablas; the first one missing ends the search with
// false.
bool TDModulo::ArchivosPresentes()
{
    const QString folder = Sesion1->aliasPath(kAlias);
    // A restore a crash interrupted is completed before the tables are looked for.
    if (respaldo::HayPendiente(folder)) {
        // No pending restore is completed on a folder another program holds: this throws first.
        ExigirCarpetaPropia();
        const respaldo::Resultado r = respaldo::ConcluirPendiente(folder);
        if (!r.ok)
            throw eng::EngineError(eng::ErrGeneral, r.motivo);
    }
    for (const QString &file : ddjj::ArchivosTablas())
        if (!eng::Session::fileExists(folder, file))
            return false;
    return true;
}

// Only the Busy state counts, and a module without a lock is never busy.
bool TDModulo::CarpetaOcupada() const { return candado && candado->state() == eng::FolderLock::State::Busy; }

// The process number is added only when it is positive: with no lock, or an unknown holder, the
// second placeholder is empty.
QString TDModulo::MensajeCarpetaOcupada() const
{
    const QString carpeta = QDir::toNativeSeparators(Sesion1->aliasPath(kAlias));
    const qint64 pid = candado ? candado->holderPid() : 0;
    return QStringLiteral("La base de datos de la carpeta %1 está abierta en otra copia del programa%2.\r"
                          "Esta copia no puede usarla: cierre la otra y vuelva a intentarlo.")
        .arg(carpeta, pid > 0 ? QStringLiteral(" (proceso %1)").arg(pid) : QString());
}

// Without a lock nothing is checked. A lock not held, or one that was held but lost, is tried
// again before the busy test, so a program that has since ended no longer blocks this one.
void TDModulo::ExigirCarpetaPropia()
{
    if (!candado)
        return;
    if (candado->state() != eng::FolderLock::State::Held || !candado->stillHeld())
        candado->retry();
    if (CarpetaOcupada())
        throw eng::EngineError(eng::ErrGeneral, MensajeCarpetaOcupada());
}

// With a file missing it returns with nothing opened. The tables open in tablas_ order; an error
// other than damage is thrown at once. Damaged tables are named by their file name as found on
// disk: two damaged give one message listing both, one damaged passes on the engine's own message.
// The select queries open only when no table was damaged.
void TDModulo::AbrirTablas()
{
    ExigirCarpetaPropia();
    if (!ArchivosPresentes())
        return;
    // Every damaged table is named at once, so one repair can be planned for all of them.
    QStringList danadas;
    QString mensaje;
    for (eng::Table *t : std::as_const(tablas_)) {
        try {
            t->open();
        } catch (const eng::EngineError &e) {
            if (e.code() != eng::ErrCorrupt)
                throw;
            danadas << QFileInfo(eng::Session::resolveFile(Sesion1->aliasPath(kAlias), t->tableName())).fileName();
            mensaje = e.message();
        }
    }
    if (danadas.size() > 1)
        throw eng::EngineError(eng::ErrCorrupt,
                               QStringLiteral("Los archivos de las tablas %1 están dañados.\r"
                                              "Repárelos con \"Reparar Base de Datos\" del menú Administración.")
                                   .arg(danadas.join(QLatin1String(", "))));
    if (!danadas.isEmpty())
        throw eng::EngineError(eng::ErrCorrupt, mensaje);
    for (eng::Query *q : std::as_const(selects_))
        q->open();
}

// With a file missing nothing is closed or released. Only active tables have their buffers
// written, but every table and select query is closed, and the files are released last, after all
// of them are closed.
void TDModulo::CerrarTablas()
{
    if (!ArchivosPresentes())
        return;
    for (eng::Table *t : std::as_const(tablas_)) {
        if (t->isActive())
            t->flushBuffers();
        t->close();
    }
    for (eng::Query *q : std::as_const(selects_))
        q->close();
    // Closed tables hold no file: maintenance may copy or replace them.
    Sesion1->releaseFiles();
}

