// A program killed (SIGKILL) at any instant while it creates and deletes declarations leaves
// every month wholly declared (its declaration stored with the month's totals and every deed
// of the month stamped with it) or wholly undeclared (no declaration, no deed stamped).
#include "data/TDModulo.h"
#include "tests/support/Carpeta.h"
#include "tests/support/FakeMessages.h"
#include "tests/support/Lectura.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

const char *kEnvCarpeta = "DDJJ_CAIDA_DDJJ_CARPETA";
constexpr int kMeses = 6;          // January to June 2011
constexpr int kPorMes = 25;        // deeds of each month

// The amounts of deed i, in cents, and of its auctioneer.
qint64 Monto(int i) { return 100001 + 37 * i; }
qint64 Retenido(int i) { return 1001 + 3 * i; }

// The state of one month as stored.
struct Mes {
    bool declarado = false;
    QString totales;                 // the stored totals, as text
    std::multiset<QString> sellos;   // the stamps of the month's deeds ("2011/3" or "")
};

} // namespace

// Not a test of its own: the body the killed child runs.
TEST(CaidaDeclaracionHijo, DeclararYEliminar)
{
    if (qEnvironmentVariableIsEmpty(kEnvCarpeta))
        GTEST_SKIP() << "only run as the child of the crash test";
    const QString dir = qEnvironmentVariable(kEnvCarpeta);
    FakeMessages msgs;
    TDModulo dm(dir, dir + QStringLiteral("/config"));
    dm.AbrirTablas();
    eng::Table *t = dm.TAnticipos;
    for (int i = 0;; ++i) {
        const int mes = 1 + QRandomGenerator::global()->bounded(kMeses);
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
        eng::Table *e = dm.TEscribano;
        e->append();
        e->field(QStringLiteral("Apellido_Nombre"))->setValue(QStringLiteral("ESCRIBANO"));
        e->post();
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
            esperado[mes] = QStringLiteral("%1 %2 %3 %4 0.00 0.00")
                                .arg(suma[0] / 100.0, 0, 'f', 2)
                                .arg(suma[1] / 100.0, 0, 'f', 2)
                                .arg(suma[2] / 100.0, 0, 'f', 2)
                                .arg(suma[1] / 100.0, 0, 'f', 2);
        }
        tx.commit();
        dm.CerrarTablas();
    }

    std::map<int, Mes> antes;
    int cambios = 0, declarados = 0;
    for (int ronda = 0; ronda < 16; ++ronda) {
        SCOPED_TRACE(ronda);
        QProcess hijo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kEnvCarpeta), carpeta.path());
        hijo.setProcessEnvironment(env);
        hijo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CaidaDeclaracionHijo.*"});
        ASSERT_TRUE(hijo.waitForStarted());
        QThread::msleep(300 + QRandomGenerator::global()->bounded(700));
        hijo.kill();   // SIGKILL
        hijo.waitForFinished();
        ASSERT_NE(hijo.exitStatus(), QProcess::NormalExit) << "the child stopped by itself:\n"
                                                            << hijo.readAllStandardOutput().toStdString();

        // A second program opens what the killed one left behind.
        FakeMessages msgs;
        TDModulo dm(carpeta.path(), carpeta.config());
        dm.AbrirTablas();
        std::map<int, Mes> ahora;
        for (const QVariant &fila :
             Columna(dm.Sesion1, QStringLiteral("select anticipo || '|' || printf('%.2f %.2f %.2f %.2f %.2f %.2f', "
                                        "total_escrituras, total_retenido, total_sujeto_martilleros, "
                                        "total_ret_martilleros, total_sujeto_vendedores, total_ret_vendedores) "
                                        "from TAnticipos where anio = 2011"))) {
            const QStringList partes = fila.toString().split(u'|');
            ahora[partes[0].toInt()].declarado = true;
            ahora[partes[0].toInt()].totales = partes[1];
        }
        for (const QVariant &fila :
             Columna(dm.Sesion1, QStringLiteral("select substr(fecha_escri_str, 4, 2) || '|' || ifnull(anio || '/' || "
                                        "anticipo, '') from TEscrituras"))) {
            const QStringList partes = fila.toString().split(u'|');
            ahora[partes[0].toInt()].sellos.insert(partes[1]);
        }
        for (int mes = 1; mes <= kMeses; ++mes) {
            const Mes &m = ahora[mes];
            const QString sello = m.declarado ? QStringLiteral("2011/%1").arg(mes) : QString();
            EXPECT_EQ(m.sellos.count(sello), std::size_t(kPorMes))
                << "month " << mes << (m.declarado ? " declared" : " undeclared") << ": every deed "
                << (m.declarado ? "stamped with it" : "undeclared");
            if (m.declarado) {
                EXPECT_EQ(m.totales, esperado[mes]) << "month " << mes;
                ++declarados;
            }
            if (ronda > 0 && m.declarado != antes[mes].declarado)
                ++cambios;
        }
        EXPECT_EQ(ahora.size(), std::size_t(kMeses)) << "no declaration of another month, no deed elsewhere";
        for (const char *archivo : {"TAnticipos.DB", "TEscrituras.DB"}) {
            const QString esquema = dm.Sesion1->attach(dm.Sesion1->aliasPath(TDModulo::kAlias), QLatin1String(archivo));
            EXPECT_EQ(Columna(dm.Sesion1, QStringLiteral("PRAGMA %1.integrity_check").arg(esquema)), QVariantList({"ok"}))
                << archivo;
        }
        ASSERT_TRUE(msgs.shown.empty());
        dm.CerrarTablas();
        antes = ahora;
    }
    EXPECT_GT(cambios, 0) << "the child never got to commit: the test proved nothing";
    EXPECT_GT(declarados, 0);
}
