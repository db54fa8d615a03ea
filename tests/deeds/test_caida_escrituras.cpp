// The deed's multi-table steps, run through the data module by a child process that is killed
// at any instant (at a random file operation inside a chosen step, or by SIGKILL from outside):
// afterwards the deed is wholly as before the step or wholly as after it, with no row of a
// detail left without its deed or act, and every table one sound file again.
//
// The child (this test program filtered to CaidaEscrituraHijo.Pasos) takes one deed per round
// through its life: entered (unconfirmed), confirmed on opening, rows added and cancelled, rows
// added and saved with a changed header, an act deleted, the deed deleted, entered again and
// cancelled as a new deed. The parent reads each deed's shape: how many acts, parties, real
// estate, auctioneers and sellers it has, how many of each are confirmed, and its stamp number.
//
// For each of the data module's steps the parent first learns how many calls changing a file or
// taking a lock the step makes (tests/support/Caidas), then kills the child at fixed points
// spread over those calls and at random ones, DDJJ_CAIDA_POR_OPERACION kills per step (8 in
// `make test`, 150 in `make stress`), and one round in five kills a child taking deed after
// deed from outside after a random delay. DDJJ_CAIDA_SEMILLA repeats a run.
#include "data/TDModulo.h"
#include "tests/support/Caidas.h"
#include "tests/support/Carpeta.h"
#include "tests/support/FallasVfs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

const char *kEnvCarpeta = "DDJJ_CAIDA_ESCRITURAS";
const char *kEnvRonda = "DDJJ_CAIDA_RONDA";
const char *kEnvPaso = "DDJJ_CAIDA_PASO";
const char *kEnvRegla = "DDJJ_CAIDA_REGLA";

// The steps of a deed's life, and its shape after each. The shape: acts, parties, real estate,
// auctioneers, sellers as "rows/confirmed", then the stamp number.
enum Paso {
    Entrar,
    Confirmar,
    Agregar,
    Cancelar,
    AgregarOtraVez,
    Guardar,
    EliminarActo,
    EliminarEscritura,
    EntrarNueva,
    CancelarNueva,
    Fin
};
const char *const kForma[] = {
    "2/0 4/0 2/0 1/0 1/0 1",   // entered: nothing confirmed
    "2/2 4/4 2/2 1/1 1/1 1",   // confirmed when opened
    "3/2 5/4 3/2 1/1 2/1 1",   // an act with a party and real estate, and a seller, added
    "2/2 4/4 2/2 1/1 1/1 1",   // cancelled: the added rows gone
    "3/2 5/4 3/2 1/1 2/1 1",   // added again
    "3/3 5/5 3/3 1/1 2/2 2",   // saved, with the stamp number changed
    "2/2 3/3 2/2 1/1 2/2 2",   // the first act deleted with its two parties and real estate
    "",                        // the deed deleted with everything
    "2/0 4/0 2/0 1/0 1/0 1",   // entered again, a new deed in the editor
    "",                        // cancelled: the new deed removed with everything
};
// The steps that are the data module's transactions (the others are the test's own).
const Paso kPasosDelModulo[] = {Confirmar, Cancelar, Guardar, EliminarActo, EliminarEscritura, CancelarNueva};
const char *const kNombres[] = {"", "ConfirmarEscritura", "", "CancelarEscritura", "", "GuardarEscritura",
                                "EliminarActo", "EliminarEscritura", "", "CancelarEscritura (nueva)"};

int Numero(int ronda, int i) { return 100000 * (ronda + 1) + i; }

qint64 Primero(TDModulo &dm, const QString &sql)
{
    eng::Query q(dm.Sesion1);
    q.setDatabaseName(TDModulo::kAlias);
    q.setSql(sql);
    q.open();
    return q.fields().first()->asInteger();
}

void Poner(eng::Table *t, std::initializer_list<std::pair<const char *, QVariant>> valores)
{
    t->append();
    for (const auto &[campo, valor] : valores)
        t->field(QLatin1String(campo))->setValue(valor);
    t->post();
}

// An act with `partes` parties and one piece of real estate, all unconfirmed.
void Acto(TDModulo &dm, int partes)
{
    Poner(dm.TActos, {{"Id_tipo_acto", Primero(dm, "select min(Id_tipo_acto) from TTipos_Actos")}, {"Monto_acto", 10.0}});
    for (int p = 0; p < partes; ++p)
        Poner(dm.TPartesActo, {{"Id_persona", Primero(dm, "select min(Id_persona) from TPersonas")},
                               {"Id_Caracter", Primero(dm, "select min(Id_caracter) from TCaracterPartes")},
                               {"Porcentaje_exension", 0.0}});
    Poner(dm.TInmuebles, {{"Valor_Economico", 5.0}, {"Identificacion", "01-1"}, {"Domicilio_fiscal", "A"},
                          {"Localidad_fiscal", "B"}, {"Provincia_fiscal", "C"}});
}

void Vendedor(TDModulo &dm, const char *orden)
{
    Poner(dm.TVendedores,
          {{"Id_martillero_vendedor", Primero(dm, QStringLiteral("select %1(Id_martillero_vendedor) from "
                                                                 "TMartillerosVendedores").arg(orden))},
           {"Importe_sujeto_retencion", 1.0},
           {"Importe_retenido", 0.1}});
}

// One step of the deed's life on the data module; the deed is the current one of TEscrituras.
void Dar(TDModulo &dm, Paso paso, int numero)
{
    switch (paso) {
    case Entrar:
    case EntrarNueva: {
        eng::Transaction tx(*dm.Sesion1);
        Poner(dm.TEscrituras, {{"Numero_escritura", numero}, {"Fecha_escritura", QDate(2011, 3, 5)},
                               {"Numero_sellado", 1}, {"Monto_total_escritura", 100.0}, {"Importe_retenido", 1.0}});
        Acto(dm, 2);
        Acto(dm, 2);
        Poner(dm.TMartilleros, {{"Id_martillero_vendedor", Primero(dm, "select min(Id_martillero_vendedor) from "
                                                                       "TMartillerosVendedores")},
                                {"Importe_sujeto_retencion", 1.0},
                                {"Importe_retenido", 0.1}});
        Vendedor(dm, "min");
        tx.commit();
        break;
    }
    case Agregar:
    case AgregarOtraVez: {
        eng::Transaction tx(*dm.Sesion1);
        Acto(dm, 1);
        Vendedor(dm, "max");
        tx.commit();
        break;
    }
    case Confirmar:
        dm.ConfirmarEscritura();
        break;
    case Cancelar:
        dm.CancelarEscritura(false);
        break;
    case Guardar:
        dm.TEscrituras->edit();
        dm.TEscrituras->field(QStringLiteral("Numero_sellado"))->setValue(2);
        dm.GuardarEscritura();
        break;
    case EliminarActo:
        dm.TActos->first();
        dm.EliminarActo();
        break;
    case EliminarEscritura:
        dm.EliminarEscritura();
        break;
    case CancelarNueva:
        dm.CancelarEscritura(true);
        break;
    case Fin:
        break;
    }
}

QString Forma(TDModulo &dm, int numero)
{
    const QString deed =
        QStringLiteral("(select Id_escritura from TEscrituras where Numero_escritura = %1)").arg(numero);
    const QString actos = QStringLiteral("(select Id_acto from TActos where Id_escritura in %1)").arg(deed);
    if (Primero(dm, QStringLiteral("select count(*) from TEscrituras where Numero_escritura = %1").arg(numero)) == 0)
        return QString();
    QStringList partes;
    for (const auto &[tabla, filtro] : {std::pair{"TActos", QStringLiteral("Id_escritura in ") + deed},
                                        std::pair{"TPartes_Acto", QStringLiteral("Id_acto in ") + actos},
                                        std::pair{"TInmuebles", QStringLiteral("Id_acto in ") + actos},
                                        std::pair{"TMartilleros", QStringLiteral("Id_escritura in ") + deed},
                                        std::pair{"TVendedores", QStringLiteral("Id_escritura in ") + deed}})
        partes << QStringLiteral("%1/%2")
                      .arg(Primero(dm, QStringLiteral("select count(*) from %1 where %2").arg(tabla, filtro)))
                      .arg(Primero(dm, QStringLiteral("select count(*) from %1 where %2 and Marca = 'S'")
                                           .arg(tabla, filtro)));
    partes << QString::number(
        Primero(dm, QStringLiteral("select Numero_sellado from TEscrituras where Numero_escritura = %1").arg(numero)));
    return partes.join(QLatin1Char(' '));
}

// Rows whose deed or act is gone.
qint64 Huerfanas(TDModulo &dm)
{
    qint64 n = 0;
    for (const char *sql : {"select count(*) from TActos where Id_escritura not in (select Id_escritura from TEscrituras)",
                            "select count(*) from TPartes_Acto where Id_acto not in (select Id_acto from TActos)",
                            "select count(*) from TInmuebles where Id_acto not in (select Id_acto from TActos)",
                            "select count(*) from TMartilleros where Id_escritura not in (select Id_escritura from "
                            "TEscrituras)",
                            "select count(*) from TVendedores where Id_escritura not in (select Id_escritura from "
                            "TEscrituras)"})
        n += Primero(dm, QString::fromLatin1(sql));
    return n;
}

} // namespace

// Not a test of its own: the body the killed child runs. With a step, one deed is taken through
// its life and the rule is armed just before that step; without one, deed after deed until the
// parent kills it.
TEST(CaidaEscrituraHijo, Pasos)
{
    if (qEnvironmentVariableIsEmpty(kEnvCarpeta))
        GTEST_SKIP() << "only run as the child of the deeds crash test";
    const QString dir = qEnvironmentVariable(kEnvCarpeta);
    const int ronda = qEnvironmentVariableIntValue(kEnvRonda);
    const QString regla = qEnvironmentVariable(kEnvRegla);
    const int armarEn = qEnvironmentVariableIsEmpty(kEnvPaso) ? -1 : qEnvironmentVariableIntValue(kEnvPaso);
    if (!regla.isEmpty())
        fallas::Instalar();
    TDModulo dm(dir, QDir(dir).filePath(QStringLiteral("config")));
    dm.AbrirTablas();
    const int deeds = armarEn < 0 ? 99999 : 1;
    for (int i = 0; i < deeds; ++i)
        for (int paso = Entrar; paso < Fin; ++paso) {
            if (paso == armarEn)
                fallas::Armar(fallas::LeerRegla(regla));
            Dar(dm, Paso(paso), Numero(ronda, i));
            if (paso == armarEn) {
                // The rule asked for more calls than the step made: the deed stays after it.
                caidas::InformarLlamadas();
                return;
            }
        }
}

TEST(CaidaEscrituras, KilledInAStepLeavesTheDeedBeforeOrAfterIt)
{
    Carpeta carpeta;
    carpeta.copiarBaseEntregada();
    {
        TDModulo dm(carpeta.path(), carpeta.config());
        dm.AbrirTablas();
        Poner(dm.TEscribano, {{"Apellido_Nombre", "ESCRIBANO"}, {"Cuit", "20123456786"}});
        Poner(dm.TPersonas, {{"Razon_social", "PARTE"}, {"Cuit_Cuil", "20253334445"}});
        Poner(dm.TMartillerosVendedores, {{"Razon_social", "UNO"}, {"Cuit_cuil", "1"}});
        Poner(dm.TMartillerosVendedores, {{"Razon_social", "DOS"}, {"Cuit_cuil", "2"}});
        dm.CerrarTablas();
    }
    const int objetivo = caidas::PorOperacion(8);
    const quint64 semilla = caidas::Semilla("deeds crash test");
    QRandomGenerator azar(semilla);
    int antes = 0, despues = 0, ronda = 0;

    // One round: the child takes a new deed through its life, killed at call `llamada` of
    // step `paso`, or (paso < 0) from outside after `espera` ms. The round's result.
    auto correr = [&](int paso, int llamada, int espera) {
        const bool desdeAfuera = paso < 0;
        const QString regla = desdeAfuera ? QString()
                                          : fallas::Texto({fallas::Operacion::Cualquiera, fallas::Archivo::Cualquiera,
                                                           llamada});
        const std::string donde = QStringLiteral("round %1 (%2), seed %3")
                                      .arg(ronda)
                                      .arg(desdeAfuera ? QStringLiteral("SIGKILL after %1 ms").arg(espera)
                                                       : QStringLiteral("step %1, %2").arg(paso).arg(regla))
                                      .arg(semilla)
                                      .toStdString();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kEnvCarpeta, carpeta.path());
        env.insert(kEnvRonda, QString::number(ronda));
        if (!desdeAfuera) {
            env.insert(kEnvPaso, QString::number(paso));
            env.insert(kEnvRegla, regla);
        }
        const caidas::Hijo child =
            caidas::Correr(QStringLiteral("CaidaEscrituraHijo.Pasos"), env, desdeAfuera ? espera : -1);
        EXPECT_TRUE(child.termino) << "the child neither died nor ended: " << donde;
        TDModulo dm(carpeta.path(), carpeta.config());
        dm.AbrirTablas();
        EXPECT_EQ(Huerfanas(dm), 0) << donde;
        if (desdeAfuera) {
            // Every deed of the round stands at one of its shapes.
            eng::Query q(dm.Sesion1);
            q.setDatabaseName(TDModulo::kAlias);
            q.setSql(QStringLiteral("select Numero_escritura from TEscrituras where Numero_escritura between %1 and %2")
                         .arg(Numero(ronda, 0))
                         .arg(Numero(ronda, 99999)));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                const QString forma = Forma(dm, int(q.fields().first()->asInteger()));
                bool conocida = false;
                for (const char *f : kForma)
                    conocida = conocida || forma == QLatin1String(f);
                EXPECT_TRUE(conocida) << forma.toStdString() << ", deed " << q.fields().first()->asInteger() << ", "
                                      << donde;
            }
        } else {
            // Killed inside the step (or the step ended): the deed before it or after it.
            const QString forma = Forma(dm, Numero(ronda, 0));
            const QString previa = QLatin1String(kForma[paso - 1]), siguiente = QLatin1String(kForma[paso]);
            EXPECT_TRUE(forma == previa || forma == siguiente)
                << "shape " << forma.toStdString() << ", before " << previa.toStdString() << ", after "
                << siguiente.toStdString() << ", " << donde;
            if (child.muerto)
                ++(forma == previa ? antes : despues);
        }
        dm.CerrarTablas();
        // Every table is one file again.
        QStringList archivos = QDir(carpeta.base()).entryList(QDir::Files);
        EXPECT_EQ(archivos.size(), 13) << archivos.join(QLatin1Char(' ')).toStdString() << ", " << donde;
        ++ronda;
        return child;
    };

    int muertes = 0;
    for (const Paso paso : kPasosDelModulo) {
        // How many calls the step makes: a rule it never meets.
        const int llamadas = caidas::LeerLlamadas(correr(paso, 1000000, 0).salida);
        ASSERT_GT(llamadas, 0) << "step " << kNombres[paso];
        muertes += caidas::Matar(QLatin1String(kNombres[paso]), llamadas, objetivo, azar,
                                 [&](int llamada) { return correr(paso, llamada, 0).muerto; });
        if (HasFailure())
            return;
        // From outside, while deed after deed goes through its life.
        for (int i = 0; i < qMax(1, objetivo / 5); ++i)
            correr(-1, 0, 150 + int(azar.bounded(400)));
        if (HasFailure())
            return;
    }
    std::cout << "deeds crash test: " << muertes << " kills inside the steps; the deed stood as before the step " << antes
              << " times and as after it " << despues << " times" << std::endl;
    EXPECT_GT(antes, 0) << "no kill ever fell inside a step: the test proved nothing";
}
