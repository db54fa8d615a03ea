#pragma once
// Backup sets and restoring them, without windows: what the backup and recovery windows run,
// and what a restore from an archive hands its unpacked files to (PrepararCarpeta, then
// ComprobarPreparacion and Reemplazar).
//
// A backup set is a folder "ESCRDB-DD-MM-YYYY" holding a copy of every ordinary file at the top
// of the data folder (never its subfolders). The engine keeps a closed table in exactly one
// file ("TActos.DB"), so a complete set holds exactly one file in each table's group
// ("TActos.*"): thirteen table files.
//
// A restore never leaves a mix of old and new tables. The set's table files are copied into a
// staging folder beside the data folder (inside it when beside is not on the same file system
// or cannot be written), each copy checked against its original; the staged tables are checked
// (one file per group, each opens through the engine with the tables' password and passes
// SQLite's check). Until then the data folder is untouched and a failure only removes the
// staging folder. The staging folder is then renamed to its "-Lista" name (the commit point,
// one atomic rename, synced): from there on the staged files replace the table files one by one
// by renames within one file system, each atomic. A crash in between is completed, before any
// table is opened, by ConcluirPendiente (TDModulo runs it whenever it looks for the table
// files); an unfinished staging folder is removed.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace respaldo {

// One file copied (the progress bar's step).
using Avance = std::function<void()>;

struct Resultado {
    bool ok = true;
    QString motivo;   // why it failed, for people
};

// ---- backup -------------------------------------------------------------------------------

// "ESCRDB-08-12-2026".
QString NombreJuego(const QDate &fecha);

// The ordinary files at the top of a folder, by name; never its subfolders.
QStringList ArchivosComunes(const QString &carpeta);
// Their total size in bytes.
qint64 TamanioTotal(const QString &carpeta, const QStringList &archivos);
// Whether a folder's volume has room for `bytes` (exactly as much is enough).
bool HayLugar(const QString &carpeta, qint64 bytes);

// Copies the files into the set's folder (which exists), each checked against its original.
// The copies are made in a work subfolder of the set and take their names only once every one
// of them is complete: a failure leaves an earlier set of the same day as it was.
Resultado CopiarJuego(const QString &carpetaDatos, const QStringList &archivos, const QString &carpetaJuego,
                      const Avance &avance = {});

// ---- restore ------------------------------------------------------------------------------

// A table of a backup set and the number of files of its group ("TActos.*") in a complete set,
// in the order the groups are checked and copied.
struct Grupo {
    QString tabla;
    int archivos;
};
const QList<Grupo> &GruposJuego();

// The files of a folder in a table's group ("TActos.*", names in any case).
QStringList ArchivosDelGrupo(const QString &carpeta, const QString &tabla);
// Whether a file's name is the table's file ("TActos.DB", in any case).
bool EsArchivoDeTabla(const QString &archivo, const QString &tabla);
// The first table whose group does not hold its number of files, the table's own file among
// them ("TActos.DB"; a lone "TActos.bak" would be put beside the table, not over it); empty
// when all are complete.
QString GrupoIncompleto(const QString &carpeta);
// The number of files of the set's table groups (the restore's steps).
int ArchivosDeTablas(const QString &carpeta);

enum class Origen {
    Valido,
    CarpetaDatos,    // the data folder itself
    DentroDeDatos,   // a folder inside the data folder that is not a backup set ("ESCRDB-…")
};
Origen ClasificarOrigen(const QString &carpeta, const QString &carpetaDatos);

// A fresh, empty staging folder for a restore into the data folder; empty with `error` when it
// cannot be made.
QString PrepararCarpeta(const QString &carpetaDatos, QString *error);
// Copies the set's table files into the staging folder, each checked against its original.
Resultado CopiarAPreparacion(const QString &carpetaJuego, const QString &preparacion, const Avance &avance = {});
// Every group complete, and each table opens through the engine with the tables' password
// and passes SQLite's check.
Resultado ComprobarPreparacion(const QString &preparacion);
// Puts the staged table files in place of the data folder's (see above) and removes the
// staging folder.
Resultado Reemplazar(const QString &preparacion, const QString &carpetaDatos);
// Completes a replacement a crash interrupted; removes an unfinished staging folder.
Resultado ConcluirPendiente(const QString &carpetaDatos);
// True while a replacement waits to be completed.
bool HayPendiente(const QString &carpetaDatos);
// Removes a staging folder that will not be used.
void Descartar(const QString &preparacion);

// The whole restore of a backup set into the data folder, every table file of the data folder
// released: copy to staging, check, replace. On failure the data folder is as it was.
Resultado Restaurar(const QString &carpetaJuego, const QString &carpetaDatos, const Avance &avance = {});

} // namespace respaldo
