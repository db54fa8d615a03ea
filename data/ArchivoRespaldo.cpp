/*
 * Packs a backup set's table files into a zip archive, and unpacks such an archive into a folder,
 * through libzip. All reading goes through Lector. Its Inventario checks the whole central
 * directory first: names, entry types, encryption, compression method, one shared folder, one file
 * per table and the size limits. It returns the table entries in the groups' order, and Leer then
 * streams each entry, bounded by its declared size. EmpaquetarJuego writes under a ".parcial"
 * name, syncs it, re-reads it with Comprobar against the originals' SHA-1, and only then renames
 * it over the final name.
 */
#include "data/ArchivoRespaldo.h"
#include "data/engine/Archivos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <zip.h>

#include <functional>
#include <memory>

namespace respaldo {

namespace {

// Read block: 1 << 20 = 1,048,576 bytes, so Leer holds at most one block of an entry in memory at
// a time.
constexpr qint64 kBloque = 1 << 20;
constexpr zip_uint32_t kNivelDeflate = 6;   // zlib's Z_DEFAULT_COMPRESSION
// Suffix of the archive while it is being written and checked; it reaches its final name only
// after Comprobar passes.
const QString kParcial = QStringLiteral(".parcial");

QString mostrar(const QString &path) { return QDir::toNativeSeparators(path); }

// A failed Resultado; Extraer treats an empty motivo as "the output file could not be written" and
// fills in the reason itself.
Resultado Falla(const QString &motivo) { return {false, motivo}; }

// A path as libzip takes it: UTF-8 on Windows, the file system's encoding elsewhere.
QByteArray RutaZip(const QString &ruta)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(ruta).toUtf8();
#else
    return QFile::encodeName(ruta);
#endif
}

// zip_discard drops the archive without writing anything, so an archive abandoned on any return
// path leaves no output; EmpaquetarJuego closes explicitly and then releases the pointer.
struct CerrarZip {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, CerrarZip>;

struct CerrarEntrada {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// One table file of an archive, as its central directory declares it.
struct Entrada {
    // The entry's position in the central directory, as zip_fopen_index takes it.
    zip_uint64_t indice = 0;
    QString nombre;    // as stored ("ESCRDB-08-12-2026/TActos.DB")
    QString archivo;   // the bare name it is written under ("TActos.DB")
    // Uncompressed size from the directory; Leer requires exactly this many bytes.
    qint64 tamanio = 0;
};

// The table a bare file name stands for ("TActos.DB", in any case); empty for any other name.
QString TablaDelArchivo(const QString &archivo)
{
    // The first group whose table the name matches wins; a name matching no group gives an empty
    // string, which Inventario rejects.
    for (const Grupo &g : GruposJuego())
        if (EsArchivoDeTabla(archivo, g.tabla))
            return g.tabla;
    return {};
}

// Splits an entry's name into its folder (empty at the top) and its last part; returns why the
// name cannot be used, or nothing.
QString PartesDelNombre(const QString &nombre, bool *esCarpeta, QString *carpeta, QString *ultimo)
{
    if (nombre.isEmpty())
        return QStringLiteral("tiene una entrada sin nombre");
    const QString citado = QStringLiteral("la entrada \"%1\"").arg(nombre);
    for (const QChar c : nombre)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return citado + QStringLiteral(" tiene caracteres de control");
    if (nombre.contains(QLatin1Char('\\')))
        return citado + QStringLiteral(" usa barras invertidas");
    if (nombre.startsWith(QLatin1Char('/')))
        return citado + QStringLiteral(" tiene una ruta absoluta");
    if (nombre.contains(QLatin1Char(':')))
        return citado + QStringLiteral(" nombra una unidad");
    *esCarpeta = nombre.endsWith(QLatin1Char('/'));
    // "COPIA/TActos.DB" gives {"COPIA", "TActos.DB"}, so the folder is "COPIA" and the last part
    // "TActos.DB". "TActos.DB" gives one part and an empty folder. "COPIA/" is chopped to "COPIA",
    // a folder. "a//b" has an empty part and is rejected.
    const QStringList partes = (*esCarpeta ? nombre.chopped(1) : nombre).split(QLatin1Char('/'));
    for (const QString &p : partes)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return citado + QStringLiteral(" sale de su carpeta");
    // A folder entry may have one part and a file at most two, so nothing lies deeper than one
    // folder.
    if (partes.size() > (*esCarpeta ? 1 : 2))
        return citado + QStringLiteral(" está dentro de una subcarpeta");
    *carpeta = partes.size() == 2 || *esCarpeta ? partes.first() : QString();
    *ultimo = partes.last();
    return {};
}

// Why an entry is not a plain file or folder (a link, a device...), or nothing.
QString TipoNoAdmitido(zip_t *z, zip_uint64_t i, bool esCarpeta)
{
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    if (zip_file_get_external_attributes(z, i, 0, &sistema, &atributos) != 0)
        return QStringLiteral("no tiene atributos legibles");
    if (sistema != ZIP_OPSYS_UNIX)
        return {};
    // The Unix mode sits in the upper 16 bits; mask 0170000 keeps its file type: 0120000 link,
    // 0040000 directory, 0100000 regular. Type 0, no mode recorded, is accepted, and attributes
    // from other systems are not examined.
    const zip_uint32_t tipo = (atributos >> 16) & 0170000u;
    if (tipo == 0120000u)
        return QStringLiteral("es un enlace simbólico");
    if (tipo == 0 || tipo == (esCarpeta ? 0040000u : 0100000u))
        return {};
    return QStringLiteral("no es un archivo común");
}

QString ErrorDeLectura(int codigo)
{
    // Only CRC and memory failures get their own words; every other code reads as damaged or
    // incomplete.
    switch (codigo) {
    case ZIP_ER_CRC:
        return QStringLiteral("no coincide con su CRC: está dañada");
    case ZIP_ER_MEMORY:
        return QStringLiteral("no cabe en la memoria");
    default:
        return QStringLiteral("está dañada o incompleta");
    }
}

// Reads an archive: its central directory checked whole, then its table entries one by one.
class Lector {
public:
    Lector(zip_t *z, const QString &nombre, const LimitesArchivo &limites) : zip_(z), nombre_(nombre), limites_(limites) {}

    // Every entry checked (see the header); the table files in the groups' order.
    Resultado Inventario(QList<Entrada> *entradas) const
    {
        const zip_int64_t n = zip_get_num_entries(zip_, 0);
        // Negative means libzip could not count; the limit is applied before any entry is
        // examined.
        if (n < 0 || n > limites_.entradas)
            return Rechazo(QStringLiteral("tiene %1 entradas, más de las que puede tener una copia").arg(n));
        // Keyed by table name, to catch a table stored twice and to hand the entries back in the
        // groups' order rather than the archive's.
        QHash<QString, Entrada> porTabla;
        QString carpetaComun;
        bool hayCarpetaComun = false;
        qint64 total = 0;
        for (zip_uint64_t i = 0; i < zip_uint64_t(n); ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            // Both name and size are needed: without the size the limits below cannot be applied.
            if (zip_stat_index(zip_, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
                return Rechazo(QStringLiteral("tiene una entrada ilegible"));
            const QString nombre = QString::fromUtf8(st.name);
            const QString citado = QStringLiteral("la entrada \"%1\"").arg(nombre);
            bool esCarpeta = false;
            QString carpeta, ultimo;
            QString porque = PartesDelNombre(nombre, &esCarpeta, &carpeta, &ultimo);
            if (!porque.isEmpty())
                return Rechazo(porque);
            porque = TipoNoAdmitido(zip_, i, esCarpeta);
            if (!porque.isEmpty())
                return Rechazo(citado + QLatin1Char(' ') + porque);
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
                return Rechazo(citado + QStringLiteral(" está cifrada"));
            if (!(st.valid & ZIP_STAT_COMP_METHOD) || (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
                return Rechazo(citado + QStringLiteral(" está comprimida con un método no admitido"));
            // Every entry in the same place: all at the top, or all inside one folder.
            if (!hayCarpetaComun) {
                // The first entry, file or folder, fixes the folder for all the rest: "COPIA/"
                // with "COPIA/TActos.DB" agree, while a top-level file beside them is rejected.
                carpetaComun = carpeta;
                hayCarpetaComun = true;
            } else if (carpeta != carpetaComun) {
                return Rechazo(citado + QStringLiteral(" sale de su carpeta"));
            }
            if (esCarpeta) {
                // A folder entry carrying bytes is not taken as a folder.
                if (st.size != 0)
                    return Rechazo(citado + QStringLiteral(" no es una carpeta"));
                continue;
            }
            const QString tabla = TablaDelArchivo(ultimo);
            if (tabla.isEmpty())
                return Rechazo(citado + QStringLiteral(" no es un archivo de tabla"));
            if (porTabla.contains(tabla))
                return Rechazo(QStringLiteral("la tabla %1 figura más de una vez (\"%2\" y \"%3\")")
                                   .arg(tabla, porTabla.value(tabla).nombre, nombre));
            if (st.size > zip_uint64_t(limites_.porEntrada))
                return Rechazo(citado + QStringLiteral(" es demasiado grande (%1 bytes)").arg(st.size));
            total += qint64(st.size);
            // Declared sizes add up as they are read, so an archive whose tables together exceed
            // the limit is refused before a single byte is read.
            if (total > limites_.total)
                return Rechazo(QStringLiteral("sus tablas suman más de %1 bytes").arg(limites_.total));
            porTabla.insert(tabla, {i, nombre, ultimo, qint64(st.size)});
        }
        // The output is filled only after every entry passed. Each file already maps to a distinct
        // table, so this loop only has to find tables that are absent.
        entradas->clear();
        for (const Grupo &g : GruposJuego()) {
            if (!porTabla.contains(g.tabla))
                return Rechazo(QStringLiteral("no contiene la tabla %1").arg(g.tabla));
            entradas->append(porTabla.value(g.tabla));
        }
        return {};
    }

    // Hands the entry's bytes to `escribir` in blocks, never more than its header declares, and
    // checks its CRC at the end.
    Resultado Leer(const Entrada &e, const std::function<bool(const char *, qint64)> &escribir) const
    {
        const QString citado = QStringLiteral("la entrada \"%1\"").arg(e.nombre);
        std::unique_ptr<zip_file_t, CerrarEntrada> f(zip_fopen_index(zip_, e.indice, 0));
        if (!f)
            return Danio(citado + QLatin1Char(' ') + ErrorDeLectura(zip_error_code_zip(zip_get_error(zip_))));
        // One buffer is reused for every read of the entry.
        QByteArray bloque(kBloque, Qt::Uninitialized);
        qint64 leidos = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(f.get(), bloque.data(), zip_uint64_t(bloque.size()));
            if (n < 0)
                return Danio(citado + QLatin1Char(' ') + ErrorDeLectura(zip_error_code_zip(zip_file_get_error(f.get()))));
            if (n == 0)
                break;
            // Checked before `escribir`, so no byte beyond the declared size ever reaches the
            // output.
            if (leidos + n > e.tamanio)
                return Danio(citado + QStringLiteral(" contiene más datos de los que declara"));
            // A refusing `escribir` yields an empty motivo; the caller words it.
            if (!escribir(bloque.constData(), n))
                return Falla(QString());
            leidos += n;
        }
        // The stream ended short of the declared size.
        if (leidos != e.tamanio)
            return Danio(citado + QStringLiteral(" contiene menos datos de los que declara"));
        return {};
    }

private:
    Resultado Rechazo(const QString &porque) const
    {
        // Rechazo: the archive is not an acceptable backup. Danio below: its data broke while
        // being read.
        return Falla(QStringLiteral("El archivo %1 no es una Copia de Respaldo admitida: %2.").arg(mostrar(nombre_), porque));
    }
    Resultado Danio(const QString &porque) const
    {
        return Falla(QStringLiteral("El archivo %1 está dañado: %2.").arg(mostrar(nombre_), porque));
    }

    zip_t *zip_;
    QString nombre_;
    LimitesArchivo limites_;
};

Resultado NoLegible(const QString &nombre, int codigo)
{
    if (codigo == ZIP_ER_OPEN || codigo == ZIP_ER_NOENT)
        return Falla(QStringLiteral("No se puede abrir el archivo %1.").arg(mostrar(nombre)));
    if (codigo == ZIP_ER_EXISTS)
        return Falla(QStringLiteral("El archivo %1 no es una Copia de Respaldo admitida: un nombre figura más de una vez.")
                         .arg(mostrar(nombre)));
    return Falla(QStringLiteral("El archivo %1 está dañado o incompleto: no es un archivo zip legible.").arg(mostrar(nombre)));
}

Zip Abrir(const QString &archivo, int *codigo)
{
    // ZIP_CHECKCONS asks libzip for extra consistency checks of the archive when opening it.
    return Zip(zip_open(RutaZip(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, codigo));
}

Resultado Extraer(zip_t *z, const QString &nombre, const QString &carpeta, const Avance &avance, const LimitesArchivo &limites)
{
    const Lector lector(z, nombre, limites);
    QList<Entrada> entradas;
    Resultado r = lector.Inventario(&entradas);
    if (!r.ok)
        return r;
    // Sum of the declared sizes, already bounded by Inventario, checked against free space before
    // anything is written.
    qint64 total = 0;
    for (const Entrada &e : std::as_const(entradas))
        total += e.tamanio;
    if (!HayLugar(carpeta, total))
        return Falla(QStringLiteral("No hay lugar en el disco de %1 para las tablas del archivo %2 (%3 bytes).")
                         .arg(mostrar(carpeta), mostrar(nombre))
                         .arg(total));
    QStringList escritos;
    for (const Entrada &e : std::as_const(entradas)) {
        // Written under the bare file name; the archive's folder is dropped.
        const QString destino = QDir(carpeta).filePath(e.archivo);
        // Written beside its final name and renamed over it: never through a link found there.
        QSaveFile salida(destino);
        if (!salida.open(QIODevice::WriteOnly)) {
            r = Falla(QStringLiteral("No se puede escribir el archivo %1: %2").arg(mostrar(destino), salida.errorString()));
            break;
        }
        // A short write makes the lambda return false, so Leer stops with an empty motivo.
        r = lector.Leer(e, [&](const char *datos, qint64 n) { return salida.write(datos, n) == n; });
        // commit puts the file under its name only when every byte arrived; an uncommitted
        // QSaveFile discards its temporary when destroyed.
        if (r.ok && !salida.commit())
            r = Falla(QString());
        if (!r.ok) {   // an empty reason: the file could not be written
            if (r.motivo.isEmpty())
                r.motivo = QStringLiteral("No se pudo escribir el archivo %1: %2").arg(mostrar(destino), salida.errorString());
            break;
        }
        escritos << destino;
        if (avance)
            avance();
    }
    // On failure the files committed by this call are removed, so no partial set of tables
    // remains; on success the folder is synced so the renames reach the disk.
    if (!r.ok)
        for (const QString &e : std::as_const(escritos))
            QFile::remove(e);
    else
        eng::syncFolder(carpeta);
    return r;
}

// `ok` is false when the file cannot be opened or read; a hash is returned anyway, so callers must
// test `ok`.
QByteArray Sha1(const QString &archivo, bool *ok)
{
    QFile f(archivo);
    QCryptographicHash h(QCryptographicHash::Sha1);
    *ok = f.open(QIODevice::ReadOnly) && h.addData(&f);
    return h.result();
}

// The archive written under `parcial` holds exactly the set's table files, byte for byte.
Resultado Comprobar(const QString &parcial, const QString &carpetaJuego, const QStringList &archivos)
{
    int codigo = 0;
    const Zip z = Abrir(parcial, &codigo);
    if (!z)
        return NoLegible(parcial, codigo);
    // Read back with LimitesArchivo's default limits.
    const Lector lector(z.get(), parcial, {});
    QList<Entrada> entradas;
    Resultado r = lector.Inventario(&entradas);
    // Stops at the first failure. Entries come in the groups' order, the same order
    // EmpaquetarJuego built `archivos` in, so index i pairs each entry with its source file.
    for (qsizetype i = 0; r.ok && i < entradas.size(); ++i) {
        const Entrada &e = entradas[i];
        QCryptographicHash h(QCryptographicHash::Sha1);
        r = lector.Leer(e, [&](const char *datos, qint64 n) {
            h.addData(QByteArrayView(datos, n));
            return true;
        });
        bool leido = false;
        const QString original = QDir(carpetaJuego).filePath(archivos.value(i));
        // Both the bare name and the SHA-1 of the archived bytes must match the original file.
        if (r.ok && (e.archivo != archivos.value(i) || h.result() != Sha1(original, &leido) || !leido))
            r = Falla(QStringLiteral("El archivo %1 no es igual a la copia %2.").arg(mostrar(parcial), mostrar(original)));
    }
    return r;
}

// libzip's progress callback: the state is the Avance from EmpaquetarJuego, and the fraction is
// ignored, so each call only refreshes.
void Progreso(zip_t *, double, void *refrescar) { (*static_cast<const Avance *>(refrescar))(); }

} // namespace

QString ArchivoDelJuego(const QString &carpetaJuego)
{
    const QFileInfo juego(QDir::cleanPath(carpetaJuego));
    // "/copias/ESCRDB/" is cleaned to "/copias/ESCRDB", giving "/copias/ESCRDB.zip" beside the
    // folder.
    return QDir(juego.absolutePath()).filePath(juego.fileName() + QStringLiteral(".zip"));
}

Resultado EmpaquetarJuego(const QString &carpetaJuego, const QString &archivo, const Avance &refrescar)
{
    const QString incompleto = GrupoIncompleto(carpetaJuego);
    if (!incompleto.isEmpty())
        return Falla(QStringLiteral("La copia %1 no tiene un único archivo de la tabla %2.").arg(mostrar(carpetaJuego), incompleto));
    QStringList archivos;
    for (const Grupo &g : GruposJuego())
        archivos << ArchivosDelGrupo(carpetaJuego, g.tabla).first();
    const QString parcial = archivo + kParcial;
    // A stale partial from an earlier attempt is removed before libzip creates a new one.
    QFile::remove(parcial);
    int codigo = 0;
    Zip z(zip_open(RutaZip(parcial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    // The archive is discarded before the partial is removed, so libzip writes nothing after the
    // cleanup.
    auto fallo = [&](const QString &porque) {
        z.reset();
        QFile::remove(parcial);
        return Falla(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(mostrar(archivo), porque));
    };
    if (!z)
        return fallo(QStringLiteral("no se puede crear."));
    const QString carpeta = QFileInfo(QDir::cleanPath(carpetaJuego)).fileName();
    for (const QString &a : std::as_const(archivos)) {
        const QString origen = QDir(carpetaJuego).filePath(a);
        zip_source_t *fuente = zip_source_file(z.get(), RutaZip(origen).constData(), 0, 0);
        if (!fuente)
            return fallo(QStringLiteral("no se puede leer %1.").arg(mostrar(origen)));
        const zip_int64_t i = zip_file_add(z.get(), (carpeta + QLatin1Char('/') + a).toUtf8().constData(), fuente, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            // When zip_file_add fails the source still belongs to the caller; once added, the
            // archive owns it.
            zip_source_free(fuente);
            return fallo(QStringLiteral("no se puede agregar %1.").arg(a));
        }
        // Deflated at zlib's usual level (libzip's own default is the slowest, 9); a plain file
        // for the tools that unpack it.
        if (zip_set_file_compression(z.get(), zip_uint64_t(i), ZIP_CM_DEFLATE, kNivelDeflate) != 0
            || zip_file_set_external_attributes(z.get(), zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0100644u) << 16) != 0)
            return fallo(QStringLiteral("no se puede agregar %1.").arg(a));
    }
    // Refreshed about every 2% of the close. The const_cast only passes the Avance through
    // libzip's void pointer; Progreso only calls it.
    if (refrescar)
        zip_register_progress_callback_with_state(z.get(), 0.02, Progreso, nullptr,
                                                  const_cast<Avance *>(&refrescar));
    // libzip writes the whole archive under a name of its own and renames it to `parcial`.
    if (zip_close(z.get()) != 0)
        return fallo(QString::fromLocal8Bit(zip_strerror(z.get())));
    // A successful zip_close frees the archive, so it is released to keep CerrarZip from
    // discarding it a second time.
    z.release();
    // Synced before the check, so what is compared is what is on disk.
    if (!eng::syncFile(parcial))
        return fallo(QStringLiteral("no se puede guardar en el disco."));
    Resultado r = Comprobar(parcial, carpetaJuego, archivos);
    QString error;
    // The final name is replaced only after the archive matched every original.
    if (r.ok && !eng::renameReplacing(parcial, archivo, &error))
        r = Falla(error);
    if (!r.ok) {
        QFile::remove(parcial);
        return r;
    }
    // Syncs the folder so the rename itself is kept on disk.
    eng::syncFolder(QFileInfo(archivo).absolutePath());
    return {};
}

Resultado ExtraerArchivo(const QString &archivo, const QString &carpeta, const Avance &avance, const LimitesArchivo &limites)
{
    int codigo = 0;
    const Zip z = Abrir(archivo, &codigo);
    if (!z)
        return NoLegible(archivo, codigo);
    return Extraer(z.get(), archivo, carpeta, avance, limites);
}

Resultado ExtraerArchivo(const QByteArray &bytes, const QString &nombre, const QString &carpeta, const LimitesArchivo &limites)
{
    zip_error_t error;
    zip_error_init(&error);
    // Everything is read from `bytes` in memory: no file is opened.
    zip_source_t *fuente = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    Zip z;
    if (fuente) {
        z.reset(zip_open_from_source(fuente, ZIP_RDONLY | ZIP_CHECKCONS, &error));
        // When opening fails the source still belongs to the caller and is freed here.
        if (!z)
            zip_source_free(fuente);
    }
    // Both calls report into the same zip_error_t, so the code is valid whichever one failed.
    const int codigo = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!z)
        return NoLegible(nombre, codigo);
    // No progress is shown for an in-memory archive.
    return Extraer(z.get(), nombre, carpeta, {}, limites);
}

Resultado PrepararDesdeArchivo(const QString &archivo, const QString &carpetaDatos, QString *preparacion, const Avance &avance)
{
    QString error;
    *preparacion = PrepararCarpeta(carpetaDatos, &error);
    if (preparacion->isEmpty())
        return Falla(error);
    // Extracted with the default limits.
    Resultado r = ExtraerArchivo(archivo, *preparacion, avance);
    if (r.ok)
        r = ComprobarPreparacion(*preparacion);
    if (!r.ok) {
        Descartar(*preparacion);
        preparacion->clear();
    }
    return r;
}

} // namespace respaldo
