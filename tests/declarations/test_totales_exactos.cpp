// Thousands of deeds in one month: the totals shown and stored are the exact decimal sums of
// their two-decimal amounts, where adding the amounts as floating-point numbers drifts.
#include "data/engine/Session.h"
#include "tests/declarations/DeclaracionesFixture.h"

#include <QComboBox>
#include <random>

namespace {

// Cents as the program shows them: "$ 1 234 567.89".
QString Mostrado(qint64 centavos)
{
    QString entero = QString::number(centavos / 100);
    for (int i = entero.size() - 3; i > 0; i -= 3)
        entero.insert(i, u' ');
    return QStringLiteral("$ %1.%2").arg(entero).arg(centavos % 100, 2, 10, QChar(u'0'));
}

// The decimal literal of an amount in cents ("1234567.89"), which SQLite reads as the
// floating-point number nearest to it.
QString Literal(qint64 centavos) { return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QChar(u'0')); }

} // namespace

TEST_F(ConEscrituras, MilesDeEscriturasSumanAlCentavo)
{
    constexpr int kDelMes = 3000;
    std::mt19937 azar(2011);
    std::uniform_int_distribution<qint64> monto(1, 99999999), retenido(1, 99999);
    qint64 exacto[4] = {};   // deeds, withheld, auctioneers subject, auctioneers withheld (cents)
    double flotante = 0;     // the deeds' amounts added as floats, as a plain sum does

    {
        // Test data straight into the files, in one transaction.
        auto tabla = [&](const char *archivo) {
            auto t = std::make_unique<eng::Table>(dm().Sesion1);
            t->setDatabaseName(TDModulo::kAlias);
            t->setTableName(QLatin1String(archivo));
            t->open();
            return t;
        };
        auto escrituras = tabla("TEscrituras.DB");
        auto martilleros = tabla("TMartilleros.DB");
        eng::Transaction tx(*dm().Sesion1);
        for (int i = 0; i < kDelMes + 500; ++i) {
            const bool delMes = i < kDelMes;
            const QDate fecha = delMes ? QDate(2011, 7, 1 + i % 31) : QDate(2011, 8, 1 + i % 31);
            const qint64 m = monto(azar), r = retenido(azar), s = monto(azar) / 10, rs = retenido(azar) / 10;
            escrituras->append();
            for (const auto &[campo, valor] :
                 {std::pair<const char *, QVariant>{"Id_escribano", escribano}, {"Numero_escritura", i + 1},
                  {"Nro_escritura_str", QString::number(i + 1)}, {"Fecha_escritura", fecha},
                  {"Fecha_escri_str", fecha.toString(QStringLiteral("dd/MM/yyyy"))},
                  {"Monto_total_escritura", m / 100.0}, {"Importe_retenido", r / 100.0}})
                escrituras->field(QLatin1String(campo))->setValue(valor);
            escrituras->post();
            const qint64 id = escrituras->field(QStringLiteral("Id_escritura"))->asInteger();
            martilleros->append();
            martilleros->field(QStringLiteral("Id_escritura"))->setValue(id);
            martilleros->field(QStringLiteral("Id_martillero_vendedor"))->setValue(martillero1);
            martilleros->field(QStringLiteral("Importe_sujeto_retencion"))->setValue(s / 100.0);
            martilleros->field(QStringLiteral("Importe_retenido"))->setValue(rs / 100.0);
            martilleros->post();
            if (delMes) {
                exacto[0] += m;
                exacto[1] += r;
                exacto[2] += s;
                exacto[3] += rs;
                flotante += m / 100.0;
            }
        }
        tx.commit();
    }
    ASSERT_NE(flotante, exacto[0] / 100.0) << "the data must be such that adding floats drifts";

    QStringList mostrados;
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        NuevaDeclaracion(adm, [&](QDialog &alta) {
            Elegir(Control<QComboBox>(&alta, "DBCBAnio"), "2011");
            Elegir(Control<QComboBox>(&alta, "DBLCBAnticipo"), "JULIO");
            mostrados = TotalesMostrados(alta);
            Clic(Control(&alta, "BAceptar"));
        });
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {});
    EXPECT_EQ(mostrados, QStringList({Mostrado(exacto[0]), Mostrado(exacto[1]), Mostrado(exacto[2]),
                                      Mostrado(exacto[3]), "", ""}));

    // Each stored total is the floating-point number nearest to the exact decimal sum.
    const QStringList guardado = Guardado(
        QStringLiteral("TAnticipos.DB"),
        QStringLiteral("select Total_escrituras = %1, Total_retenido = %2, Total_Sujeto_Martilleros = %3, "
                       "Total_Ret_Martilleros = %4, Total_Sujeto_Vendedores = 0, Total_Ret_Vendedores = 0 "
                       "from TAnticipos where Anio = 2011 and Anticipo = 7")
            .arg(Literal(exacto[0]), Literal(exacto[1]), Literal(exacto[2]), Literal(exacto[3])));
    EXPECT_EQ(guardado, QStringList({"1|1|1|1|1|1"}));
    EXPECT_EQ(Guardado(QStringLiteral("TEscrituras.DB"),
                       QStringLiteral("select count(*) from TEscrituras where Anio = 2011 and Anticipo = 7")),
              QStringList({QString::number(kDelMes)}));
}
