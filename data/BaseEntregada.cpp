/*
 * Builds the delivered database and chooses the data folder of a first start. CrearBaseEntregada
 * creates every table of DefinicionesTablas through a private engine session and fills the three
 * reference tables from DatosReferencia. CarpetaDatosInicial uses a writable "Base" beside the
 * executable as it is; otherwise it copies the delivered database into the user's folder once,
 * through CopiarEntregada. That copy goes into a ".copiando" work folder, which is renamed into
 * place only after every file has been copied.
 */
#include "data/BaseEntregada.h"
#include "data/Esquema.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"

#include "data/engine/Archivos.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ddjj {

void CrearBaseEntregada(const QString &folder)
{
    QDir dir(folder);
    // mkpath(".") creates the folder together with any missing parents; only this failure throws,
    // the subfolders below are made without a check.
    if (!dir.mkpath(QStringLiteral(".")))
        throw eng::EngineError(eng::ErrGeneral, QStringLiteral("No se puede crear la carpeta %1.").arg(folder));
    for (const char *sub : {"ddjj", "Respaldo", "back"})
        dir.mkpath(QLatin1String(sub));

    // A private engine configuration: building never touches the user's aliases.
    QTemporaryDir config;
    eng::Session session(QStringLiteral("Entrega"), config.path());
    // The alias "entrega" is the database name that the tables opened in fill use to find the
    // folder.
    session.addStandardAlias(QStringLiteral("entrega"), dir.absolutePath(), QStringLiteral("STANDARD"));
    // The session holds the tables' password before any table is created or opened, since every
    // table is made protected with kClaveTablas.
    session.addPassword(kClaveTablas);
    for (const eng::TableDef &def : DefinicionesTablas())
        session.createTable(dir.absolutePath(), def, kClaveTablas);

    // Opens one table file through the alias, hands it to `each` to append its rows, and closes
    // it; each reference table gets its own Table object.
    auto fill = [&](const QString &file, auto each) {
        eng::Table t(&session);
        t.setDatabaseName(QStringLiteral("entrega"));
        t.setTableName(file);
        t.open();
        each(t);
        t.close();
    };
    const FilasReferencia &ref = DatosReferencia();
    // TMeses has no AutoInc key, so each row gets its month number (1 to 12) written explicitly.
    fill(QStringLiteral("TMeses.DB"), [&](eng::Table &t) {
        for (const auto &m : ref.meses) {
            t.append();
            t.field(QStringLiteral("Nro_mes"))->setValue(m.first);
            t.field(QStringLiteral("Mes"))->setValue(m.second);
            t.post();
        }
    });
    // Id_tipo_acto is an AutoInc field, so only the text is set; the same holds for Id_caracter in
    // TCaracterPartes below.
    fill(QStringLiteral("TTipos_Actos.DB"), [&](eng::Table &t) {
        for (const QString &d : ref.tiposActos) {
            t.append();
            t.field(QStringLiteral("Descripcion"))->setValue(d);
            t.post();
        }
    });
    fill(QStringLiteral("TCaracterPartes.DB"), [&](eng::Table &t) {
        for (const QString &c : ref.caracteres) {
            t.append();
            t.field(QStringLiteral("Caracter"))->setValue(c);
            t.post();
        }
    });
}

namespace {

const QString kBase = QStringLiteral("Base");

// Copies the delivered database's files and folders (never a session folder) into `destino`,
// which must not exist: through a work folder beside it, renamed in one step once all is copied.
void CopiarEntregada(const QString &origen, const QString &destino)
{
    // A work folder left by an earlier failed copy is removed first, so the copy always starts
    // from an empty folder.
    const QString trabajo = destino + QStringLiteral(".copiando");
    QDir(trabajo).removeRecursively();
    // Removes the work folder and throws, so a failure never leaves a half-copied `destino`; the
    // throw also ends the loops.
    auto falla = [&](const QString &porque) {
        QDir(trabajo).removeRecursively();
        throw eng::EngineError(eng::ErrGeneral, QStringLiteral("No se pudo copiar la base de datos entregada %1 en %2: %3")
                                                    .arg(QDir::toNativeSeparators(origen), QDir::toNativeSeparators(destino), porque));
    };
    if (!QDir().mkpath(trabajo))
        falla(QStringLiteral("no se puede crear la carpeta."));
    const QDir desde(origen);
    // Only the top-level subfolders are created, and they are created empty; the session folder is
    // skipped.
    for (const QString &sub : desde.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (sub != eng::kSessionFolder && !QDir(trabajo).mkpath(sub))
            falla(QStringLiteral("no se puede crear la carpeta %1.").arg(sub));
    QString error;
    // Hidden and system files are copied too; the first file whose verified copy fails aborts the
    // whole copy with that error.
    for (const QString &archivo : desde.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!eng::copyFileVerified(desde.filePath(archivo), QDir(trabajo).filePath(archivo), &error))
            falla(error);
    eng::syncFolder(trabajo);
    // The work folder and its parent are synced around the rename; the rename needs `destino` to
    // be absent, which the caller checks.
    if (!QDir().rename(trabajo, destino))
        falla(QStringLiteral("no se puede renombrar la carpeta de trabajo."));
    eng::syncFolder(QFileInfo(destino).absolutePath());
}

} // namespace

QString CarpetaEntregadaInstalada(const QString &programFolder)
{
    // cleanPath resolves the ".." against the executable's folder: "/opt/ddjj/bin" gives
    // "/opt/ddjj/share/ddjj-escribanos/Base".
    return QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../share/ddjj-escribanos/Base")));
}

QString CarpetaUsuario()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("ddjj-escribanos"));
}

QString CarpetaDatosInicial(const QString &programFolder, const QString &carpetaUsuario)
{
    const QString junto = QDir(programFolder).filePath(kBase);
    QString origen;
    if (QFileInfo(junto).isDir()) {
        if (QFileInfo(junto).isWritable())
            return junto;
        // A "Base" beside the executable that cannot be written becomes the copy source, ahead of
        // the installed folder.
        origen = junto;
    } else if (QFileInfo(CarpetaEntregadaInstalada(programFolder)).isDir()) {
        origen = CarpetaEntregadaInstalada(programFolder);
    } else {
        return junto;   // nothing delivered: the start-up check names the missing files
    }
    const QString destino = QDir(carpetaUsuario).filePath(kBase);
    // An existing `destino` is returned untouched; carpetaUsuario is created first so that its
    // failure is reported with its own message.
    if (!QFileInfo::exists(destino)) {
        if (!QDir().mkpath(carpetaUsuario))
            throw eng::EngineError(eng::ErrGeneral, QStringLiteral("No se puede crear la carpeta %1.")
                                                        .arg(QDir::toNativeSeparators(carpetaUsuario)));
        CopiarEntregada(origen, destino);
    }
    return destino;
}

} // namespace ddjj
