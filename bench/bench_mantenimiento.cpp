// Backup, restore and repair of the 20-year data folder, against `cp -r` of the same files in
// the same run (taken in turns, medians of 7):
//  - the backup (every file copied, checked against its original, synced) against `cp -r`, and
//    against `cp -r` followed by `sync` of the copies (what "on disk" costs the reference);
//  - the restore (copy to staging checked against the set, every table opened through the engine
//    and checked, renames into place) against `cp -r` of the set over a data folder, and the
//    same restore without the tables' check;
//  - the set's archive (deflated, synced, read back and compared) against the zip command at the
//    same level followed by `sync`, and the restore from the archive (unpacked into staging,
//    checked, renames into place) against `unzip -o` over the data folder;
//  - the repair of all thirteen tables (verification and rebuild, as the repair window runs it).
#include "bench/ComunBench.h"
#include "data/ArchivoRespaldo.h"
#include "data/Esquema.h"
#include "data/Respaldo.h"
#include "data/TUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <vector>

namespace {

constexpr int kVeces = 7;

double MedianaDe(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class F>
double Ms(F &&f)
{
    QElapsedTimer reloj;
    reloj.start();
    f();
    return reloj.nsecsElapsed() / 1e6;
}

bool Proceso(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

QStringList Rutas(const QString &carpeta, const QStringList &archivos)
{
    QStringList r;
    for (const QString &a : archivos)
        r << QDir(carpeta).filePath(a);
    return r;
}

void Limpia(const QString &carpeta)
{
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta);
}

// One rebuild of every table through the utility calls, as the repair window makes them.
bool RepararTodo(const QString &carpeta)
{
    bool bien = true;
    for (const respaldo::Grupo &g : respaldo::GruposJuego()) {
        hUTILSession h = 0;
        TUInit(&h);
        const QString tabla = QDir(carpeta).filePath(g.tabla);
        int nivel = 0;
        quint16 c[7] = {};
        CRTblDesc desc;
        bien = TUVerifyTable(h, tabla, QStringLiteral("PARADOX"), QStringLiteral("VERIFY.DB"), QString(), 0, &nivel) == 0
               && TUGetCRTblDescCount(h, tabla, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6]) == 0 && bien;
        DimensionarDescriptor(&desc, c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
        desc.szPassword = ddjj::kClaveTablas;
        desc.bProtected = true;
        bien = TUFillCRTblDesc(h, &desc, tabla, QString()) == 0
               && TURebuildTable(h, tabla, QStringLiteral("PARADOX"),
                                 QDir(carpeta).filePath(QStringLiteral("back/%1.db").arg(g.tabla)), QStringLiteral("KEYVIOL.DB"),
                                 QStringLiteral("PROBLEM.DB"), &desc)
                      == 0
               && bien;
        TUExit(h);
    }
    return bien;
}

} // namespace

namespace bench {

void Mantenimiento()
{
    const QString origen = Base(20);
    const QStringList archivos = respaldo::ArchivosComunes(origen);
    Titulo(QStringLiteral("Mantenimiento de la base de 20 años: %1 archivos, %2 MB (mediana de %3)")
               .arg(archivos.size())
               .arg(respaldo::TamanioTotal(origen, archivos) / 1048576.0, 0, 'f', 1)
               .arg(kVeces));
    const QString datos = Nueva(QStringLiteral("mant-datos"));
    Limpia(datos);
    for (const QString &a : archivos)
        QFile::copy(QDir(origen).filePath(a), QDir(datos).filePath(a));
    const QString juego = Nueva(QStringLiteral("mant-juego")), cp = Nueva(QStringLiteral("mant-cp"));

    std::vector<double> copia, cpSolo, cpSync;
    bool bien = true;
    for (int i = 0; i < kVeces; ++i) {
        Limpia(juego);
        copia.push_back(Ms([&] { bien = respaldo::CopiarJuego(datos, archivos, juego).ok && bien; }));
        Limpia(cp);
        cpSolo.push_back(Ms([&] { bien = Proceso(QStringLiteral("cp"), QStringList{QStringLiteral("-r")} + Rutas(datos, archivos) + QStringList{cp}) && bien; }));
        Limpia(cp);
        cpSync.push_back(Ms([&] {
            bien = Proceso(QStringLiteral("cp"), QStringList{QStringLiteral("-r")} + Rutas(datos, archivos) + QStringList{cp}) && bien;
            bien = Proceso(QStringLiteral("sync"), Rutas(cp, archivos)) && bien;
        }));
    }
    Linea(QStringLiteral("copia de respaldo (verificada, en disco) / cp -r"), MedianaDe(copia), MedianaDe(cpSolo), QStringLiteral("ms"));
    Linea(QStringLiteral("copia de respaldo / cp -r y sync de las copias"), MedianaDe(copia), MedianaDe(cpSync), QStringLiteral("ms"));

    const QString destino = Nueva(QStringLiteral("mant-destino"));
    std::vector<double> restaurar, sinComprobar, cpRestaurar;
    for (int i = 0; i < kVeces; ++i) {
        Limpia(destino);
        for (const QString &a : archivos)
            QFile::copy(QDir(origen).filePath(a), QDir(destino).filePath(a));
        restaurar.push_back(Ms([&] { bien = respaldo::Restaurar(juego, destino).ok && bien; }));
        sinComprobar.push_back(Ms([&] {
            QString error;
            const QString preparacion = respaldo::PrepararCarpeta(destino, &error);
            bien = respaldo::CopiarAPreparacion(juego, preparacion).ok && respaldo::Reemplazar(preparacion, destino).ok && bien;
        }));
        cpRestaurar.push_back(Ms([&] {
            bien = Proceso(QStringLiteral("cp"), QStringList{QStringLiteral("-r")} + Rutas(juego, archivos) + QStringList{destino}) && bien;
        }));
    }
    Linea(QStringLiteral("recuperación (preparada, comprobada, reemplazo) / cp -r"), MedianaDe(restaurar), MedianaDe(cpRestaurar),
          QStringLiteral("ms"));
    Linea(QStringLiteral("recuperación sin abrir las tablas copiadas / cp -r"), MedianaDe(sinComprobar), MedianaDe(cpRestaurar),
          QStringLiteral("ms"));

    // The set as one archive, and a restore from it.
    QStringList tablas;
    for (const respaldo::Grupo &g : respaldo::GruposJuego())
        tablas << g.tabla + QStringLiteral(".DB");
    const QString carpetaZip = Nueva(QStringLiteral("mant-zip"));
    Limpia(carpetaZip);
    const QString zip = QDir(carpetaZip).filePath(QStringLiteral("ESCRDB-01-01-2030.zip")),
                  zipRef = QDir(carpetaZip).filePath(QStringLiteral("referencia.zip"));
    std::vector<double> empaquetar, zipCli, desdeZip, unzipCli;
    for (int i = 0; i < kVeces; ++i) {
        QFile::remove(zip);
        empaquetar.push_back(Ms([&] { bien = respaldo::EmpaquetarJuego(juego, zip).ok && bien; }));
        QFile::remove(zipRef);
        zipCli.push_back(Ms([&] {
            bien = Proceso(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-6"), zipRef}
                                                      + Rutas(juego, tablas))
                   && Proceso(QStringLiteral("sync"), {zipRef}) && bien;
        }));
        desdeZip.push_back(Ms([&] {
            QString preparacion;
            bien = respaldo::PrepararDesdeArchivo(zip, destino, &preparacion).ok && respaldo::Reemplazar(preparacion, destino).ok
                   && bien;
        }));
        unzipCli.push_back(Ms([&] {
            bien = Proceso(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), zipRef, QStringLiteral("-d"), destino})
                   && bien;
        }));
    }
    Nota(QStringLiteral("archivo: %1 MB; zip -6: %2 MB")
             .arg(QFileInfo(zip).size() / 1048576.0, 0, 'f', 1)
             .arg(QFileInfo(zipRef).size() / 1048576.0, 0, 'f', 1));
    Linea(QStringLiteral("archivo de la copia (verificado, en disco) / zip -6 y sync"), MedianaDe(empaquetar), MedianaDe(zipCli),
          QStringLiteral("ms"));
    Linea(QStringLiteral("recuperación desde el archivo (comprobada, reemplazo) / unzip -o"), MedianaDe(desdeZip), MedianaDe(unzipCli),
          QStringLiteral("ms"));

    std::vector<double> reparar;
    for (int i = 0; i < 3; ++i)
        reparar.push_back(Ms([&] { bien = RepararTodo(destino) && bien; }));
    Linea(QStringLiteral("reparación de las trece tablas (mediana de 3) / cp -r"), MedianaDe(reparar), MedianaDe(cpSolo),
          QStringLiteral("ms"));
    Nota(bien ? QStringLiteral("todas las operaciones terminaron bien") : QStringLiteral("ALGUNA OPERACIÓN FALLÓ"));
}

} // namespace bench
