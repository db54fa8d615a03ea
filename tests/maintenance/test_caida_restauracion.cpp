// A restore killed at any point leaves either the former database or, once the staged files
// were complete and checked, the restored one, never a mix: the program completes an
// interrupted replacement before it looks at the tables.
#include "tests/maintenance/Mantenimiento.h"
#include "data/Respaldo.h"
#include "tests/support/FallasVfs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
const char *kEnvBase = "DDJJ_RESTAURAR_BASE";
const char *kEnvJuego = "DDJJ_RESTAURAR_JUEGO";
const char *kEnvRegla = "DDJJ_RESTAURAR_REGLA";
const char *kEnvContiene = "DDJJ_RESTAURAR_CONTIENE";   // the files the rule acts on
} // namespace

// Not a test of its own: the body the killed child runs (a restore without windows).
TEST(RestauracionHijo, Restaurar)
{
    if (qEnvironmentVariableIsEmpty(kEnvBase))
        GTEST_SKIP() << "only run as the child of the kill test";
    fallas::Instalar();
    fallas::Regla regla = fallas::LeerRegla(qEnvironmentVariable(kEnvRegla));
    regla.contiene = qEnvironmentVariable(kEnvContiene);
    fallas::Armar(regla);
    const respaldo::Resultado r = respaldo::Restaurar(qEnvironmentVariable(kEnvJuego), qEnvironmentVariable(kEnvBase));
    ASSERT_TRUE(r.ok) << r.motivo.toStdString();
}

TEST_F(Mantenimiento, ARestoreKilledAnywhereLeavesTheFormerOrTheRestoredDatabase)
{
    // The set holds a database that differs from the data folder in every table it can.
    const QString juego = HacerCopia();
    msgs.shown.clear();
    Detener();
    for (const respaldo::Grupo &g : respaldo::GruposJuego()) {
        if (g.tabla == "TEscribano")
            continue;
        QProcess p;
        p.start("sqlite3", {QDir(carpeta.base()).filePath(g.tabla + ".DB"),
                            QStringLiteral("DELETE FROM \"%1\" WHERE rowid = (SELECT max(rowid) FROM \"%1\");").arg(g.tabla)});
        p.waitForFinished();
    }
    const QMap<QString, QStringList> anterior = Filas(carpeta.base()), restaurada = Filas(juego);
    ASSERT_NE(anterior, restaurada);
    const QString copiaAnterior = carpeta.path() + "/anterior";
    Carpeta::copiarCarpeta(carpeta.base(), copiaAnterior);

    using fallas::Archivo;
    using fallas::Operacion;
    auto regla = [](Operacion op, Archivo a, int n, const char *contiene) {
        return QStringList{fallas::Texto({op, a, n}), QString::fromLatin1(contiene)};
    };
    struct Ronda {
        const char *nombre;
        QStringList regla;   // the rule and the files it acts on
        bool restaurada;
    };
    const Ronda rondas[] = {
        {"checking the staged tables", regla(Operacion::Bloquear, Archivo::Tabla, 1, "Restauracion"), false},
        {"checking the last staged table", regla(Operacion::Bloquear, Archivo::Tabla, 13, "Restauracion"), false},
        {"before the first table is replaced", regla(Operacion::Borrar, Archivo::Diario, 1, "/Base/T"), true},
        {"half the tables replaced", regla(Operacion::Borrar, Archivo::Diario, 7, "/Base/T"), true},
        {"before the last table is replaced", regla(Operacion::Borrar, Archivo::Diario, 13, "/Base/T"), true},
    };
    for (const Ronda &r : rondas) {
        SCOPED_TRACE(r.nombre);
        QDir(carpeta.base()).removeRecursively();
        Carpeta::copiarCarpeta(copiaAnterior, carpeta.base());
        QProcess hijo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kEnvBase, carpeta.base());
        env.insert(kEnvJuego, juego);
        env.insert(kEnvRegla, r.regla[0]);
        env.insert(kEnvContiene, r.regla[1]);
        hijo.setProcessEnvironment(env);
        hijo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RestauracionHijo.Restaurar"});
        ASSERT_TRUE(hijo.waitForFinished(60000));
        ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit) << "the kill point was reached\n"
                                                          << hijo.readAllStandardOutput().toStdString();
        // The program starts: an interrupted replacement is completed before the tables open.
        Iniciar();
        ComprobarCajas(msgs, {});
        EXPECT_TRUE(principal().MEscrituras->isEnabled());
        const QMap<QString, QStringList> filas = Filas(carpeta.base());
        EXPECT_TRUE(filas == (r.restaurada ? restaurada : anterior))
            << (filas == anterior ? "the former database" : filas == restaurada ? "the restored database" : "a mix");
        EXPECT_FALSE(respaldo::HayPendiente(carpeta.base()));
        Detener();
    }
    Iniciar();
}
