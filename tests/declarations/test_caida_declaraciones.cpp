// A program killed at any instant while it creates and deletes declarations leaves every
// month wholly declared (its declaration stored with the month's totals, every deed of the
// month stamped with it) or wholly undeclared (no declaration, no deed stamped).
//
// The child (this test program, filtered to CaidaDeclaracionHijo.*) either creates or deletes
// the declaration of one month (first undoing or doing it, unwatched, when the month is not in
// the state the operation needs), or goes round the months January to June 2011 declaring and
// undeclaring them until it is killed from outside after a random delay. Inside the file layer
// of tests/support/FallasVfs it dies at a chosen call: two fixed points on either side of the
// commit point of the first operation; then, for each operation, at fixed points spread over
// the calls it makes and at random calls (tests/support/Caidas), DDJJ_CAIDA_POR_OPERACION kills
// each (12 in `make test`, 150 in `make stress`), from a printed seed (DDJJ_CAIDA_SEMILLA
// repeats a run). The engine's configuration folder is emptied before every start, as a crash
// may lose it.
#include "data/TDModulo.h"
#include "tests/support/Caidas.h"
#include "tests/support/Carpeta.h"
#include "tests/support/FakeMessages.h"
#include "tests/support/FallasVfs.h"
#include "tests/support/Lectura.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace {

const char *kEnvCarpeta = "DDJJ_CAIDA_DDJJ_CARPETA";
const char *kEnvRegla = "DDJJ_CAIDA_DDJJ_REGLA";
const char *kEnvOperacion = "DDJJ_CAIDA_DDJJ_OPERACION";   // "crear" or "eliminar"
const char *kEnvMes = "DDJJ_CAIDA_DDJJ_MES";
constexpr int kMeses = 6;     // January to June 2011
constexpr int kPorMes = 25;   // deeds of each month

// The amounts of deed i, in cents.
qint64 Monto(int i) { return 100001 + 37 * i; }
qint64 Retenido(int i) { return 1001 + 3 * i; }

// The state of one month as stored.
struct Mes {
    bool declarado = false;
    QString totales;                 // the stored totals, as text
    std::map<QString, int> sellos;   // deeds of the month by stamp ("2011/3" or "")
};

void Vaciar(const QString &carpeta)
{
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta);
}

std::map<int, Mes> Leer(TDModulo &dm)
{
    std::map<int, Mes> meses;
    for (const QVariant &fila :
         Columna(dm.Sesion1, QStringLiteral("select anticipo || '|' || printf('%.2f %.2f %.2f %.2f %.2f %.2f', "
                                            "total_escrituras, total_retenido, total_sujeto_martilleros, "
                                            "total_ret_martilleros, total_sujeto_vendedores, total_ret_vendedores) "
                                            "from TAnticipos where anio = 2011"))) {
        const QStringList partes = fila.toString().split(u'|');
        meses[partes[0].toInt()].declarado = true;
        meses[partes[0].toInt()].totales = partes[1];
    }
    for (const QVariant &fila : Columna(dm.Sesion1, QStringLiteral("select substr(fecha_escri_str, 4, 2) || '|' || "
                                                                   "ifnull(anio || '/' || anticipo, '') from TEscrituras")))
    {
        const QStringList partes = fila.toString().split(u'|');
        ++meses[partes[0].toInt()].sellos[partes[1]];
    }
    return meses;
}

} // namespace

// Not a test of its own: the body the killed child runs.
TEST(CaidaDeclaracionHijo, DeclararYEliminar)
{
    if (qEnvironmentVariableIsEmpty(kEnvCarpeta))
        GTEST_SKIP() << "only run as the child of the crash test";
    const QString dir = qEnvironmentVariable(kEnvCarpeta);
    const QString regla = qEnvironmentVariable(kEnvRegla);
    const QString operacion = qEnvironmentVariable(kEnvOperacion);
    const int mesElegido = qEnvironmentVariableIntValue(kEnvMes);
    if (!regla.isEmpty())
        fallas::Instalar();
    FakeMessages msgs;
    TDModulo dm(dir, dir + QStringLiteral("/config"));
    dm.AbrirTablas();
    eng::Table *t = dm.TAnticipos;
    // Declares an undeclared month, undeclares a declared one.
    auto alternar = [&](int mes) {
        if (t->locate({QStringLiteral("Anio"), QStringLiteral("Anticipo")}, {2011, mes})) {
            dm.EliminarDeclaracion();
        } else {
            t->insert();
            t->field(QStringLiteral("Anio"))->setValue(2011);
            t->field(QStringLiteral("Anticipo"))->setValue(mes);
            dm.CrearDeclaracion();
        }
        ASSERT_TRUE(msgs.shown.empty());
    };
    if (regla.isEmpty()) {
        for (int i = 0;; ++i)
            alternar(1 + i % kMeses);
    }
    const bool declarado = t->locate({QStringLiteral("Anio"), QStringLiteral("Anticipo")}, {2011, mesElegido});
    if (declarado != (operacion == QLatin1String("eliminar")))
        alternar(mesElegido);
    fallas::Armar(fallas::LeerRegla(regla));
    alternar(mesElegido);
    // The rule asked for more calls than the operation made.
    caidas::InformarLlamadas();
}

TEST(CaidaDeclaracion, MatarAlDeclararDejaTodoONada)
{
    Carpeta carpeta;
    carpeta.copiarBaseEntregada();
    std::map<int, QString> esperado;   // month -> its totals when declared
    {
        FakeMessages msgs;
        TDModulo dm(carpeta.path(), carpeta.config());
        dm.AbrirTablas();
        dm.TEscribano->append();
        dm.TEscribano->field(QStringLiteral("Apellido_Nombre"))->setValue(QStringLiteral("ESCRIBANO"));
        dm.TEscribano->post();
        dm.TMartillerosVendedores->append();
        dm.TMartillerosVendedores->field(QStringLiteral("Razon_social"))->setValue(QStringLiteral("MARTILLERO"));
        dm.TMartillerosVendedores->post();
        const qint64 martillero = dm.TMartillerosVendedores->field(QStringLiteral("Id_martillero_vendedor"))->asInteger();
        eng::Transaction tx(*dm.Sesion1);
        for (int mes = 1; mes <= kMeses; ++mes) {
            qint64 suma[3] = {};
            for (int k = 0; k < kPorMes; ++k) {
                const int i = mes * 100 + k;
                eng::Table *d = dm.TEscrituras;
                d->append();
                d->field(QStringLiteral("Numero_escritura"))->setValue(i);
                d->field(QStringLiteral("Fecha_escritura"))->setValue(QDate(2011, mes, 1 + k));
                d->field(QStringLiteral("Monto_total_escritura"))->setValue(Monto(i) / 100.0);
                d->field(QStringLiteral("Importe_retenido"))->setValue(Retenido(i) / 100.0);
                d->post();
                dm.TMartilleros->append();
                dm.TMartilleros->field(QStringLiteral("Id_martillero_vendedor"))->setValue(martillero);
                dm.TMartilleros->field(QStringLiteral("Importe_sujeto_retencion"))->setValue(Retenido(i) / 10.0);
                dm.TMartilleros->field(QStringLiteral("Importe_retenido"))->setValue(Retenido(i) / 100.0);
                dm.TMartilleros->post();
                suma[0] += Monto(i);
                suma[1] += Retenido(i);
                suma[2] += Retenido(i) * 10;
            }
            esperado[mes] = QStringLiteral("%1 %2 %3 %2 0.00 0.00")
                                .arg(suma[0] / 100.0, 0, 'f', 2)
                                .arg(suma[1] / 100.0, 0, 'f', 2)
                                .arg(suma[2] / 100.0, 0, 'f', 2);
        }
        tx.commit();
        dm.CerrarTablas();
    }

    const quint64 semilla = caidas::Semilla("declarations crash test");
    QRandomGenerator azar(semilla);
    const int objetivo = caidas::PorOperacion(12);
    // Around the commit point of the first operation (January): before the super-journal is
    // deleted it is undone; once it is deleted (a journal still there) it is done.
    struct Fijo {
        const char *nombre;
        fallas::Regla regla;
        bool hecha;
    };
    const Fijo fijos[] = {
        {"every table written, super-journal still there",
         {fallas::Operacion::Borrar, fallas::Archivo::SuperDiario, 1}, false},
        {"super-journal deleted, journals still there", {fallas::Operacion::Borrar, fallas::Archivo::Diario, 1}, true},
    };

    std::map<int, Mes> antes;
    for (int mes = 1; mes <= kMeses; ++mes)
        antes[mes].sellos[QString()] = kPorMes;
    int cambios = 0, declarados = 0, ronda = 0;
    // One round: the child runs `operacion` on `mes` and dies at its rule, or (no rule) goes
    // round the months until it is killed from outside after `espera` ms.
    auto correr = [&](const QString &regla, const QString &operacion, int mes, int espera, const Fijo *fijo) {
        SCOPED_TRACE(QStringLiteral("round %1 (%2 %3, %4), seed %5")
                         .arg(ronda++)
                         .arg(operacion, QString::number(mes),
                              regla.isEmpty() ? QStringLiteral("SIGKILL after %1 ms").arg(espera) : regla)
                         .arg(semilla)
                         .toStdString());
        Vaciar(carpeta.config());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kEnvCarpeta), carpeta.path());
        env.insert(QLatin1String(kEnvRegla), regla);
        env.insert(QLatin1String(kEnvOperacion), operacion);
        env.insert(QLatin1String(kEnvMes), QString::number(mes));
        const caidas::Hijo hijo =
            caidas::Correr(QStringLiteral("CaidaDeclaracionHijo.*"), env, regla.isEmpty() ? espera : -1);
        EXPECT_TRUE(hijo.termino) << "the child neither died nor ended";
        EXPECT_TRUE(hijo.muerto || caidas::LeerLlamadas(hijo.salida) > 0) << hijo.salida.toStdString();
        Vaciar(carpeta.config());

        // A second program opens what the killed one left behind.
        FakeMessages msgs;
        TDModulo dm(carpeta.path(), carpeta.config());
        dm.AbrirTablas();
        std::map<int, Mes> ahora = Leer(dm);
        EXPECT_EQ(ahora.size(), std::size_t(kMeses)) << "no declaration of another month, no deed elsewhere";
        for (int mes = 1; mes <= kMeses; ++mes) {
            const Mes &m = ahora[mes];
            const QString sello = m.declarado ? QStringLiteral("2011/%1").arg(mes) : QString();
            EXPECT_EQ(m.sellos, (std::map<QString, int>{{sello, kPorMes}}))
                << "month " << mes << (m.declarado ? " declared: every deed stamped with it" : " undeclared: no deed stamped");
            if (m.declarado) {
                EXPECT_EQ(m.totales, esperado[mes]) << "month " << mes;
                ++declarados;
            }
            if (m.declarado != antes[mes].declarado)
                ++cambios;
        }
        if (fijo) {
            EXPECT_EQ(ahora[1].declarado != antes[1].declarado, fijo->hecha) << "the first operation, January";
        }
        for (const char *archivo : {"TAnticipos.DB", "TEscrituras.DB"}) {
            const QString esquema = dm.Sesion1->attach(dm.Sesion1->aliasPath(TDModulo::kAlias), QLatin1String(archivo));
            EXPECT_EQ(Columna(dm.Sesion1, QStringLiteral("PRAGMA %1.integrity_check").arg(esquema)), QVariantList({"ok"}))
                << archivo;
        }
        EXPECT_TRUE(msgs.shown.empty());
        dm.CerrarTablas();
        antes = ahora;
        return hijo;
    };

    for (const Fijo &f : fijos) {
        correr(fallas::Texto(f.regla), antes[1].declarado ? QStringLiteral("eliminar") : QStringLiteral("crear"), 1, 0,
               &f);
        if (HasFailure())
            return;
    }
    for (const QString &operacion : {QStringLiteral("crear"), QStringLiteral("eliminar")}) {
        const int llamadas =
            caidas::LeerLlamadas(correr(fallas::Texto({fallas::Operacion::Cualquiera, fallas::Archivo::Cualquiera,
                                                       1000000}),
                                        operacion, 1 + ronda % kMeses, 0, nullptr)
                                     .salida);
        ASSERT_GT(llamadas, 0) << operacion.toStdString();
        caidas::Matar(operacion == QLatin1String("crear") ? QStringLiteral("CrearDeclaracion")
                                                          : QStringLiteral("EliminarDeclaracion"),
                      llamadas, objetivo, azar, [&](int llamada) {
                          const QString regla =
                              fallas::Texto({fallas::Operacion::Cualquiera, fallas::Archivo::Cualquiera, llamada});
                          return correr(regla, operacion, 1 + ronda % kMeses, 0, nullptr).muerto;
                      });
        if (HasFailure())
            return;
        for (int i = 0; i < qMax(1, objetivo / 5); ++i)
            correr(QString(), QString(), 0, 300 + int(azar.bounded(700)), nullptr);
        if (HasFailure())
            return;
    }
    EXPECT_GT(cambios, 0) << "the child never got to commit: the test proved nothing";
    EXPECT_GT(declarados, 0);
}
