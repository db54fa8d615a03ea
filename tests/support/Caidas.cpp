/*
 * Supports the kill tests: the parent picks a seed, reads from a child's output how many
 * file-changing calls an operation makes (the line InformarLlamadas prints, parsed by
 * LeerLlamadas), spreads kill points over them with Puntos and drives one child per point through
 * Matar, whose callback uses Correr. Each child is this same test program restarted under a gtest
 * filter, so parent and child share the marker text and the call count kept by FallasVfs.
 */
#include "tests/support/Caidas.h"
#include "tests/support/Barrido.h"
#include "tests/support/FallasVfs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

namespace caidas {

namespace {
// The line prefix shared by the child's print and the parent's parse; its trailing space separates
// the number.
const char *kMarca = "LLAMADAS_CONTADAS ";
}

quint64 Semilla(const char *prueba)
{
    // An unset or empty variable takes the clock in milliseconds, so each unseeded run differs;
    // toULongLong gives 0 for text that is not a number.
    const quint64 semilla = qEnvironmentVariableIsEmpty("DDJJ_CAIDA_SEMILLA")
                                ? quint64(QDateTime::currentMSecsSinceEpoch())
                                : qEnvironmentVariable("DDJJ_CAIDA_SEMILLA").toULongLong();
    std::cout << prueba << ": seed " << semilla << " (DDJJ_CAIDA_SEMILLA=" << semilla << " repeats it)" << std::endl;
    ::testing::Test::RecordProperty("semilla", std::to_string(semilla));
    return semilla;
}

int PorOperacion(int porDefecto)
{
    const int n = qEnvironmentVariableIntValue("DDJJ_CAIDA_POR_OPERACION");
    // Unset, non-numeric, zero or negative values fall back to the default.
    return n > 0 ? n : porDefecto;
}

std::vector<Punto> Puntos(int llamadas, int objetivo, QRandomGenerator &azar)
{
    std::vector<Punto> p;
    if (llamadas < 1)
        return p;
    // Half the target rounded up, capped at the call count: 134 calls and 150 asked give 75 fixed
    // points at 1 + i*134/75, that is 1, 2, 4, … 133, then 75 random calls in 1..134.
    const int fijos = qMin(llamadas, (objetivo + 1) / 2);
    for (int i = 0; i < fijos; ++i)
        p.push_back({1 + int(qint64(i) * llamadas / fijos), true});
    while (int(p.size()) < objetivo)
        p.push_back({1 + int(azar.bounded(llamadas)), false});
    return p;
}

Hijo Correr(const QString &filtro, const QProcessEnvironment &env, int matarTrasMs)
{
    Hijo h;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Merged channels put the child's error output into the same text LeerLlamadas searches.
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filtro});
    if (!p.waitForStarted())
        return h;
    if (matarTrasMs >= 0) {
        QThread::msleep(matarTrasMs);
        p.kill();   // SIGKILL
    }
    // A child gets two minutes; one still running is killed and reported with termino false.
    h.termino = p.waitForFinished(120000);
    if (!h.termino) {
        p.kill();
        p.waitForFinished();
    }
    // A SIGKILL sent from here and one the child's own rule sends both end as CrashExit.
    h.muerto = h.termino && p.exitStatus() == QProcess::CrashExit;
    h.salida = p.readAll();
    return h;
}

void InformarLlamadas() { std::cout << kMarca << fallas::Contadas() << std::endl; }

int LeerLlamadas(const QByteArray &salida)
{
    const int i = salida.indexOf(kMarca);
    if (i < 0)
        return 0;
    // Reads to the end of that line: "LLAMADAS_CONTADAS 134\n…" gives 134.
    return salida.mid(i + int(qstrlen(kMarca))).split('\n').first().trimmed().toInt();
}

int Matar(const QString &operacion, int llamadas, int objetivo, QRandomGenerator &azar,
          const std::function<bool(int)> &matar)
{
    int fijas = 0, alAzar = 0;
    auto una = [&](const Punto &p) {
        // Only a round whose child was actually killed is counted; HasFailure stops the sweep at
        // the first failed check.
        if (matar(p.llamada))
            ++(p.fijo ? fijas : alAzar);
        return !::testing::Test::HasFailure();
    };
    bool sigue = true;
    for (const Punto &p : Puntos(llamadas, objetivo, azar))
        if (!(sigue = una(p)))
            break;
    // Points the child did not reach are made up at random calls, at most objetivo extra rounds,
    // so runs that end early cannot loop forever.
    for (int extra = 0; sigue && fijas + alAzar < objetivo && extra < objetivo; ++extra)
        sigue = una({1 + int(azar.bounded(llamadas)), false});
    const QString nombre = QStringLiteral("%1 (%2 calls)").arg(operacion).arg(llamadas);
    std::cout << "[caidas] " << nombre.toStdString() << ": " << fijas + alAzar << " kills (" << fijas
              << " at fixed points, " << alAzar << " at random calls), "
              << (::testing::Test::HasFailure() ? "FAILED" : "all passed") << std::endl;
    ::testing::Test::RecordProperty(barrido::Propiedad(QStringLiteral("muertes ") + operacion), fijas + alAzar);
    return fijas + alAzar;
}

} // namespace caidas
