// A notary's month from the first deed to the file handed in, through the real windows only:
// three deeds entered in the deeds administration and the editor (acts, parties, real estate,
// auctioneers and a seller, amounts with cents), the month declared in the declarations
// administration, and its file written by the report chooser and the disk window into a folder
// chosen in the folder list. The file is then checked by the program's own reader and by the
// check "ddjj-escribanos --verificar" runs, and its records against what was typed.
#include "data/ArchivoDeclaracion.h"
#include "data/LectorDeclaracion.h"
#include "data/VerificacionDeclaracion.h"
#include "declarations/TQRDeclaracionJurada.h"
#include "tests/deeds/Escrituras.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTextStream>
#include <QToolButton>

#include <cmath>

namespace {

// One deed as the notary types it: the header, its one act (amount as the deed's), one party,
// perhaps a property, and one auctioneer or seller.
struct Tecleada {
    const char *numero, *fecha, *fechaArchivo, *sellado, *monto, *retenido;
    const char *tipoActo, *cuit, *rol;
    const char *inmueble;                 // identification digits, or nullptr
    const char *boton, *quien, *sujeto, *retenidoQuien;
};

const Tecleada kMes[] = {
    {"1601", "03032011", "03/03/2011", "7001", "150000.55", "1500.25", "COMPRAVENTA", "20253334445", "VENDEDOR",
     "123456789", "BNuevoMartillero", "MARTILLERO UNO", "10000.10", "100.01"},
    {"1602", "17032011", "17/03/2011", "7002", "80000.07", "800.73", "DONACION", "30708889993", "DONATARIO", nullptr,
     "BNuevoVendedor", "MARTILLERO DOS", "20000.20", "200.02"},
    {"1603", "31032011", "31/03/2011", "7003", "1234.56", "12.34", "HIPOTECA", "27301112225", "DEUDOR", "987654321",
     "BNuevoMartillero", "MARTILLERO DOS", "0.99", "0.01"},
};

// The exact decimal sum of amounts written with cents, as the file writes a total.
QString Suma(const QStringList &importes)
{
    qint64 centavos = 0;
    for (const QString &i : importes)
        centavos += std::llround(i.toDouble() * 100);
    return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

class MesDeclarado : public Escrituras {
protected:
    // The fields of the file's records of one code, from field `desde` on, joined by '|'.
    static QStringList Registros(const ddjj::DeclaracionLeida &leida, const char *codigo, int desde)
    {
        QStringList out;
        for (const ddjj::RegistroLeido &r : leida.De(QLatin1String(codigo)))
            out << r.campos.mid(desde).join(u'|');
        return out;
    }
};

} // namespace

TEST_F(MesDeclarado, TresEscriturasDeclaradasYSuArchivoVerificado)
{
    // 1. The deeds, each through "Nueva" and the editor, saved.
    for (const Tecleada &e : kMes) {
        Administracion([&](QDialog &adm) {
            EXPECT_EQ(Abrir(adm, "BNueva",
                            [&](QDialog &ed) {
                                EXPECT_EQ(Foco(), "DBENumero");
                                Llenar({e.numero, e.fecha, e.sellado, e.monto});
                                Teclear(e.retenido);
                                nuevoActo(ed, e.tipoActo, e.monto);
                                nuevaParte(ed, e.cuit, e.rol, "0");
                                if (e.inmueble)
                                    nuevoInmueble(ed, e.monto, e.inmueble, {"BELGRANO 50", "MAIPU", "MENDOZA", "5515"});
                                retencion(ed, e.boton, e.quien, e.sujeto, e.retenidoQuien);
                                Clic(Control(&ed, "BGuardar"));
                            }),
                      QDialog::Accepted)
                << e.numero;
            Clic(Nombrado(&adm, "Volver"));
        });
        ComprobarCajas(msgs, {});
    }

    // 2. March 2011 declared, then its file written into a folder of the notary's choice. The
    // two printed copies are recorded instead of previewed.
    const QString destino = QDir(carpeta.path()).filePath(QStringLiteral("entrega"));
    ASSERT_TRUE(QDir().mkpath(destino));
    QStringList copias;
    app->QRDeclaracionJurada->previsualizar = [&](const informe::Pagina &, QWidget *) {
        copias << app->QRDeclaracionJurada->QRLPass.Caption;
    };
    ConVentana([&] { Clic(principal().SBAdmddjj); },
               [&](QDialog &adm) {
                   ConVentana([&] { Clic(Nombrado(&adm, "Nueva DDJJ")); },
                              [&](QDialog &alta) {
                                  Elegir(Nombrado<QComboBox>(&alta, "Anticipo - Mes : "), "MARZO");
                                  Elegir(Nombrado<QComboBox>(&alta, "Año : "), "2011");
                                  EXPECT_EQ(Nombrado<QLineEdit>(&alta, "Monto Total Escrituras :")->text(),
                                            QStringLiteral("$ 231 235.18"));
                                  Clic(Nombrado(&alta, "Aceptar"));
                              });
                   auto *declaraciones = Nombrado<QTableView>(&adm, "Declaraciones Juradas");
                   ASSERT_EQ(declaraciones->model()->rowCount(), 1);
                   ClicFila(declaraciones, 0);
                   ConVentana([&] { Clic(Nombrado(&adm, "Formulario")); },
                              [&](QDialog &informes) {
                                  ConVentana([&] { Clic(Nombrado(&informes, "Informe en Disco")); },
                                             [&](QDialog &disco) {
                                                 ClicCarpeta(Nombrado<QAbstractItemView>(&disco, "Carpeta de Destino"),
                                                             destino);
                                                 Clic(Nombrado(&disco, "Comenzar a Generar"));
                                                 Clic(Nombrado(&disco, "Volver"));
                                             });
                                  Clic(Nombrado(&informes, "Volver"));
                              });
                   Clic(Nombrado(&adm, "Volver"));
               });
    ComprobarCajas(msgs, {});

    // What the file must hold: the typed amounts, their sums, and the code they give.
    QStringList montos, retenidos, sujetoMart, retMart, sujetoVend, retVend;
    QStringList escrituras, actos, partes, inmuebles, martilleros, vendedores;
    for (const Tecleada &e : kMes) {
        montos << e.monto;
        retenidos << e.retenido;
        escrituras << QStringList({e.numero, e.fechaArchivo, e.sellado, e.monto, e.retenido}).join(u'|');
        actos << QStringLiteral("%1|%2").arg(e.tipoActo, e.monto);
        const QString persona =
            Filas(QStringLiteral("select Razon_social from TPersonas where Cuit_Cuil = '%1'").arg(e.cuit)).value(0);
        partes << QStringList({e.cuit, persona, e.rol, "0.00", ""}).join(u'|');
        if (e.inmueble) {
            const QString id = QLatin1String(e.inmueble);
            inmuebles << QStringList({id.left(2) + u'-' + id.mid(2), e.monto, "BELGRANO 50", "MAIPU", "MENDOZA", "5515"})
                             .join(u'|');
        }
        const QString cuitQuien =
            Filas(QStringLiteral("select Cuit_cuil from TMartillerosVendedores where Razon_social = '%1'").arg(e.quien))
                .value(0);
        const bool martillero = QLatin1String(e.boton) == QLatin1String("BNuevoMartillero");
        (martillero ? sujetoMart : sujetoVend) << e.sujeto;
        (martillero ? retMart : retVend) << e.retenidoQuien;
        (martillero ? martilleros : vendedores) << QStringList({e.quien, cuitQuien, e.sujeto, e.retenidoQuien}).join(u'|');
    }
    const QString codigo = ddjj::CodigoControl(QStringLiteral("20123456786"), 2011, 3, Suma(montos).toDouble(),
                                               Suma(retenidos).toDouble());
    EXPECT_EQ(copias, QStringList({codigo, codigo})) << "both copies carry the file's code";
    Tabla("TAnticipos.DB",
          "select printf('%d|%d|%.2f|%.2f|%.2f|%.2f|%.2f|%.2f', Anio, Anticipo, Total_escrituras, Total_retenido, "
          "Total_Sujeto_Martilleros, Total_Ret_Martilleros, Total_Sujeto_Vendedores, Total_Ret_Vendedores) from "
          "TAnticipos",
          {QStringList({"2011", "3", Suma(montos), Suma(retenidos), Suma(sujetoMart), Suma(retMart), Suma(sujetoVend),
                        Suma(retVend)})
               .join(u'|')});

    // 3. The file: alone in the folder, under its name, sound for the program's check.
    const QString nombre = QStringLiteral("1") + codigo + QStringLiteral(".dep");
    ASSERT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden), QStringList{nombre});
    const QString ruta = QDir(destino).filePath(nombre);
    QString informe;
    QTextStream salida(&informe);
    EXPECT_EQ(ddjj::ComandoVerificar({QStringLiteral("--verificar"), ruta}, salida), 0) << informe.toStdString();

    // Its records carry what was typed, and the declaration record the sums.
    const ddjj::DeclaracionLeida leida = ddjj::LeerArchivoDeclaracion(ruta);
    ASSERT_TRUE(leida.valida()) << leida.problemas.join(u'\n').toStdString();
    EXPECT_EQ(leida.codigo, codigo);
    EXPECT_EQ(Registros(leida, "0136", 1), QStringList({QStringList({"2011", "3", Suma(montos), Suma(sujetoMart),
                                                                     Suma(retMart), Suma(sujetoVend), Suma(retVend)})
                                                            .join(u'|')}));
    EXPECT_EQ(Registros(leida, "0137", 2), escrituras);
    EXPECT_EQ(Registros(leida, "0138", 3), actos);
    EXPECT_EQ(Registros(leida, "0139", 3), partes);
    EXPECT_EQ(Registros(leida, "0140", 3), inmuebles);
    EXPECT_EQ(Registros(leida, "0141", 2), martilleros);
    EXPECT_EQ(Registros(leida, "0142", 2), vendedores);
}
