#pragma once
// What the kill tests share: a child (this test program, filtered to its child's body) runs one
// operation with a FallasVfs rule that kills it at the Nth call changing a file or taking a
// lock; the parent first learns how many such calls the operation makes (a child whose rule
// never acts prints its count), then kills it at fixed points spread evenly over those calls
// (every Nth call) and at random calls from a printed seed.
//
// DDJJ_CAIDA_SEMILLA repeats a run; DDJJ_CAIDA_POR_OPERACION sets the kills per operation
// (`make stress` asks for 150).
#include <QByteArray>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>

#include <functional>
#include <vector>

namespace caidas {

// The seed of this run (DDJJ_CAIDA_SEMILLA, or the clock), printed with the test's name.
quint64 Semilla(const char *prueba);
// Kills asked for each operation: DDJJ_CAIDA_POR_OPERACION, or `porDefecto`.
int PorOperacion(int porDefecto);

// One kill: at which call, and whether it is a fixed point or a random one.
struct Punto {
    int llamada;
    bool fijo;
};
// `objetivo` points over an operation of `llamadas` calls: half of them (all the calls, when
// there are fewer) at fixed points every llamadas/k calls, the rest at random calls.
std::vector<Punto> Puntos(int llamadas, int objetivo, QRandomGenerator &azar);

struct Hijo {
    bool muerto = false;   // killed (SIGKILL), not ended
    bool termino = false;  // ended or died within the time allowed
    QByteArray salida;
};
// Runs this test program filtered to `filtro` with `env`; with `matarTrasMs` >= 0 it is killed
// from outside after that many milliseconds.
Hijo Correr(const QString &filtro, const QProcessEnvironment &env, int matarTrasMs = -1);

// In the child, after the operation ended with its rule not met: prints how many calls the
// rule counted. In the parent: that count from the child's output (0 when absent).
void InformarLlamadas();
int LeerLlamadas(const QByteArray &salida);

// Kills an operation of `llamadas` calls at the points of Puntos; a point a run did not reach
// (the calls vary a little from run to run) is made up at a random call. `matar` runs one round
// killed at the call given and says whether the child was killed. Stops at the test's first
// failure; prints and records the figures ("GuardarEscritura (134 calls): 150 kills (67 at
// fixed points, 83 at random calls)") and returns the kills.
int Matar(const QString &operacion, int llamadas, int objetivo, QRandomGenerator &azar,
          const std::function<bool(int)> &matar);

} // namespace caidas
