// A program killed at any instant while it creates and deletes declarations leaves every
// month wholly declared (its declaration stored with the month's totals, every deed of the
// month stamped with it) or wholly undeclared (no declaration, no deed stamped).
//
// The child (this test program, filtered to CaidaDeclaracionHijo.*) goes round the months
// January to June 2011, declaring a month that is undeclared and deleting the declaration of a
// month that is declared. It dies by SIGKILL from outside after a random delay, or inside the
// file layer of tests/support/FallasVfs at a chosen call: two fixed points on either side of
// the commit point of its first operation, then random calls, from a printed seed
// (DDJJ_CAIDA_SEMILLA repeats a run). The engine's configuration folder is emptied before
// every start, as a crash may lose it.
#include "data/TDModulo.h"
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
const char *kEnvArmarEn = "DDJJ_CAIDA_DDJJ_ARMAR";
constexpr int kMeses = 6;     // January to June 2011
constexpr int kPorMes = 25;   // deeds of each month
constexpr int kRondas = 30;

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
    const int armarEn = qEnvironmentVariableIntValue(kEnvArmarEn);
    if (!regla.isEmpty())
        fallas::Instalar();
    FakeMessages msgs;
    TDModulo dm(dir, dir + QStringLiteral("/config"));
    dm.AbrirTablas();
    eng::Table *t = dm.TAnticipos;
    // With a rule, the child ends alive if the rule never acts; the parent notices.
    const int hasta = regla.isEmpty() ? 1000000 : armarEn + 30;
    for (int i = 0; i < hasta; ++i) {
        if (!regla.isEmpty() && i == armarEn)
            fallas::Armar(fallas::LeerRegla(regla));
        const int mes = 1 + i % kMeses;
        if (t->locate({QStringLiteral("Anio"), QStringLiteral("Anticipo")}, {2011, mes})) {
            dm.EliminarDeclaracion();
        } else {
            t->insert();
            t->field(QStringLiteral("Anio"))->setValue(2011);
            t->field(QStringLiteral("Anticipo"))->setValue(mes);
            dm.CrearDeclaracion();
        }
        ASSERT_TRUE(msgs.shown.empty());
    }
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

    const quint64 semilla = qEnvironmentVariableIsEmpty("DDJJ_CAIDA_SEMILLA")
                                ? quint64(QDateTime::currentMSecsSinceEpoch())
                                : qEnvironmentVariable("DDJJ_CAIDA_SEMILLA").toULongLong();
    std::cout << "declarations crash test: seed " << semilla << " (DDJJ_CAIDA_SEMILLA=" << semilla << " repeats it)"
              << std::endl;
    QRandomGenerator azar(semilla);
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
    int cambios = 0, declarados = 0;
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        const Fijo *fijo = ronda < int(std::size(fijos)) ? &fijos[ronda] : nullptr;
        QString regla, descripcion;
        int armarEn = 0;
        const int espera = 300 + int(azar.bounded(700));
        if (fijo) {
            regla = fallas::Texto(fijo->regla);
            descripcion = QString::fromLatin1(fijo->nombre);
        } else if (ronda % 4 != 0) {
            armarEn = int(azar.bounded(4));
            regla = fallas::Texto({fallas::Operacion::Cualquiera, fallas::Archivo::Cualquiera, int(azar.bounded(1, 150))});
            descripcion = QStringLiteral("operation %1, call %2").arg(armarEn).arg(regla);
        } else {
            descripcion = QStringLiteral("SIGKILL after %1 ms").arg(espera);
        }
        SCOPED_TRACE(QStringLiteral("round %1 (%2), seed %3").arg(ronda).arg(descripcion).arg(semilla).toStdString());

        Vaciar(carpeta.config());
        QProcess hijo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kEnvCarpeta), carpeta.path());
        env.insert(QLatin1String(kEnvRegla), regla);
        env.insert(QLatin1String(kEnvArmarEn), QString::number(armarEn));
        hijo.setProcessEnvironment(env);
        hijo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CaidaDeclaracionHijo.*"});
        ASSERT_TRUE(hijo.waitForStarted());
        if (regla.isEmpty()) {
            QThread::msleep(espera);
            hijo.kill();   // SIGKILL
        }
        if (!hijo.waitForFinished(60000)) {
            hijo.kill();
            hijo.waitForFinished();
            FAIL() << "the child neither died nor ended";
        }
        ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit)
            << "the child was not killed:\n" << hijo.readAllStandardOutput().toStdString();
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
        ASSERT_TRUE(msgs.shown.empty());
        dm.CerrarTablas();
        antes = ahora;
        if (HasFailure())
            break;
    }
    EXPECT_GT(cambios, 0) << "the child never got to commit: the test proved nothing";
    EXPECT_GT(declarados, 0);
}
