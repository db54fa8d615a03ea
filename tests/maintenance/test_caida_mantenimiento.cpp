// A restore and a rebuild killed at any instant: a child (this test program, filtered to
// CaidaMantenimientoHijo.Operar) restores the backup set or rebuilds TPersonas and dies at a
// call changing a file or taking a lock (tests/support/Caidas: fixed points spread over the
// calls the operation makes, then random ones; DDJJ_CAIDA_POR_OPERACION kills each, 10 in
// `make test`, 150 in `make stress`), or from outside after a random delay within the time the
// operation takes. The program then starts on what is left (an interrupted replacement
// completed, the tables opened): every table file is sound, the folder holds the thirteen table
// files and nothing else, and all rows are the former ones or the new ones, never a mix.
#include "data/Respaldo.h"
#include "tests/maintenance/Operaciones.h"
#include "tests/support/Barrido.h"
#include "tests/support/Caidas.h"

#include <QDir>
#include <QElapsedTimer>

#include <iostream>

namespace {
const char *kEnvBase = "DDJJ_CAIDA_MANT_BASE";
const char *kEnvJuego = "DDJJ_CAIDA_MANT_JUEGO";
const char *kEnvOperacion = "DDJJ_CAIDA_MANT_OPERACION";   // "restaurar" or "reconstruir"
const char *kEnvRegla = "DDJJ_CAIDA_MANT_REGLA";
const QString kTabla = QStringLiteral("TPersonas");

class CaidaMantenimiento : public BaseConRespaldo {};
} // namespace

// Not a test of its own: the body the killed child runs (the operation without windows, the
// tables released as the windows release them).
TEST(CaidaMantenimientoHijo, Operar)
{
    if (qEnvironmentVariableIsEmpty(kEnvBase))
        GTEST_SKIP() << "only run as the child of the maintenance kill test";
    const QString base = qEnvironmentVariable(kEnvBase);
    const QString regla = qEnvironmentVariable(kEnvRegla);
    fallas::Instalar();
    if (!regla.isEmpty())
        fallas::Armar(fallas::LeerRegla(regla));
    if (qEnvironmentVariable(kEnvOperacion) == QLatin1String("restaurar")) {
        const respaldo::Resultado r = respaldo::Restaurar(qEnvironmentVariable(kEnvJuego), base);
        ASSERT_TRUE(r.ok) << r.motivo.toStdString();
    } else {
        const QString error = ReconstruirTabla(base, kTabla);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    caidas::InformarLlamadas();
}

TEST_F(CaidaMantenimiento, KilledAnywhereARestoreOrARebuildLeavesTheFormerOrTheNewTables)
{
    const quint64 semilla = caidas::Semilla("maintenance crash test");
    QRandomGenerator azar(semilla);
    const int objetivo = caidas::PorOperacion(10);

    struct Caso {
        const char *operacion;
        const char *nombre;
    };
    for (const Caso c : {Caso{"restaurar", "Restaurar"}, Caso{"reconstruir", "ReconstruirTabla"}}) {
        const bool restaurar = QLatin1String(c.operacion) == QLatin1String("restaurar");
        // The rows before and after the operation, run by this program.
        Reiniciar();
        const QStringList antes = barrido::Volcado(carpeta.base());
        const QString error = restaurar ? RestaurarComoVentana(*dm, juego, carpeta.base())
                                        : ReconstruirComoVentana(*dm, carpeta.base(), kTabla);
        ASSERT_EQ(error.toStdString(), "");
        Reabrir(*dm);
        const QStringList despues = barrido::Volcado(carpeta.base());
        if (restaurar) {
            ASSERT_NE(antes, despues);
        }

        int ronda = 0;
        auto correr = [&](int llamada, int espera) {
            SCOPED_TRACE(QStringLiteral("%1, round %2 (%3), seed %4")
                             .arg(QLatin1String(c.nombre))
                             .arg(ronda++)
                             .arg(llamada > 0 ? QStringLiteral("call %1").arg(llamada)
                                              : QStringLiteral("SIGKILL after %1 ms").arg(espera))
                             .arg(semilla)
                             .toStdString());
            Reponer();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kEnvBase, carpeta.base());
            env.insert(kEnvJuego, juego);
            env.insert(kEnvOperacion, QLatin1String(c.operacion));
            if (llamada > 0)
                env.insert(kEnvRegla, fallas::Texto({fallas::Operacion::Cualquiera, fallas::Archivo::Cualquiera, llamada}));
            const caidas::Hijo hijo =
                caidas::Correr(QStringLiteral("CaidaMantenimientoHijo.Operar"), env, llamada > 0 ? -1 : espera);
            EXPECT_TRUE(hijo.termino);
            EXPECT_TRUE(hijo.muerto || hijo.salida.contains("[  PASSED  ] 1 test")) << hijo.salida.toStdString();
            // The program starts on what the child left.
            dm = std::make_unique<TDModulo>(carpeta.path(), carpeta.config());
            Reabrir(*dm);
            EXPECT_TRUE(msgs.shown.empty());
            msgs.shown.clear();
            dm->CerrarTablas();
            const QStringList ahora = barrido::Volcado(carpeta.base());
            EXPECT_TRUE(ahora == antes || ahora == despues) << "a mix of the former and the new tables";
            EXPECT_EQ(barrido::Daniadas(carpeta.base()), QStringList());
            EXPECT_EQ(barrido::Sobrantes(carpeta.base()), QStringList()) << "every table one file";
            EXPECT_EQ(QDir(carpeta.base()).entryList(QDir::Files).size(), 13);
            EXPECT_FALSE(respaldo::HayPendiente(carpeta.base()));
            dm.reset();
            return hijo;
        };

        QElapsedTimer reloj;
        reloj.start();
        const int llamadas = caidas::LeerLlamadas(correr(1000000, 0).salida);
        const int duracion = int(reloj.elapsed());
        ASSERT_GT(llamadas, 0) << c.nombre;
        caidas::Matar(QLatin1String(c.nombre), llamadas, objetivo, azar,
                      [&](int llamada) { return correr(llamada, 0).muerto; });
        if (HasFailure())
            return;
        // From outside, at any instant of the child's life (its start included).
        int afuera = 0;
        for (int i = 0; i < qMax(1, objetivo / 5); ++i)
            afuera += correr(0, int(azar.bounded(qMax(1, duracion)))).muerto ? 1 : 0;
        std::cout << "[caidas] " << c.nombre << ": " << afuera << " more killed from outside" << std::endl;
        if (HasFailure())
            return;
    }
}
