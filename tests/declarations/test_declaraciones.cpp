// The declarations administration and the new-declaration dialog, driven through the main
// window as a person would, on deeds of several months and years. What was stored is read
// back with the sqlite3 command line.
#include "declarations/TFAdmDDJJ.h"
#include "tests/declarations/DeclaracionesFixture.h"
#include "ui/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// The message texts are compared whole, their leading and inner carriage returns included; this
// notice is expected whenever Accept finds the year or the month missing or unusable.
const QString kIncompletos = QStringLiteral("\rDatos del Anticipo están Incompletos.\r\rVerifique.");
// Expected when Accept is pressed for a year and month that already have a declaration, even if
// new deeds of that month exist.
const QString kDuplicado = QStringLiteral("\rEl Anticipo a Generar ya se Encuentra en la Base de Datos.\r\rVerifique.");
// The question asked before every deletion; each test sets the answer with msgs.answer before
// clicking the delete button.
const QString kPreguntaBaja = QStringLiteral(
    "Se Procederá a Eliminar la Declaración Jurada Seleccionada.\r\r¿Está Seguro de Efectuar esta Operación?\r\r");

// March 2011 as the fixture holds it: the two undeclared deeds and their details.
const QStringList kMarzo2011 = {"$ 1 500.65", "$ 15.06", "$ 300.30", "$ 3.03", "$ 300.30", "$ 3.03"};
// Six empty texts: what the dialog shows before any month is chosen, and for a month without
// undeclared deeds, such as June 2011.
const QStringList kVacios(6, QString());

// Adds seven deeds, numbered 1 to 7, on top of the base fixture, plus helpers that read the stored
// declarations back and drive the windows.
class Declaraciones : public ConEscrituras {
protected:
    // The deed numbers matter: the stamp lists compared later hold one entry per deed, in
    // deed-number order.
    void SetUp() override
    {
        // Runs first, so the notary and the two auctioneers that the deeds below refer to already
        // exist.
        ConEscrituras::SetUp();
        // March 2011, undeclared.
        const qint64 d1 = Escritura(1, QDate(2011, 3, 5), 1000.10, 10.01);
        Martillero(d1, martillero1, 100.10, 1.01);
        Vendedor(d1, martillero1, 300.30, 3.03);
        // With deed 1 this gives kMarzo2011: deeds 1000.10 + 500.55 = 1500.65, withheld 10.01 +
        // 5.05 = 15.06, auctioneers 100.10 + 200.20 = 300.30 and 1.01 + 2.02 = 3.03, sellers
        // 300.30 and 3.03 from deed 1 alone.
        const qint64 d2 = Escritura(2, QDate(2011, 3, 31), 500.55, 5.05);
        Martillero(d2, martillero2, 200.20, 2.02);
        // March 2011, already declared with December 2010 (as an earlier run left it).
        Declaracion(2010, 12);
        // Dated March 2011 but already stamped 2010/12, so March 2011's totals leave it out and
        // deleting March leaves its stamp untouched.
        const qint64 d3 = Escritura(3, QDate(2011, 3, 10), 7000, 70, 2010, 12);
        Martillero(d3, martillero1, 999, 9);
        Vendedor(d3, martillero1, 888, 8);
        // Other months: April 2011, March 2012, 3 May 2011 (its day reads "03") and March
        // 2009, a year the list does not offer.
        const qint64 d4 = Escritura(4, QDate(2011, 4, 5), 40, 4);
        // April's six totals come from this deed alone: 40.00 and 4.00, auctioneer 50.00 and 0.50,
        // and no seller, so the seller boxes stay empty.
        Martillero(d4, martillero1, 50, 0.5);
        // The same month in another year; it must stay out of March 2011 and be counted only in
        // March 2012.
        Escritura(5, QDate(2012, 3, 5), 50, 5);
        // A month filter that read the day's two digits instead of the month's would wrongly count
        // this deed in March.
        const qint64 d6 = Escritura(6, QDate(2011, 5, 3), 60, 6);
        Vendedor(d6, martillero1, 77, 7);
        // 2009 is below the first year the year list offers, so the cases that use it must type
        // the year.
        Escritura(7, QDate(2009, 3, 15), 9, 0.9);
        // Clears the boxes that setting up may have shown, so each test's box checks see only its
        // own.
        msgs.shown.clear();
    }

    // Stamps as the fixture leaves them.
    const QStringList kSinCambios = {"1||", "2||", "3|2010|12", "4||", "5||", "6||", "7||"};

    // One text per stored declaration, ordered by year and then month, as
    // "Anio|Anticipo|Id_escribano|AnioAnticipo|six totals". The totals are printed with two
    // decimals so that they compare as text.
    QStringList Declaraciones_()
    {
        return Guardado(QStringLiteral("TAnticipos.DB"),
                        QStringLiteral("select Anio, Anticipo, Id_escribano, AnioAnticipo, printf('%.2f %.2f %.2f %.2f "
                                       "%.2f %.2f', Total_escrituras, Total_retenido, Total_Sujeto_Martilleros, "
                                       "Total_Ret_Martilleros, Total_Sujeto_Vendedores, Total_Ret_Vendedores) "
                                       "from TAnticipos order by Anio, Anticipo"));
    }
    // The expected row of a new declaration. AnioAnticipo is the year followed by the month in two
    // digits, e.g. Fila(2011, 3, t) gives "2011|3|<notary>|201103|t".
    QString Fila(int anio, int anticipo, const QString &totales)
    {
        // %1 appears twice: the year fills both the first column and the front of AnioAnticipo.
        return QStringLiteral("%1|%2|%3|%1%4|%5").arg(anio).arg(anticipo).arg(escribano).arg(anticipo, 2, 10, QChar(u'0')).arg(totales);
    }
    // The December 2010 declaration made by SetUp, stored with zero totals even though deed 3
    // carries its stamp.
    const QString kFilaDiciembre = QStringLiteral("2010|12|%1|201012|0.00 0.00 0.00 0.00 0.00 0.00");
    // Filled at call time because escribano is only known once the base fixture has set up.
    QString Diciembre() { return kFilaDiciembre.arg(escribano); }

    // Looks the button up by object name within the given dialog.
    bool Habilitado(QDialog &adm, const char *boton) { return Control(&adm, boton)->isEnabled(); }

    // The texts of one column of a grid, top to bottom.
    static QStringList Columna(QTableView *grilla, int columna)
    {
        // Reads the model's display text rather than the widget, so the values carry the grid's
        // formatting, e.g. "$ 15.06".
        QStringList out;
        for (int r = 0; r < grilla->model()->rowCount(); ++r)
            out << grilla->model()->index(r, columna).data().toString();
        return out;
    }
    // The deed numbers the deeds administration lists when it is opened from the toolbar.
    QStringList Vigentes()
    {
        // Opens the deeds administration from the toolbar, reads column 0 of its "Escrituras
        // Vigentes" grid and closes it again with Volver; declared deeds do not appear in that
        // list.
        QStringList out;
        ConVentana([&] { Clic(principal().SBAdmEscrituras); },
                   [&](QDialog &adm) {
                       out = Columna(Nombrado<QTableView>(&adm, "Escrituras Vigentes"), 0);
                       Clic(Nombrado(&adm, "Volver"));
                   });
        return out;
    }
};

// How the year and the month are chosen in the dialog.
enum class Modo { AnioDeLaLista, AnioTecleado, MesPrimero };

// One parameter of TotalesDelMes: the year and month as entered in the dialog, how they are
// entered, and the six totals texts expected.
struct Caso {
    const char *nombre;
    QString anio, mes;
    Modo modo;
    QStringList totales;
};
// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nombre; }

// Each mode ends with a different field set last, so the totals must follow whichever of the year
// or the month changes last.
void Elegir(QDialog &alta, const QString &anio, const QString &mes, Modo modo)
{
    auto *cbAnio = Control<QComboBox>(&alta, "DBCBAnio");
    auto *cbMes = Control<QComboBox>(&alta, "DBLCBAnticipo");
    switch (modo) {
    case Modo::AnioDeLaLista:
        Elegir(cbAnio, anio);
        Elegir(cbMes, mes);
        break;
    case Modo::AnioTecleado:
        Escribir(cbAnio, anio);
        // Return leaves the year box the way Tab does, and leaving the box is what stores the
        // typed year.
        Tecla(Qt::Key_Return);   // on to the month
        Elegir(cbMes, mes);
        break;
    case Modo::MesPrimero:
        Elegir(cbMes, mes);
        Escribir(cbAnio, anio);
        break;
    }
}

// Each case of kCasos is run through both tests below.
class TotalesDelMes : public Declaraciones, public ::testing::WithParamInterface<Caso> {};

// The expected texts follow from SetUp's deeds: an empty text where the month has no auctioneer or
// seller rows, and kVacios for June, which has no deeds at all.
const Caso kCasos[] = {
    {"Marzo2011DeLaLista", "2011", "MARZO", Modo::AnioDeLaLista, kMarzo2011},
    {"Marzo2011Tecleado", "2011", "MARZO", Modo::AnioTecleado, kMarzo2011},
    {"Marzo2011MesPrimero", "2011", "MARZO", Modo::MesPrimero, kMarzo2011},
    {"Abril2011", "2011", "ABRIL", Modo::AnioDeLaLista, {"$ 40.00", "$ 4.00", "$ 50.00", "$ 0.50", "", ""}},
    {"Mayo2011", "2011", "MAYO", Modo::MesPrimero, {"$ 60.00", "$ 6.00", "", "", "$ 77.00", "$ 7.00"}},
    {"Marzo2012", "2012", "MARZO", Modo::AnioDeLaLista, {"$ 50.00", "$ 5.00", "", "", "", ""}},
    {"Junio2011SinEscrituras", "2011", "JUNIO", Modo::AnioDeLaLista, kVacios},
    {"Marzo2009FueraDeLaLista", "2009", "MARZO", Modo::AnioTecleado, {"$ 9.00", "$ 0.90", "", "", "", ""}},
    {"Marzo2009MesPrimero", "2009", "MARZO", Modo::MesPrimero, {"$ 9.00", "$ 0.90", "", "", "", ""}},
    // A year typed with a leading zero is the year the field stores.
    {"Marzo02011", "02011", "MARZO", Modo::MesPrimero, kMarzo2011},
};

} // namespace

// Names each instantiated test after its case, e.g. Casos/TotalesDelMes.Abril2011.
INSTANTIATE_TEST_SUITE_P(Casos, TotalesDelMes, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nombre); });

// The totals shown are those of exactly the undeclared deeds of the chosen month, whichever
// way and order the year and month are chosen; cancelling stores nothing.
TEST_P(TotalesDelMes, SeMuestranYCancelarNoGuarda)
{
    const Caso &c = GetParam();
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        const int r = NuevaDeclaracion(adm, [&](QDialog &alta) {
            // Before anything is chosen the totals are blank.
            EXPECT_EQ(TotalesMostrados(alta), kVacios);
            Elegir(alta, c.anio, c.mes, c.modo);
            EXPECT_EQ(TotalesMostrados(alta), c.totales);
            Clic(Control(&alta, "BCancelar"));
        });
        // Cancel closes the dialog as rejected.
        EXPECT_EQ(r, QDialog::Rejected);
        // The December declaration still exists, so both buttons that act on a selected
        // declaration stay enabled.
        EXPECT_TRUE(Habilitado(adm, "BFormulario"));
        EXPECT_TRUE(Habilitado(adm, "BBajaddjj"));
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {});
    // Cancelling stored no declaration and stamped no deed.
    EXPECT_EQ(Sellos(), kSinCambios);
    EXPECT_EQ(Declaraciones_(), QStringList({Diciembre()}));
}

// Accepting stores the totals the dialog showed and stamps exactly the undeclared deeds of the
// month; a deed already declared keeps its declaration.
TEST_P(TotalesDelMes, DeclararGuardaLoMostradoYSellaElMes)
{
    const Caso &c = GetParam();
    const int anio = c.anio.toInt();
    // Only the first six month names are listed; every case uses one of them, and any other name
    // would give 0.
    const int mes = QStringList({"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO"}).indexOf(c.mes) + 1;
    QStringList mostrados;
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        const int r = NuevaDeclaracion(adm, [&](QDialog &alta) {
            Elegir(alta, c.anio, c.mes, c.modo);
            Clic(Control(&alta, "BAceptar"));
            // Read after Accept has closed the dialog; its boxes still hold what was shown when it
            // was accepted.
            mostrados = TotalesMostrados(alta);
        });
        EXPECT_EQ(r, QDialog::Accepted);
        EXPECT_TRUE(Habilitado(adm, "BFormulario"));
        EXPECT_TRUE(Habilitado(adm, "BBajaddjj"));
        // Two rows: the December 2010 declaration and the new one.
        EXPECT_EQ(Control<DBGrid>(&adm, "DBGAnticipos")->model()->rowCount(), 2);
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {});
    EXPECT_EQ(mostrados, c.totales) << "the totals accepted are the totals shown";

    // The stored totals are the shown ones, an empty sum stored as 0.
    QStringList guardados;
    for (const QString &t : std::as_const(mostrados))
        guardados << (t.isEmpty() ? QStringLiteral("0.00") : QString(t).remove(QStringLiteral("$ ")).remove(u' '));
    QStringList esperadas = {Diciembre(), Fila(anio, mes, guardados.join(u' '))};
    // Rows are read in year order: a 2009 declaration comes before December 2010, while 2011 and
    // 2012 come after it.
    if (anio < 2010)
        std::swap(esperadas[0], esperadas[1]);
    EXPECT_EQ(Declaraciones_(), esperadas);

    // Exactly the month's undeclared deeds carry the stamp.
    QStringList sellos = kSinCambios;
    // The deeds' dates in deed-number order, so index i matches entry i of kSinCambios, which is
    // deed i + 1.
    const QList<QDate> fechas = {QDate(2011, 3, 5), QDate(2011, 3, 31), QDate(2011, 3, 10), QDate(2011, 4, 5),
                                 QDate(2012, 3, 5), QDate(2011, 5, 3),  QDate(2009, 3, 15)};
    // Only a deed still without a stamp ("n||") and dated in the chosen year and month gains one;
    // deed 3 keeps 2010|12, and for June nothing changes. For Marzo02011, toInt gives 2011.
    for (int i = 0; i < fechas.size(); ++i)
        if (sellos[i].endsWith(QStringLiteral("||")) && fechas[i].year() == anio && fechas[i].month() == mes)
            sellos[i] = QStringLiteral("%1|%2|%3").arg(i + 1).arg(anio).arg(mes);
    EXPECT_EQ(Sellos(), sellos);
}

TEST_F(Declaraciones, SegundaDeclaracionDelMesSeRechazaSinSellarNada)
{
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        NuevaDeclaracion(adm, [&](QDialog &alta) {
            Elegir(alta, "2011", "MARZO", Modo::AnioDeLaLista);
            Clic(Control(&alta, "BAceptar"));
        });
        Clic(Control(&adm, "BVolver"));
    });
    const QStringList declaradas = Declaraciones_();
    // December 2010 plus the March 2011 just declared.
    ASSERT_EQ(declaradas.size(), 2);

    // A deed of March entered after the declaration stays undeclared: the month cannot be
    // declared twice.
    Escritura(8, QDate(2011, 3, 20), 80, 8);
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        NuevaDeclaracion(adm, [&](QDialog &alta) {
            Elegir(alta, "2011", "MARZO", Modo::MesPrimero);
            // The dialog still shows deed 8's totals on their own, 80.00 and 8.00, even though the
            // month cannot be declared again.
            EXPECT_EQ(TotalesMostrados(alta), QStringList({"$ 80.00", "$ 8.00", "", "", "", ""}));
            Clic(Control(&alta, "BAceptar"));
        });
        // Refused with the duplicate notice; the inserted row is cancelled and the grid still
        // lists two declarations.
        ComprobarCajas(msgs, {AvisoEsperado(kDuplicado)});
        EXPECT_EQ(dm().TAnticipos->state(), eng::Dataset::State::Browse) << "the new row is dropped";
        EXPECT_EQ(Control<DBGrid>(&adm, "DBGAnticipos")->model()->rowCount(), 2);
        Clic(Control(&adm, "BVolver"));
    });
    EXPECT_EQ(Declaraciones_(), declaradas);
    // Deed 8 remains unstamped and the earlier stamps are unchanged.
    EXPECT_EQ(Sellos(), QStringList({"1|2011|3", "2|2011|3", "3|2010|12", "4||", "5||", "6||", "7||", "8||"}));
}

TEST_F(Declaraciones, EliminarDevuelveLasEscriturasAlListadoSinDeclarar)
{
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        NuevaDeclaracion(adm, [&](QDialog &alta) {
            Elegir(alta, "2011", "MARZO", Modo::AnioDeLaLista);
            Clic(Control(&alta, "BAceptar"));
        });
        auto *grilla = Control<DBGrid>(&adm, "DBGAnticipos");
        // Row 1 is March 2011, since the grid lists it after December 2010.
        ClicFila(grilla, 1);
        ASSERT_EQ(Valor(dm().TAnticipos, "Anticipo"), "3");

        // No: everything stays.
        msgs.answer(false);
        Clic(Control(&adm, "BBajaddjj"));
        ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaBaja)});
        EXPECT_EQ(grilla->model()->rowCount(), 2);
        EXPECT_EQ(Sellos(), QStringList({"1|2011|3", "2|2011|3", "3|2010|12", "4||", "5||", "6||", "7||"}));

        // Yes, once: the declaration goes and its deeds are undeclared again.
        msgs.answer(true);
        Clic(Control(&adm, "BBajaddjj"));
        ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaBaja)});
        // One row is left, December, so the delete button stays enabled, and March's deeds 1 and 2
        // lose their stamps while deed 3 keeps its December one.
        EXPECT_EQ(grilla->model()->rowCount(), 1);
        EXPECT_TRUE(Habilitado(adm, "BBajaddjj"));
        EXPECT_EQ(Sellos(), kSinCambios);
        EXPECT_EQ(Declaraciones_(), QStringList({Diciembre()}));

        // The deeds administration's list shows them again.
        dm().FiltrarEscriturasSinDeclarar();
        QStringList listadas;
        for (dm().TEscrituras->first(); !dm().TEscrituras->eof(); dm().TEscrituras->next())
            listadas << Valor(dm().TEscrituras, "Nro_escritura_str");
        EXPECT_EQ(listadas, QStringList({"1", "2", "4", "5", "6", "7"}));
        // Turns the filter off so that later reads see every deed.
        dm().TEscrituras->setFiltered(false);

        // The last declaration: "&Formulario" and "&Eliminar DDJJ" go off.
        msgs.answer(true);
        // Deleting December, the last declaration, leaves the grid empty and turns off the two
        // buttons that need a selected row, while Nueva DDJJ stays usable.
        Clic(Control(&adm, "BBajaddjj"));
        ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaBaja)});
        EXPECT_EQ(grilla->model()->rowCount(), 0);
        EXPECT_FALSE(Habilitado(adm, "BFormulario"));
        EXPECT_FALSE(Habilitado(adm, "BBajaddjj"));
        EXPECT_TRUE(Habilitado(adm, "BNuevaddjj"));
        Clic(Control(&adm, "BVolver"));
    });
    EXPECT_EQ(Declaraciones_(), QStringList());
    // Deed 3 has now lost its December stamp too, so every deed is undeclared.
    EXPECT_EQ(Sellos(), QStringList({"1||", "2||", "3||", "4||", "5||", "6||", "7||"}));

    // The month can be declared again and gathers its deeds anew.
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        EXPECT_FALSE(Habilitado(adm, "BFormulario"));
        NuevaDeclaracion(adm, [&](QDialog &alta) {
            Elegir(alta, "2011", "MARZO", Modo::AnioDeLaLista);
            // Deed 3 is March's again, so its amounts are added: 1500.65 + 7000 = 8500.65, 15.06 +
            // 70 = 85.06, 300.30 + 999 = 1299.30, 3.03 + 9 = 12.03, 300.30 + 888 = 1188.30 and
            // 3.03 + 8 = 11.03.
            EXPECT_EQ(TotalesMostrados(alta),
                      QStringList({"$ 8 500.65", "$ 85.06", "$ 1 299.30", "$ 12.03", "$ 1 188.30", "$ 11.03"}));
            Clic(Control(&alta, "BAceptar"));
        });
        EXPECT_TRUE(Habilitado(adm, "BFormulario"));
        Clic(Control(&adm, "BVolver"));
    });
    // Deed 3 now carries the March 2011 stamp alongside deeds 1 and 2.
    EXPECT_EQ(Sellos(), QStringList({"1|2011|3", "2|2011|3", "3|2011|3", "4||", "5||", "6||", "7||"}));
}

// A missing year or month, and a typed year that is none: the notice, the dialog open with the
// focus on the year, nothing stored.
TEST_F(Declaraciones, AceptarSinAnioOMesAvisaYQuedaAbierto)
{
    struct Incompleto {
        const char *nombre;
        QString anio, mes;
        // Empty when the year box accepts the text and only the dialog's notice follows.
        QString rechazo;   // the year box's own refusal, shown before the notice
    };
    const Incompleto casos[] = {
        {"nada", "", ""},
        {"solo el año", "2011", ""},
        {"solo el mes", "", "MARZO"},
        {"letras", "abc", "MARZO", "'abc' no es un número entero válido."},
        {"fuera del campo", "99999", "MARZO", "El valor 99999 está fuera del rango permitido para Anio (-32768 a 32767)."},
        // Years no deed's date can hold: five digits would make the year and month "201100".
        {"cinco cifras", "20110", "MARZO"},
        {"cero", "0", "MARZO"},
        {"negativo", "-5", "MARZO"},
    };
    // Each case opens the administration and the dialog anew; SCOPED_TRACE names the failing case.
    for (const Incompleto &c : casos) {
        SCOPED_TRACE(c.nombre);
        AbrirAdministracion(principal(), [&](QDialog &adm) {
            const int r = NuevaDeclaracion(adm, [&](QDialog &alta) {
                // The month is chosen first, so the year is the last field touched.
                if (!c.mes.isEmpty())
                    Elegir(Control<QComboBox>(&alta, "DBLCBAnticipo"), c.mes);
                auto *anio = Control<QComboBox>(&alta, "DBCBAnio");
                // A year the list holds is picked from it; any other non-empty text is typed, and
                // an empty year is left alone.
                if (anio->findText(c.anio) >= 0)
                    Elegir(anio, c.anio);
                else if (!c.anio.isEmpty())
                    Escribir(anio, c.anio);
                Clic(Control(&alta, "BAceptar"));
                // When the year box refuses the text, its error box comes before the dialog's
                // notice, and both are checked in that order.
                if (c.rechazo.isEmpty())
                    ComprobarCajas(msgs, {AvisoEsperado(kIncompletos)});
                else
                    ComprobarCajas(msgs, {{Messages::Kind::Error, kTituloAplicacion, c.rechazo, Messages::Buttons::Ok},
                                          AvisoEsperado(kIncompletos)});
                // The dialog stays open with the focus back on the year. Only a year picked from
                // the list is kept; each typed year in these cases ends with the box empty.
                EXPECT_TRUE(alta.isVisible());
                EXPECT_EQ(Foco(), "DBCBAnio");
                EXPECT_EQ(anio->currentText(), c.anio == "2011" ? c.anio : QString());
                Clic(Control(&alta, "BCancelar"));
            });
            EXPECT_EQ(r, QDialog::Rejected);
            Clic(Control(&adm, "BVolver"));
        });
        // After cancelling, the declarations table is back in browse mode with nothing added and
        // no deed stamped.
        EXPECT_EQ(dm().TAnticipos->state(), eng::Dataset::State::Browse);
        EXPECT_EQ(Declaraciones_(), QStringList({Diciembre()}));
        EXPECT_EQ(Sellos(), kSinCambios);
    }
}

// Each showing starts empty, whatever an earlier use left in the totals.
TEST_F(Declaraciones, CadaAltaEmpiezaVacia)
{
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        NuevaDeclaracion(adm, [&](QDialog &alta) {
            Elegir(alta, "2011", "MARZO", Modo::AnioDeLaLista);
            ASSERT_EQ(TotalesMostrados(alta), kMarzo2011);
            // The second dialog below can only be opened once this one has closed.
            alta.close();   // the close box cancels too
        });
        NuevaDeclaracion(adm, [&](QDialog &alta) {
            EXPECT_EQ(TotalesMostrados(alta), kVacios);
            // Both the year text and the month choice are reset, not just the totals boxes.
            EXPECT_EQ(Control<QComboBox>(&alta, "DBCBAnio")->currentText(), "");
            EXPECT_EQ(Control<QComboBox>(&alta, "DBLCBAnticipo")->currentIndex(), -1);
            Clic(Control(&alta, "BCancelar"));
        });
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {});
    EXPECT_EQ(Declaraciones_(), QStringList({Diciembre()}));
}

// "&Formulario" opens the report chooser the program created, for the selected declaration.
TEST_F(Declaraciones, FormularioAbreElSelectorDeInformes)
{
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        const int r = ConVentana([&] { Clic(Nombrado(&adm, "Formulario")); },
                                 [&](QDialog &d) {
                                     // The report chooser opens with the December 2010 declaration
                                     // current, that being the only row in the grid.
                                     EXPECT_EQ(d.objectName(), "TFGenerar_Informes");
                                     EXPECT_EQ(Valor(dm().TAnticipos, "Anio"), "2010");
                                     Clic(Nombrado(&d, "Volver"));
                                 });
        EXPECT_EQ(r, QDialog::Rejected);
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {});
}

// The windows as designed: captions, hints, names a screen reader announces, the lists, the
// computed boxes, the Enter key and the dialog's fixed place.
TEST_F(Declaraciones, VentanasComoSeDisenaron)
{
    // The menu item shows the same window as the toolbar button.
    ConVentana([&] { principal().MAdmDDJJ->trigger(); },
               [&](QDialog &adm) {
                   // Reached through the menu item rather than the toolbar button used by the
                   // other tests.
                   EXPECT_EQ(adm.windowTitle(), "Administración de Declaraciones Juradas");
                   Clic(Control(&adm, "BVolver"));
               });
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        EXPECT_EQ(adm.objectName(), "TFAdmDDJJ");
        EXPECT_EQ(Control<QGroupBox>(&adm, "GBDeclaraciones")->title(), "  Declaraciones Juradas ");
        auto *grilla = Control<DBGrid>(&adm, "DBGAnticipos");
        EXPECT_EQ(NombreAccesible(grilla), "Declaraciones Juradas");
        QStringList titulos;
        for (int c = 0; c < grilla->model()->columnCount(); ++c)
            titulos << grilla->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos, QStringList({"Año", "Anticipo", "Monto Total de Escrituras", "Monto Total Retenido"}));
        const QModelIndex fila = grilla->model()->index(0, 0);
        EXPECT_EQ(fila.data().toString(), "2010");
        // Only the horizontal part of the alignment is compared.
        EXPECT_EQ(fila.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(grilla->model()->index(0, 1).data().toString(), "DICIEMBRE");
        // Money is shown with "$ " and two decimals, the same format the dialog's totals use.
        EXPECT_EQ(grilla->model()->index(0, 2).data().toString(), "$ 0.00");
        // The & marks each button's keyboard mnemonic; the hints are the tooltips.
        const QList<std::tuple<const char *, QString, QString>> botones = {
            {"BNuevaddjj", "&Nueva DDJJ", "Genera Nueva Declaración Jurada"},
            {"BFormulario", "&Formulario", "Generación de Archivo y Formularios"},
            {"BBajaddjj", "&Eliminar DDJJ", "Elimina Declaración Jurada Presentada"},
            {"BVolver", "&Volver", "Pantalla Anterior"}};
        for (const auto &[nombre, texto, hint] : botones) {
            auto *b = Control<QPushButton>(&adm, nombre);
            EXPECT_EQ(b->text(), texto);
            EXPECT_EQ(b->toolTip(), hint);
        }

        NuevaDeclaracion(adm, [&](QDialog &alta) {
            EXPECT_EQ(alta.windowTitle(), "KARU - Declaraciones Mensuales ");
            // A fixed position, so a change to centred placement would fail here.
            EXPECT_EQ(alta.pos(), QPoint(240, 150)) << "opens at its place, not centred";
            EXPECT_EQ(Control<QGroupBox>(&alta, "GBDatos")->title(), "  Datos de la Declaración  ");
            EXPECT_EQ(Control<QGroupBox>(&alta, "GBMartilleros")->title(), "  Martilleros ");
            EXPECT_EQ(Control<QGroupBox>(&alta, "GBVendedores")->title(), "  Vendedores ");
            auto *anio = Control<QComboBox>(&alta, "DBCBAnio");
            QStringList anios;
            for (int i = 0; i < anio->count(); ++i)
                anios << anio->itemText(i);
            // 41 consecutive years, 2010 to 2050; any earlier year, such as 2009, must be typed.
            ASSERT_EQ(anios.size(), 41);
            EXPECT_EQ(anios.first(), "2010");
            EXPECT_EQ(anios.last(), "2050");
            for (int i = 1; i < anios.size(); ++i)
                EXPECT_EQ(anios[i].toInt(), anios[i - 1].toInt() + 1);
            EXPECT_TRUE(anio->isEditable()) << "a year may be typed";
            auto *mes = Control<QComboBox>(&alta, "DBLCBAnticipo");
            ASSERT_EQ(mes->count(), 12);
            EXPECT_EQ(mes->itemText(0), "ENERO");
            EXPECT_EQ(mes->itemText(11), "DICIEMBRE");
            EXPECT_EQ(NombreAccesible(anio), "Año : ");
            EXPECT_EQ(NombreAccesible(mes), "Anticipo - Mes : ");

            // Two pairs of boxes share the same label, so these are found by object name rather
            // than by what a screen reader announces.
            const QList<std::pair<const char *, QString>> totales = {
                {"DBETotalEscrituras", "Monto Total Escrituras :"},
                {"DBETotalRetenido", "Monto Total Retenido :"},
                {"DBESujetoMartilleros", "Monto Total  Sujeto a Retención :"},
                {"DBERetMartilleros", "Monto Total Retenido :"},
                {"DBESujetoVendedores", "Monto Total  Sujeto a Retención :"},
                {"DBERetVendedores", "Monto Total Retenido :"}};
            for (const auto &[nombre, rotulo] : totales) {
                auto *e = Control<QLineEdit>(&alta, nombre);
                // Computed boxes: they can't be edited, Tab skips them, and they are drawn on a
                // different background from the year box.
                EXPECT_TRUE(e->isReadOnly()) << nombre;
                EXPECT_FALSE(e->focusPolicy() & Qt::TabFocus) << nombre << " is skipped by Tab";
                EXPECT_TRUE(e->alignment() & Qt::AlignRight) << nombre;
                EXPECT_NE(e->palette().color(QPalette::Base), anio->palette().color(QPalette::Base))
                    << nombre << " is drawn on its own background";
                EXPECT_EQ(NombreAccesible(e), rotulo) << nombre;
            }
            const QList<std::pair<const char *, QString>> pie = {{"BCancelar", "Cancela Datos Ingresados"},
                                                                 {"BAceptar", "Confirma Datos Ingresados"}};
            for (const auto &[nombre, hint] : pie)
                EXPECT_EQ(Control(&alta, nombre)->toolTip(), hint);

            // Enter moves on like Tab, past the totals, and enters nothing.
            EXPECT_EQ(Foco(), "DBCBAnio");
            // Typed into the focused year box, then Return moves on to the month and, in doing so,
            // stores the year in the row being inserted.
            Teclear("2011");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Foco(), "DBLCBAnticipo");
            EXPECT_EQ(Valor(dm().TAnticipos, "Anio"), "2011") << "leaving the box stores the year";
            // From the month, Return skips the six totals and goes to Cancel, then Accept, then
            // wraps around to the year, without pressing any button.
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Foco(), "BCancelar");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Foco(), "BAceptar");
            EXPECT_TRUE(alta.isVisible()) << "Enter pressed no button";
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Foco(), "DBCBAnio");
            Clic(Control(&alta, "BCancelar"));
        });
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {});
}

// A month declared, browsed and deleted through the windows a person uses, each control found
// by what a screen reader announces, the files read back by a second connection.
TEST_F(Declaraciones, UnMesDeclaradoRecorridoYEliminadoPorLasVentanas)
{
    // Deed 3 is missing because December 2010 already declares it.
    EXPECT_EQ(Vigentes(), QStringList({"1", "2", "4", "5", "6", "7"}));
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        ConVentana([&] { Clic(Nombrado(&adm, "Nueva DDJJ")); },
                   [&](QDialog &alta) {
                       // Month first, then year, each found by its accessible name.
                       Elegir(Nombrado<QComboBox>(&alta, "Anticipo - Mes : "), "MARZO");
                       Elegir(Nombrado<QComboBox>(&alta, "Año : "), "2011");
                       EXPECT_EQ(TotalesMostrados(alta), kMarzo2011);
                       Clic(Nombrado(&alta, "Aceptar"));
                   });
        // Column 3 is the total withheld: 0.00 for December and 15.06 for March.
        EXPECT_EQ(Columna(Nombrado<QTableView>(&adm, "Declaraciones Juradas"), 3), QStringList({"$ 0.00", "$ 15.06"}));
        Clic(Nombrado(&adm, "Volver"));
    });
    ComprobarCajas(msgs, {});
    EXPECT_EQ(Declaraciones_(), QStringList({Diciembre(), Fila(2011, 3, "1500.65 15.06 300.30 3.03 300.30 3.03")}));
    EXPECT_EQ(Sellos(), QStringList({"1|2011|3", "2|2011|3", "3|2010|12", "4||", "5||", "6||", "7||"}));
    EXPECT_EQ(Vigentes(), QStringList({"4", "5", "6", "7"}));

    // The browser, from the deeds administration, follows the declaration chosen; the deed
    // view follows the deed chosen; the administration lists its own deeds again afterwards.
    ConVentana([&] { Clic(principal().SBAdmEscrituras); },
               [&](QDialog &adm) {
                   // The navigator of declared deeds is opened from the deeds administration.
                   ConVentana([&] { Clic(Nombrado(&adm, "Escrituras Declaradas")); },
                              [&](QDialog &nav) {
                                  auto *anticipos = Nombrado<QTableView>(&nav, "Anticipos Declarados");
                                  auto *escrituras = Nombrado<QTableView>(&nav, "Escrituras");
                                  ASSERT_EQ(Columna(anticipos, 1), QStringList({"DICIEMBRE", "MARZO"}));
                                  // It opens on the declaration just made, still the current one.
                                  EXPECT_EQ(Columna(escrituras, 4), QStringList({"1", "2"}));
                                  // Choosing December shows its single deed, 3; choosing March
                                  // again shows 1 and 2.
                                  ClicFila(anticipos, 0);
                                  EXPECT_EQ(Columna(escrituras, 4), QStringList({"3"}));
                                  ClicFila(anticipos, 1);
                                  EXPECT_EQ(Columna(escrituras, 4), QStringList({"1", "2"}));
                                  // Row 1 of March's deeds is deed 2, whose only auctioneer is the
                                  // second one and which has no seller.
                                  ClicFila(escrituras, 1);
                                  ConVentana([&] { Clic(Nombrado(&nav, "Ver Escritura")); },
                                             [&](QDialog &ver) {
                                                 EXPECT_EQ(Nombrado<QLineEdit>(&ver, "Número:")->text(), "2");
                                                 EXPECT_EQ(Nombrado<QLineEdit>(&ver, "Monto Total:")->text(), "$ 500.55");
                                                 EXPECT_EQ(Columna(Nombrado<QTableView>(&ver, "Martilleros"), 0),
                                                           QStringList({"MARTILLERO DOS"}));
                                                 EXPECT_EQ(Columna(Nombrado<QTableView>(&ver, "Vendedores"), 0), QStringList());
                                                 Clic(Nombrado(&ver, "Volver"));
                                             });
                                  Clic(Nombrado(&nav, "Volver"));
                              });
                   // After the navigator closes, the administration lists only the undeclared
                   // deeds again.
                   EXPECT_EQ(Columna(Nombrado<QTableView>(&adm, "Escrituras Vigentes"), 0),
                             QStringList({"4", "5", "6", "7"}));
                   Clic(Nombrado(&adm, "Volver"));
               });

    AbrirAdministracion(principal(), [&](QDialog &adm) {
        // Row 1 is March 2011; the answer is set to yes before the delete is clicked.
        ClicFila(Nombrado<QTableView>(&adm, "Declaraciones Juradas"), 1);
        msgs.answer(true);
        Clic(Nombrado(&adm, "Eliminar DDJJ"));
        ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaBaja)});
        Clic(Nombrado(&adm, "Volver"));
    });
    // Everything is as SetUp left it, and deeds 1 and 2 are listed as undeclared again.
    EXPECT_EQ(Declaraciones_(), QStringList({Diciembre()}));
    EXPECT_EQ(Sellos(), kSinCambios);
    EXPECT_EQ(Vigentes(), QStringList({"1", "2", "4", "5", "6", "7"}));
}

// A statement refused in the middle of creating or of deleting a declaration undoes the whole
// step: the default error box, the files as they were, the window still usable; the same step
// then goes through.
TEST_F(Declaraciones, UnaFallaAMitadDeCrearOEliminarNoDejaNadaAMedias)
{
    // A temporary trigger whose RAISE(ABORT) makes the named statement fail; %1 supplies the
    // timing and the table.
    const QString falla = QStringLiteral("CREATE TEMP TRIGGER falla %1 BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END");
    // Expects the last box shown to be an error titled with the application's name and removes it,
    // so ComprobarCajas checks only the boxes before it.
    auto error = [&] {
        ASSERT_FALSE(msgs.shown.empty());
        EXPECT_EQ(msgs.shown.back().kind, Messages::Kind::Error);
        EXPECT_EQ(msgs.shown.back().title, kTituloAplicacion);
        msgs.shown.pop_back();
    };
    // The stamps once March 2011 is declared.
    const QStringList declarado = {"1|2011|3", "2|2011|3", "3|2010|12", "4||", "5||", "6||", "7||"};
    AbrirAdministracion(principal(), [&](QDialog &adm) {
        auto *grilla = Control<DBGrid>(&adm, "DBGAnticipos");
        auto declarar = [&] {
            NuevaDeclaracion(adm, [&](QDialog &alta) {
                Elegir(alta, "2011", "MARZO", Modo::AnioDeLaLista);
                Clic(Control(&alta, "BAceptar"));
            });
        };
        // The stamping refused, after the declaration's row was written.
        Sql(falla.arg(QStringLiteral("BEFORE UPDATE ON TEscrituras")));
        // The declaration's row is written before the stamping fails, yet afterwards neither the
        // row nor any stamp remains.
        declarar();
        error();
        ComprobarCajas(msgs, {});
        EXPECT_EQ(dm().TAnticipos->state(), eng::Dataset::State::Browse);
        EXPECT_EQ(grilla->model()->rowCount(), 1);
        EXPECT_EQ(Declaraciones_(), QStringList({Diciembre()}));
        EXPECT_EQ(Sellos(), kSinCambios);
        // The trigger lives in the connection's temp schema, so it is dropped as temp.falla before
        // the same step is tried again.
        Sql(QStringLiteral("DROP TRIGGER temp.falla"));
        declarar();
        ComprobarCajas(msgs, {});
        EXPECT_EQ(grilla->model()->rowCount(), 2);
        EXPECT_EQ(Sellos(), declarado);

        // The row's deletion refused, after its deeds were un-stamped.
        Sql(falla.arg(QStringLiteral("BEFORE DELETE ON TAnticipos")));
        // The trigger now blocks deleting the row, which happens after its deeds are unstamped;
        // both steps must be undone together.
        ClicFila(grilla, 1);
        msgs.answer(true);
        Clic(Control(&adm, "BBajaddjj"));
        error();
        // The question comes before the error box, which was already removed by the error check.
        ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaBaja)});
        EXPECT_EQ(grilla->model()->rowCount(), 2);
        EXPECT_TRUE(Habilitado(adm, "BBajaddjj"));
        EXPECT_EQ(Declaraciones_().size(), 2);
        // Both declarations remain, and March's deeds keep their stamps.
        EXPECT_EQ(Sellos(), declarado);
        Sql(QStringLiteral("DROP TRIGGER temp.falla"));
        // Row 1 is chosen again before retrying, so the delete acts on March.
        ClicFila(grilla, 1);
        msgs.answer(true);
        Clic(Control(&adm, "BBajaddjj"));
        ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaBaja)});
        EXPECT_EQ(grilla->model()->rowCount(), 1);
        Clic(Control(&adm, "BVolver"));
    });
    // Only December remains, and every stamp is as SetUp left it.
    EXPECT_EQ(Declaraciones_(), QStringList({Diciembre()}));
    EXPECT_EQ(Sellos(), kSinCambios);
}
