// Backup archives: the archive the backup window writes beside the set (read back by unzip, a
// program of its own), a restore from it through the recovery window's "&Abrir" over an emptied
// data folder, and forged or damaged archives refused with nothing written outside the staging
// folder.
#include "tests/maintenance/Mantenimiento.h"
#include "data/ArchivoRespaldo.h"
#include "data/Respaldo.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

#include <functional>

namespace {

const QString kNoModificada = QStringLiteral("\r\rLa Base de Datos Actual no fue Modificada.");

// ---- archives made to measure -----------------------------------------------------------------

struct EntradaZip {
    QByteArray nombre;
    QByteArray datos;
    quint32 modo = 0100644;   // Unix type and permissions
    bool guardada = false;    // stored, not deflated
};

// The archive's bytes, written by libzip.
QByteArray ArmarZip(const QList<EntradaZip> &entradas)
{
    QTemporaryDir dir;
    const QByteArray ruta = QFile::encodeName(QDir(dir.path()).filePath("a.zip"));
    int error = 0;
    zip_t *z = zip_open(ruta.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    std::vector<QByteArray> datos;   // alive until the archive is written
    datos.reserve(std::size_t(entradas.size()));
    for (const EntradaZip &e : entradas) {
        datos.push_back(e.datos);
        zip_source_t *s = zip_source_buffer(z, datos.back().constData(), zip_uint64_t(datos.back().size()), 0);
        const zip_int64_t i = zip_file_add(z, e.nombre.constData(), s, ZIP_FL_ENC_RAW);
        EXPECT_GE(i, 0) << e.nombre.toStdString();
        zip_set_file_compression(z, zip_uint64_t(i), e.guardada ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, e.modo << 16);
    }
    EXPECT_EQ(zip_close(z), 0);
    QFile f(QString::fromLocal8Bit(ruta));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    return f.readAll();
}

QByteArray Contenido(const QString &tabla) { return "contenido de la tabla " + tabla.toLatin1() + QByteArray(200, '.'); }

// A complete set: one entry per table, inside the set's folder (what the filter leaves out of
// it is not added, what it changes is changed).
QList<EntradaZip> Completo(const std::function<bool(EntradaZip &)> &ajustar = {})
{
    QList<EntradaZip> e;
    for (const respaldo::Grupo &g : respaldo::GruposJuego()) {
        EntradaZip x{"ESCRDB-08-12-2026/" + g.tabla.toLatin1() + ".DB", Contenido(g.tabla)};
        if (!ajustar || ajustar(x))
            e << x;
    }
    return e;
}

// A set's tables in an archive of another day, the last table's entry changed by `cambiar`.
QByteArray DelJuego(const QString &juego, const std::function<void(EntradaZip &)> &cambiar)
{
    QList<EntradaZip> e;
    for (const respaldo::Grupo &g : respaldo::GruposJuego())
        e << EntradaZip{"ESCRDB-01-01-2030/" + g.tabla.toLatin1() + ".DB", Leer(QDir(juego).filePath(g.tabla + ".DB"))};
    cambiar(e.last());
    return ArmarZip(e);
}

quint16 U16(const QByteArray &b, qsizetype i) { return quint16(quint8(b[i]) | quint8(b[i + 1]) << 8); }
void PonerU32(QByteArray &b, qsizetype i, quint32 v)
{
    for (int k = 0; k < 4; ++k)
        b[i + k] = char((v >> (8 * k)) & 0xff);
}

// Makes an entry declare `tamanio` bytes, in its local header and in the central directory
// alike (so that the archive is consistent and only the data says otherwise).
void DeclararTamanio(QByteArray &zip, const QByteArray &nombre, quint32 tamanio)
{
    int cambios = 0;
    for (qsizetype i = 0; i + 46 <= zip.size(); ++i) {
        if (zip.mid(i, 4) == QByteArray("PK\x03\x04", 4) && zip.mid(i + 30, U16(zip, i + 26)) == nombre) {
            PonerU32(zip, i + 22, tamanio);
            ++cambios;
        } else if (zip.mid(i, 4) == QByteArray("PK\x01\x02", 4) && zip.mid(i + 46, U16(zip, i + 28)) == nombre) {
            PonerU32(zip, i + 24, tamanio);
            ++cambios;
        }
    }
    ASSERT_EQ(cambios, 2);
}

// Every file and folder under a folder, with its size.
QStringList Arbol(const QString &raiz)
{
    QStringList a;
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        a << QDir(raiz).relativeFilePath(it.filePath()) + QLatin1Char(' ') + QString::number(it.fileInfo().size());
    }
    a.sort();
    return a;
}

// What unzip (another program) reads in an archive: names, then each entry's bytes; its own
// test of every CRC must pass.
QMap<QString, QByteArray> SegunUnzip(const QString &zip)
{
    QProcess p;
    p.start("unzip", {"-tqq", zip});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
    p.start("unzip", {"-Z1", zip});
    p.waitForFinished(60000);
    QMap<QString, QByteArray> r;
    for (const QString &nombre : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QProcess q;
        q.start("unzip", {"-p", zip, nombre});
        q.waitForFinished(60000);
        r.insert(nombre, q.readAllStandardOutput());
    }
    return r;
}

} // namespace

// ---- the data layer: what an archive may hold ----------------------------------------------------

TEST(ArchivoRespaldo, ForgedOrDamagedArchivesAreRefusedAndNothingIsWrittenOutside)
{
    QTemporaryDir raiz;
    const QString preparacion = QDir(raiz.path()).filePath("Base-Restauracion");
    const QString afuera = QDir(raiz.path()).filePath("afuera");   // an absolute path the archive names
    const QByteArray valido = ArmarZip(Completo());
    const QByteArray guardado = ArmarZip(Completo([](EntradaZip &e) { return e.guardada = true; }));

    struct Caso {
        const char *nombre;
        QByteArray zip;
        const char *motivo;   // a part of the reason given
        respaldo::LimitesArchivo limites = {};
    };
    auto con = [](const QByteArray &nombre, const QByteArray &datos, quint32 modo = 0100644) {
        return Completo([&](EntradaZip &e) { return !e.nombre.endsWith("/TActos.DB"); }) << EntradaZip{nombre, datos, modo};
    };
    QByteArray crc = guardado;
    crc[crc.indexOf(Contenido("TMeses")) + 10] = 'X';
    QByteArray mentido = ArmarZip(Completo([](EntradaZip &e) {
        if (e.nombre.endsWith("/TMeses.DB"))
            e.datos = QByteArray(8 << 20, '\0');   // 8 MB of zeros, a few KB deflated
        return true;
    }));
    DeclararTamanio(mentido, "ESCRDB-08-12-2026/TMeses.DB", 1000);
    QByteArray duplicado = ArmarZip(con("ESCRDB-08-12-2026/TActos.DX", "otra"));
    duplicado.replace("ESCRDB-08-12-2026/TActos.DX", "ESCRDB-08-12-2026/TMeses.DB");
    QList<EntradaZip> muchas = Completo();
    for (int i = 0; i < 60; ++i)
        muchas << EntradaZip{"ESCRDB-08-12-2026/vacia" + QByteArray::number(i), ""};

    const Caso casos[] = {
        {"a path that climbs out", ArmarZip(con("ESCRDB-08-12-2026/../../TActos.DB", Contenido("TActos"))), "sale de su carpeta"},
        {"a path that climbs out from the top", ArmarZip(con("../TActos.DB", Contenido("TActos"))), "sale de su carpeta"},
        {"an absolute path", ArmarZip(con(QFile::encodeName(afuera) + "/TActos.DB", Contenido("TActos"))), "ruta absoluta"},
        {"a drive letter", ArmarZip(con("C:/TActos.DB", Contenido("TActos"))), "unidad"},
        {"backslashes", ArmarZip(con("ESCRDB-08-12-2026\\..\\TActos.DB", Contenido("TActos"))), "barras invertidas"},
        {"a symbolic link", ArmarZip(con("ESCRDB-08-12-2026/TActos.DB", QFile::encodeName(afuera), 0120777)), "enlace simbólico"},
        {"a device", ArmarZip(con("ESCRDB-08-12-2026/TActos.DB", "", 0020644)), "no es un archivo común"},
        {"the same name twice", duplicado, "más de una vez"},
        {"a table twice in another case", ArmarZip(con("ESCRDB-08-12-2026/TMESES.DB", "otra")), "más de una vez"},
        {"an entry that is not a table", ArmarZip(Completo() << EntradaZip{"ESCRDB-08-12-2026/notas.txt", "hola"}), "no es un archivo de tabla"},
        {"a table's file under another extension", ArmarZip(con("ESCRDB-08-12-2026/TActos.bak", Contenido("TActos"))), "no es un archivo de tabla"},
        {"a subfolder", ArmarZip(con("ESCRDB-08-12-2026/sub/TActos.DB", Contenido("TActos"))), "subcarpeta"},
        {"entries in two folders", ArmarZip(con("OTRA/TActos.DB", Contenido("TActos"))), "sale de su carpeta"},
        {"a table missing", ArmarZip(Completo([](EntradaZip &e) { return !e.nombre.endsWith("/TMeses.DB"); })), "no contiene la tabla TMeses"},
        {"a CRC that does not match", crc, "CRC"},
        {"cut in half", valido.left(valido.size() / 2), "no es un archivo zip legible"},
        {"its last bytes cut off", valido.chopped(10), "no es un archivo zip legible"},
        {"not a zip at all", QByteArray(4096, 'x'), "no es un archivo zip legible"},
        {"an entry that holds more than it declares", mentido, "más datos de los que declara"},
        {"an entry over the limit", valido, "demasiado grande", {100, qint64(1) << 30, 64}},
        {"entries over the total", valido, "suman más de", {qint64(1) << 30, 1000, 64}},
        {"too many entries", ArmarZip(muchas), "entradas"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(preparacion).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(preparacion));
        const QStringList antes = Arbol(raiz.path());
        const respaldo::Resultado r = respaldo::ExtraerArchivo(c.zip, "ESCRDB-08-12-2026.zip", preparacion, c.limites);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.motivo.contains(QString::fromUtf8(c.motivo))) << r.motivo.toStdString();
        EXPECT_TRUE(r.motivo.startsWith("El archivo ESCRDB-08-12-2026.zip ")) << r.motivo.toStdString();
        EXPECT_EQ(Arbol(raiz.path()), antes) << "nothing written, inside the staging folder or out of it";
        EXPECT_FALSE(QFileInfo::exists(afuera));
    }

    // The same archives, sound, unpack every table under its bare name, byte for byte.
    for (const QByteArray *zip : {&valido, &guardado}) {
        QDir(preparacion).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(preparacion));
        const respaldo::Resultado r = respaldo::ExtraerArchivo(*zip, "ESCRDB-08-12-2026.zip", preparacion);
        ASSERT_TRUE(r.ok) << r.motivo.toStdString();
        QStringList esperados;
        for (const respaldo::Grupo &g : respaldo::GruposJuego()) {
            esperados << g.tabla + ".DB";
            EXPECT_EQ(Leer(QDir(preparacion).filePath(g.tabla + ".DB")), Contenido(g.tabla));
        }
        esperados.sort(Qt::CaseInsensitive);
        EXPECT_EQ(QDir(preparacion).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase), esperados);
    }
}

// Entries at the top of the archive, as a tool that compresses the files rather than the folder
// stores them, are taken; a folder entry of the set's own folder too.
TEST(ArchivoRespaldo, EntriesAtTheTopOrUnderTheSetsFolderEntryAreTaken)
{
    for (const bool carpeta : {false, true}) {
        SCOPED_TRACE(carpeta ? "with the folder's own entry" : "at the top");
        QList<EntradaZip> e = Completo([&](EntradaZip &x) {
            if (!carpeta)
                x.nombre = x.nombre.mid(x.nombre.indexOf('/') + 1);
            return true;
        });
        if (carpeta)
            e.prepend(EntradaZip{"ESCRDB-08-12-2026/", "", 0040755});
        QTemporaryDir dir;
        const respaldo::Resultado r = respaldo::ExtraerArchivo(ArmarZip(e), "a.zip", dir.path());
        EXPECT_TRUE(r.ok) << r.motivo.toStdString();
        EXPECT_EQ(respaldo::GrupoIncompleto(dir.path()), QString());
    }
}

// ---- through the windows ------------------------------------------------------------------------

TEST_F(Mantenimiento, TheBackupAlsoWritesTheSetAsOneArchiveThatUnzipReads)
{
    const QString juego = HacerCopia();
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_TRUE(msgs.shown[0].text.startsWith(kExito)) << "the designed completion box, alone";
    msgs.shown.clear();
    const QString zip = juego + ".zip";
    ASSERT_TRUE(QFileInfo(zip).isFile());
    EXPECT_EQ(QFileInfo(zip).absolutePath(), QFileInfo(juego).absolutePath()) << "beside the set's folder";
    QMap<QString, QByteArray> esperado;
    for (const respaldo::Grupo &g : respaldo::GruposJuego())
        esperado.insert(QFileInfo(juego).fileName() + "/" + g.tabla + ".DB", Leer(QDir(juego).filePath(g.tabla + ".DB")));
    EXPECT_EQ(SegunUnzip(zip), esperado);
    EXPECT_LT(QFileInfo(zip).size(), respaldo::TamanioTotal(juego, respaldo::ArchivosComunes(juego)) / 2) << "deflated";
    EXPECT_EQ(QDir(QFileInfo(juego).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(zip).fileName()})
        << "no temporary file is left";
}

// An archive that cannot be written is told after the completion box; the set folder stands and
// an earlier archive of the day is left as it was.
TEST_F(Mantenimiento, AnArchiveThatCannotBeWrittenIsToldAndTheSetStands)
{
    const QString zip = Juego() + ".zip";
    ASSERT_TRUE(QDir().mkpath(zip + "/ocupado"));   // a folder holds the archive's name
    const QString juego = HacerCopia();
    ASSERT_EQ(msgs.shown.size(), 2u);
    EXPECT_TRUE(msgs.shown[0].text.startsWith(kExito + "\r\rSe Recomienda Compactar la Carpeta"));
    const Messages::Shown &aviso = msgs.shown[1];
    EXPECT_EQ(aviso.title, kTitulo);
    EXPECT_EQ(int(aviso.buttons), int(Messages::Buttons::Ok));
    EXPECT_TRUE(aviso.text.startsWith("\rNo se pudo Generar el Archivo Comprimido de la Copia de Respaldo.\r\r"))
        << aviso.text.toStdString();
    EXPECT_TRUE(aviso.text.endsWith("\r\rLa Copia de Respaldo está Completa en la Carpeta\r\r\"" + QDir::toNativeSeparators(juego) + "\""));
    msgs.shown.clear();
    EXPECT_EQ(Contenidos(juego), Contenidos(carpeta.base()));
    EXPECT_TRUE(QFileInfo(zip + "/ocupado").isDir());
    EXPECT_FALSE(QFileInfo::exists(zip + ".parcial"));
}

TEST_F(Mantenimiento, AbrirRestoresABackupArchiveOverAnEmptiedDataFolder)
{
    const QMap<QString, QStringList> antes = Filas(carpeta.base());
    ASSERT_GT(antes["TPartes_Acto"].size(), 1000);
    const QString zip = HacerCopia() + ".zip";
    msgs.shown.clear();
    // The archive alone: the set's folder is gone, and so is every table of the data folder.
    QDir(Juego()).removeRecursively();
    Detener();
    for (const respaldo::Grupo &g : respaldo::GruposJuego())
        ASSERT_TRUE(QFile::remove(QDir(carpeta.base()).filePath(g.tabla + ".DB")));
    Iniciar();
    msgs.shown.clear();
    const QStringList vacia = Arbol(carpeta.base());

    // Declined: the staging folder goes, nothing else changes.
    msgs.answer(false);
    RecuperarArchivo(zip);
    ASSERT_GE(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, kPregunta);
    msgs.shown.clear();
    EXPECT_EQ(Arbol(carpeta.base()), vacia);
    EXPECT_FALSE(QFileInfo::exists(carpeta.base() + "-Restauracion"));

    msgs.answer(true);
    msgs.answer(true);
    RecuperarArchivo(zip);
    // No notice of missing files as the window closes: every table is back.
    ComprobarCajas(msgs, {PreguntaEsperada(kPregunta, kTitulo), PreguntaEsperada(kConfirma, "  Atención"),
                          AvisoEsperado(kExito, kTitulo)});
    EXPECT_EQ(Filas(carpeta.base()), antes);
    EXPECT_TRUE(principal().MEscrituras->isEnabled());
    EXPECT_GT(dm().TEscrituras->recordCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(carpeta.base() + "-Restauracion"));
    EXPECT_FALSE(QFileInfo::exists(carpeta.base() + "-Restauracion-Lista"));
}

// A refused archive is told before any question, and the data folder is as it was; picking a
// folder in the list after "&Abrir" restores that folder, not the archive.
TEST_F(Mantenimiento, ARefusedArchiveChangesNothingAndAsksNothing)
{
    const QString juego = HacerCopia();
    const QString bueno = juego + ".zip";
    msgs.shown.clear();
    dm().TPersonas->first();
    dm().TPersonas->deleteRecord();   // the database now differs from the copy
    const QMap<QString, QByteArray> base = Contenidos(carpeta.base());
    const QStringList fuera = Arbol(carpeta.path());

    struct Caso {
        const char *nombre;
        std::function<QByteArray()> zip;
        const char *motivo;
    };
    const Caso casos[] = {
        {"a path that climbs out", [&] {
             return DelJuego(juego, [](EntradaZip &e) { e.nombre = "ESCRDB-01-01-2030/../../TVendedores.DB"; });
         }, "sale de su carpeta"},
        {"truncated", [&] { return Leer(bueno).chopped(100); }, "no es un archivo zip legible"},
        {"a table that does not open", [&] { return DelJuego(juego, [](EntradaZip &e) { e.datos = QByteArray(8192, 'x'); }); },
         "TVendedores.DB"},
    };
    const QString zip = QDir(carpeta.path()).filePath("ESCRDB-01-01-2030.zip");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile f(zip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.zip());
        f.close();
        RecuperarArchivo(zip);
        ASSERT_EQ(msgs.shown.size(), 1u) << "no question is asked";
        const QString texto = msgs.shown[0].text;
        EXPECT_TRUE(texto.startsWith(kFracaso)) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(kNoModificada)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.motivo))) << texto.toStdString();
        msgs.shown.clear();
        EXPECT_EQ(Contenidos(carpeta.base()), base);
        QStringList esperado = fuera;
        esperado << "ESCRDB-01-01-2030.zip " + QString::number(QFileInfo(zip).size());
        esperado.sort();
        const QRegularExpression fueraDeBase("^(?!Base/)");
        EXPECT_EQ(Arbol(carpeta.path()).filter(fueraDeBase), esperado.filter(fueraDeBase))
            << "nothing left beside the data folder";
        EXPECT_TRUE(dm().TPersonas->isActive());
    }

    // The archive chosen, then a folder picked in the list: the folder is what is restored.
    msgs.answer(true);
    msgs.answer(true);
    RecuperarArchivo(zip, juego);
    ComprobarCajas(msgs, {PreguntaEsperada(kPregunta, kTitulo), PreguntaEsperada(kConfirma, "  Atención"),
                          AvisoEsperado(kExito, kTitulo)});
    EXPECT_EQ(Filas(carpeta.base()), Filas(juego));
}

// An archive is read from its path whatever letters the folders have; a missing one is told.
TEST(ArchivoRespaldo, AnArchiveIsReadFromAPathWithAccentsAndAMissingOneIsTold)
{
    QTemporaryDir raiz;
    const QString carpeta = QDir(raiz.path()).filePath(QStringLiteral("Copias de José, año 2026"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString zip = QDir(carpeta).filePath("ESCRDB-08-12-2026.zip");
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ArmarZip(Completo()));
    f.close();
    const QString destino = QDir(raiz.path()).filePath("Base-Restauracion");
    ASSERT_TRUE(QDir().mkpath(destino));
    int pasos = 0;
    respaldo::Resultado r = respaldo::ExtraerArchivo(zip, destino, [&] { ++pasos; });
    EXPECT_TRUE(r.ok) << r.motivo.toStdString();
    EXPECT_EQ(pasos, int(respaldo::GruposJuego().size())) << "one step of the bar per table";
    EXPECT_EQ(respaldo::GrupoIncompleto(destino), QString());

    QDir(destino).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(destino));
    r = respaldo::ExtraerArchivo(zip + ".no", destino);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.motivo, "No se puede abrir el archivo " + QDir::toNativeSeparators(zip + ".no") + ".");
    EXPECT_TRUE(QDir(destino).isEmpty());
}
