#pragma once
// The data module: the engine session, the database alias, the thirteen tables with their
// fields, lookups and master-detail links, the data sources, the named queries and the
// rules that act whichever window causes the event.
#include "data/engine/FolderLock.h"
#include "data/engine/Query.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <initializer_list>
#include <memory>

// A window that a table rule reaches into, seen only through what the rule needs: the data
// module knows no widget. The window fills the link in when it is built (ui/Enlaces does it and
// empties it when the window goes); a rule acts only while `activa` says the window is the
// active one.
struct EnlaceVentana {
    std::function<bool()> activa;
    bool Actua() const { return activa && activa(); }
};

// The declared-deeds browser (TFEscriturasporAnticipo).
struct EnlaceEscriturasporAnticipo : EnlaceVentana {
    std::function<void()> redibujarEscrituras;   // redraws its deeds group
};

// The deed editor (TFEscrituras): the party and real-estate buttons follow the current act.
struct EnlaceEditorEscrituras : EnlaceVentana {
    // Enables "Mo&dificar"/"E&liminar" of the parties and "Mod&ificar"/"Eli&minar" of the real
    // estate.
    std::function<void(bool partes, bool inmuebles)> habilitarBotonesActo;
};

// The new-declaration dialog (TFAlta_Declaraciones_Juradas): redraws the boxes of one totals
// query after it has been run again. It acts while the window exists, active or not.
struct EnlaceAltaDeclaraciones {
    std::function<void(eng::Query *)> redibujarTotales;
};

class TDModulo : public QObject {
    Q_OBJECT
public:
    static inline const QString kAlias = QStringLiteral("ddjj_Escribanos");

    // programFolder: the folder of the running program (on a first start the data folder is its
    // "Base", or a copy of the installed delivered database in the user's data folder);
    // configDir: the engine's configuration folder (empty: the user's own).
    explicit TDModulo(const QString &programFolder, const QString &configDir = QString(), QObject *parent = nullptr);
    ~TDModulo() override;

    static TDModulo *instance();   // the one data module of the program

    bool ArchivosPresentes();
    void AbrirTablas();
    void CerrarTablas();

    // One program per data folder: the module takes the folder's lock when it is created, before
    // anything is read or written, and keeps it for its life. A second program on the same
    // folder finds it taken: it must tell the user (MensajeCarpetaOcupada) and write nothing.
    bool CarpetaOcupada() const;
    QString MensajeCarpetaOcupada() const;
    // Throws the engine error with that message when another program holds the folder (tried
    // again first: it may have ended). AbrirTablas and the maintenance commands call it.
    void ExigirCarpetaPropia();

    // Gives the session the tables' password again (after it was made active again).
    void DarClave();
    // Makes the session active again and gives it the password (after a restore made it
    // inactive to release the table files).
    void ReactivarSesion();

    eng::Session *Sesion1 = nullptr;
    std::unique_ptr<eng::FolderLock> candado;   // the data folder's lock (null without an alias)

    eng::Table *TEscribano = nullptr;
    eng::Table *TEscrituras = nullptr;
    eng::Table *TActos = nullptr;
    eng::Table *TPartesActo = nullptr;
    eng::Table *TInmuebles = nullptr;
    eng::Table *TPersonas = nullptr;
    eng::Table *TTiposActos = nullptr;
    eng::Table *TMartilleros = nullptr;
    eng::Table *TVendedores = nullptr;
    eng::Table *TMartillerosVendedores = nullptr;
    eng::Table *TAnticipos = nullptr;
    eng::Table *TMeses = nullptr;
    eng::Table *TCaracterPartes = nullptr;

    // Tables in opening order, and the select queries in opening order.
    const QList<eng::Table *> &Tablas() const { return tablas_; }
    const QList<eng::Query *> &ConsultasSelect() const { return selects_; }

    // Data sources by name ("DPersonas", "DQBuscoPersona"): the dataset a control binds to.
    eng::Dataset *Fuente(const QString &name) const;

    // A named query by name ("QBuscoPersona").
    eng::Query *Consulta(const QString &name) const;

    // The searches by text: builds the pattern from the search box's text; an empty pattern
    // runs nothing and gives false. Otherwise closes the query, sets the parameter, opens it
    // and tells whether it found rows.
    bool Buscar(eng::Query *q, const QString &param, const QString &text);

    // Executes an update or delete query, then writes each changed table to disk and
    // (unless told not to) refreshes it where it is open. Returns the number of rows changed.
    int Ejecutar(eng::Query *q, std::initializer_list<eng::Table *> cambiadas = {}, bool refrescar = true);

    // Runs the three month totals for a year (as text) and a month; does nothing when either
    // is empty. Each query is redrawn in the new-declaration dialog after it runs.
    void CalcularTotalesMes(const QString &anio, const QVariant &anticipo);

    // Empties the three month totals (closes their queries), so that boxes bound to them show
    // nothing until the next year and month are chosen.
    void VaciarTotalesMes();

    // Creates the declaration being inserted into TAnticipos (its Anio and Anticipo set): runs
    // the month totals, copies them into the row (an empty sum as 0), posts it and stamps the
    // month's undeclared deeds with its year and month, all in one engine transaction. A
    // declaration of that year and month already stored is refused by the duplicate-key rule
    // (its message, the row dropped, eng::Abort) and nothing is stamped.
    void CrearDeclaracion();

    // Deletes the current declaration of TAnticipos and returns its deeds to the undeclared
    // state, in one engine transaction.
    void EliminarDeclaracion();

    // Filters TEscrituras to the deeds of the current declaration of TAnticipos, as the
    // declared-deeds browser shows them, and redraws the browser's deeds group.
    void FiltrarEscriturasDelAnticipo();

    // Filters TEscrituras to the undeclared deeds ("ANIO IS NULL AND ANTICIPO IS NULL"), as the
    // deeds administration lists them.
    void FiltrarEscriturasSinDeclarar();

    // Shows every deed again: TEscrituras without its filter, re-read.
    void QuitarFiltroEscrituras();

    // Opens the printed form's query QRepDdjj on the current declaration of TAnticipos (its
    // year and month as whole numbers).
    void AbrirRepDdjj();

    // Enables the deed editor's party and real-estate buttons from the current act's rows.
    void HabilitarBotonesActo();

    // ---- the deed's multi-table steps (data/TDModuloEscrituras.cpp) ------------------------
    // They work on the current deed of TEscrituras and the detail tables as they follow it.
    // Each runs as one engine transaction: a failure at any point (or a crash) leaves the
    // deed's rows as they were before the step, and the failure goes on to the caller.

    // The completeness check of the current deed, first failing condition first: 0 complete,
    // 1 no number, 2 no date, 3 no stamp number, 4 no total amount, 5 no withheld amount,
    // 6 no act, 7 some act without a party.
    int ControlDatosEscritura();
    // The deed editor opens: confirms the rows of each list that shows rows (acts with their
    // parties and real estate, auctioneers, sellers), so rows left unconfirmed stay.
    void ConfirmarEscritura();
    // "&Guardar": rows still pending in a list are posted (a refused one stops the step), the
    // deed is posted (its rules may refuse it: nothing is written then) and every row of the
    // deed is confirmed. Should a later statement fail, the deed keeps the typed values in
    // editing.
    void GuardarEscritura();
    // "&Cancelar": rows still pending in a list are abandoned, the deed's unconfirmed rows are
    // removed and, for a new deed (`nueva`), the deed row too.
    void CancelarEscritura(bool nueva);
    // Removes the deed with its acts, parties, real estate, auctioneers and sellers (the deeds
    // administration's "&Eliminar", the editor's removal of an incomplete deed). With no deed
    // listed, a pending insertion is abandoned.
    void EliminarEscritura();
    // Removes the current act with its parties and real estate.
    void EliminarActo();

    // Windows reached by the rules (filled in by the windows themselves).
    EnlaceEscriturasporAnticipo VentanaEscriturasporAnticipo;
    EnlaceEditorEscrituras VentanaEscrituras;
    EnlaceAltaDeclaraciones VentanaAltaDeclaraciones;

    // The named queries.
    eng::Query *QBuscoPersona = nullptr;
    eng::Query *QBuscoMartilleroVendedor = nullptr;
    eng::Query *QBuscoEscrituraxNro = nullptr;
    eng::Query *QBuscoPersonaxCuitCuil = nullptr;
    eng::Query *QPersonaEnPartesActos = nullptr;
    eng::Query *QMartilleroenEscritura = nullptr;
    eng::Query *QVendedorenEscritura = nullptr;
    eng::Query *QControlPartesxActosxEscritura = nullptr;
    eng::Query *QMarcaActos = nullptr;
    eng::Query *QMarcaPartes = nullptr;
    eng::Query *QMarcaInmuebles = nullptr;
    eng::Query *QMarcaMartilleros = nullptr;
    eng::Query *QMarcaVendedores = nullptr;
    eng::Query *QBajaActos = nullptr;
    eng::Query *QBajaPartes = nullptr;
    eng::Query *QBajaInmuebles = nullptr;
    eng::Query *QBajaMartilleros = nullptr;
    eng::Query *QBajaVendedores = nullptr;
    eng::Query *QBajaPartesxActo = nullptr;
    eng::Query *QBajaInmueblesxActo = nullptr;
    eng::Query *QBajaPartesxEscritura = nullptr;
    eng::Query *QBajaInmueblesxEscritura = nullptr;
    eng::Query *QBajaActosxEscritura = nullptr;
    eng::Query *QBajaMartillerosxEscritura = nullptr;
    eng::Query *QBajaVendedoresxEscritura = nullptr;
    eng::Query *QTotalesddjjSinPresentar = nullptr;
    eng::Query *QTotalesMartillerosDj = nullptr;
    eng::Query *QTotalesVendedoresDj = nullptr;
    eng::Query *QMarcoddjjaPresentar = nullptr;
    eng::Query *QDesmarcoDDJJ = nullptr;
    eng::Query *QRepDdjj = nullptr;

private:
    void CrearAlias(const QString &programFolder);
    void CrearTablas();
    eng::Table *NuevaTabla(const QString &name, const QString &file, const QString &dataSource,
                           const QStringList &withoutField = {});
    void CrearConsultas();
    eng::Query *NuevaConsulta(const QString &name, const QString &sql, const QString &dataSource = QString());
    void InstalarReglas();
    // Runs a query of the deed's rows with the current deed's key (p_id_escritura).
    void EjecutarPorEscritura(eng::Query *q, eng::Table *cambiada, bool refrescar = true);

    QList<eng::Table *> tablas_;
    QList<eng::Query *> selects_;
    QHash<QString, eng::Dataset *> fuentes_;
    QHash<QString, eng::Query *> consultas_;
};
