#pragma once
// A backup set as one zip archive, without windows: written beside the set folder after a
// backup, read back by a restore into its staging folder (then checked and put in place as a
// set folder is; data/Respaldo).
//
// The archive "ESCRDB-DD-MM-YYYY.zip" holds the set's thirteen table files, deflated, under the
// set's folder name ("ESCRDB-08-12-2026/TActos.DB"), as a zip tool compressing the folder would
// store them. Other files of the set (notes, logs) stay in the folder: a restore only takes
// tables.
//
// Reading trusts nothing in the archive. The whole central directory is checked before a byte
// is written: every entry a plain file named "<Tabla>.DB" of one of the thirteen tables, all at
// the top or all inside one folder; no path that leaves its folder ("..", "/x", "C:", "\"), no
// link or special file, no encrypted entry, no method but stored or deflated, no name twice (in
// any case), no table missing, no entry larger than its limit, nor all of them together. Then
// each entry is written under its bare name into the given folder, never more bytes than its
// header declares, and its CRC is checked. A failure leaves the folder as it was given.
#include "data/Respaldo.h"

#include <QByteArray>
#include <QString>

namespace respaldo {

// What a restore accepts from an archive. The delivered database grows by about 0.6 MB a year
// (twenty years: 12 MB in all); the limits leave a hundredfold margin
// and keep a forged archive from filling the disk (a few KB can unpack to gigabytes).
struct LimitesArchivo {
    qint64 porEntrada = qint64(1) << 30;   // 1 GiB
    qint64 total = qint64(2) << 30;        // 2 GiB
    int entradas = 64;                     // entries in the central directory
};

// "ESCRDB-08-12-2026.zip" beside the set folder "…/ESCRDB-08-12-2026".
QString ArchivoDelJuego(const QString &carpetaJuego);

// Packs the set's table files into `archivo`: written under a temporary name beside it, synced,
// read back and compared with the set's files, then renamed over `archivo` in one step. On
// failure `archivo` is as it was (an earlier archive of the same day stays). `refrescar` is
// called now and then while the archive is written (the window repaints).
Resultado EmpaquetarJuego(const QString &carpetaJuego, const QString &archivo, const Avance &refrescar = {});

// Checks the archive and unpacks its table files into `carpeta` (an existing, empty folder);
// `avance` once per file written. On failure the reason names the archive and the entry, and
// nothing the call wrote is left in `carpeta`.
Resultado ExtraerArchivo(const QString &archivo, const QString &carpeta, const Avance &avance = {},
                         const LimitesArchivo &limites = {});
// The same from the archive's bytes (`nombre` names it in the reasons).
Resultado ExtraerArchivo(const QByteArray &bytes, const QString &nombre, const QString &carpeta,
                         const LimitesArchivo &limites = {});

// The restore's first half from an archive: a fresh staging folder for the data folder, the
// archive unpacked into it and the staged tables checked (ComprobarPreparacion). Until
// Reemplazar the data folder is untouched; on failure no staging folder is left.
Resultado PrepararDesdeArchivo(const QString &archivo, const QString &carpetaDatos, QString *preparacion,
                               const Avance &avance = {});

} // namespace respaldo
