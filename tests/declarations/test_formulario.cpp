// The printed declaration form, rendered to PDF and read back with poppler: every text where
// the form places it, the amounts with a blank between thousands, the two copies alike but for
// the recipient line, and the empty-period line exactly when nothing was withheld.
#include "data/ArchivoDeclaracion.h"
#include "declarations/TQRDeclaracionJurada.h"
#include "report/MotorInforme.h"
#include "tests/declarations/DeclaracionFixture.h"
#include "tests/support/Conductor.h"
#include "tests/support/Pdf.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Half a millimetre either way is allowed between a text's measured box and its place, for the top
// and for the anchored x alike.
constexpr double kTolerancia = 0.5;   // mm
// The bands' top-left corners on the paper: the printable area starts 10 mm in, and the
// 44.5 mm footer ends where the printable area ends (297 - 10).
constexpr double kX0 = 10, kEncabezado = 10, kPie = 297 - 10 - 44.5;

// Where a text must stand: its top, and its left edge, its centre or its right edge.
struct Lugar {
    // The text searched for on the page, exactly as the form must print it.
    QString texto;
    // Both are paper coordinates in millimetres from the top-left corner, with the margin and band
    // offsets already added by the helpers below; x is the point that ancla says the box's left
    // edge, centre or right edge must sit on.
    double arriba, x;
    // Izquierda is the default so that the plain brace initialisation in Izq yields a
    // left-anchored place.
    enum Ancla { Izquierda, Centro, Derecha } ancla = Izquierda;
};

// Turns an offset inside a band into paper coordinates: the header band by default, or the footer
// when kPie is passed, whose top is 297 - 10 - 44.5 = 242.5 mm; e.g. Izq("Firma :...", 35.7,
// 128.1, kPie) expects the top at 278.2 mm and the left edge at 138.1 mm.
Lugar Izq(const QString &t, double arriba, double izquierda, double banda = kEncabezado)
{
    return {t, banda + arriba, kX0 + izquierda};
}
// Always in the header band, centred on kX0 + 95 = 105 mm, the middle of the 190 mm wide band,
// which is where the titles running across the page must be centred.
Lugar CentroBanda(const QString &t, double arriba) { return {t, kEncabezado + arriba, kX0 + 95, Lugar::Centro}; }
// Centres the text in a box of the given left and width; e.g. CentroEn("Monto Total Escrituras",
// 108, 16.1, 76.7) expects the top at 118 mm and the centre at 10 + 16.1 + 38.35 = 64.45 mm.
Lugar CentroEn(const QString &t, double arriba, double izquierda, double ancho)
{
    return {t, kEncabezado + arriba, kX0 + izquierda + ancho / 2, Lugar::Centro};
}
// Right-aligns the text on the box's right edge; for the deeds column that is 10 + 16.9 + 66.9 =
// 93.8 mm, so the amounts must end there whatever their length.
Lugar DerechaEn(const QString &t, double arriba, double izquierda, double ancho)
{
    return {t, kEncabezado + arriba, kX0 + izquierda + ancho, Lugar::Derecha};
}

// Each test owns a fresh form and a temporary folder; the form writes real PDFs, which are read
// back and measured.
class Formulario : public Declaracion {
protected:
    void SetUp() override
    {
        Declaracion::SetUp();
        // The form saves through the report engine's own PDF writer, so the files read back are
        // the ones the program itself would write.
        form.guardarPdf = informe::GuardarPdf;
        // With today pinned, the "Fecha :" field prints 10/04/2005, which
        // EveryTextStandsWhereTheFormPlacesIt expects.
        form.hoy = [] { return QDate(2005, 4, 10); };
    }

    // The declaration as the report chooser leaves it: the row current, QRepDdjj opened.
    void Preparar(double escrituras, double retenido, double sujetoMart, double retMart, double sujetoVend,
                  double retVend)
    {
        EscribanoEjemplo();
        Declarar(2005, 3, escrituras, retenido, sujetoMart, retMart, sujetoVend, retVend);
        // QRepDdjj is opened with the year and month just declared, so the form draws its data
        // from that declaration's row.
        Abrir(dm->QRepDdjj, {{"p_anio", 2005}, {"p_anticipo", 3}});
    }

    // One copy as the disk window sets it up, written as PDF and read back.
    QList<QList<PalabraPdf>> Copia(const QString &para, QString *ruta = nullptr)
    {
        form.QRLPara.Caption = para;
        // The same call the tests make to compute the expected code, so the printed code and the
        // expected one agree.
        form.QRLPass.Caption = ddjj::CodigoControl();
        // The empty-period caption comes from the current row's Total_retenido through the same
        // static function that TheEmptyPeriodLineFollowsTheWithheldTotal checks directly; it is
        // blank when something was withheld.
        form.QRLvacio.Caption =
            TQRDeclaracionJurada::LineaPeriodoVacio(dm->TAnticipos->field(QStringLiteral("Total_retenido"))->asFloat());
        // Each recipient gets its own file, named after its caption, so the two copies of one test
        // do not overwrite each other.
        const QString pdf = dir.filePath(para + QStringLiteral(".pdf"));
        QString error;
        // EXPECT rather than ASSERT: a failed export is reported with its reason, and the reading
        // below then fails on its own.
        EXPECT_TRUE(form.ExportarPdf(pdf, &error)) << error.toStdString();
        if (ruta)
            *ruta = pdf;
        const TextoPdf t = LeerTextoPdf(pdf);
        EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        // A single page is required; if the export failed, value(0) returns an empty page, so the
        // checks that follow fail instead of crashing.
        EXPECT_EQ(t.paginas.size(), 1) << "one page";
        return t.paginas.value(0);
    }

    // Its ASSERT leaves only this helper, so a missing text fails and the caller goes on to the
    // next place.
    void EnSuLugar(const QList<QList<PalabraPdf>> &pagina, const Lugar &l)
    {
        // For centred and right-aligned texts, the x hint passed to BuscarTexto is moved 20 mm
        // left of the anchor point, toward where such a box starts; left anchors pass their edge
        // unchanged.
        const double aproxX = l.ancla == Lugar::Izquierda ? l.x : l.x - 20;
        const std::optional<QRectF> caja = BuscarTexto(pagina, l.texto, aproxX, l.arriba);
        ASSERT_TRUE(caja.has_value()) << "missing: " << l.texto.toStdString();
        EXPECT_NEAR(caja->top(), l.arriba, kTolerancia) << l.texto.toStdString();
        // The coordinate of the found box that matches the place's anchor is compared with l.x.
        const double x = l.ancla == Lugar::Izquierda ? caja->left()
                         : l.ancla == Lugar::Centro  ? caja->center().x()
                                                     : caja->right();
        EXPECT_NEAR(x, l.x, kTolerancia) << l.texto.toStdString();
    }

    // Removed with its PDFs when the fixture is destroyed.
    QTemporaryDir dir;
    TQRDeclaracionJurada form;
};

} // namespace

TEST_F(Formulario, EveryTextStandsWhereTheFormPlacesIt)
{
    // The amounts exercise the thousands blanks and the cents: 1234567.5 must print "$ 1 234
    // 567.50", 0.07 "$ 0.07" and 2000000 "$ 2 000 000.00".
    Preparar(1234567.5, 1234.5, 100, 0.07, 2000000, 12.3);
    const QString codigo = ddjj::CodigoControl();
    const QList<QList<PalabraPdf>> pagina = Copia(TQRDeclaracionJurada::kParaKaru);
    const QString sujeto = QStringLiteral("Monto Total Sujeto a Retención");
    const QString retenido = QStringLiteral("Monto Total Retenido");
    // Each entry gives a place within its band, taken from the form's layout; each is checked
    // independently of the others.
    const Lugar lugares[] = {
        Izq("Para la K.A.R.U.", 2.1, 147.9),
        CentroBanda("MINISTERIO DE HACIENDA Y FINANZAS", 6.3),
        CentroBanda("AGENCIA PROVINCIAL DE RECAUDACIÓN TRIBUTARIA", 14.3),
        CentroBanda("PROVINCIA DE MENDOZA", 18.5),
        CentroBanda("Agente de Recaudación e Información de Impuesto de Sellos", 27.3),
        CentroBanda("Declaración Jurada - Escribanos", 31.2),
        Izq("Sello Recepción K.A.R.U.", 38.9, 156.9),
        Izq(codigo, 44.2, 156.6),
        Izq("Razón Social:", 55.3, 1.9),
        Izq("ESCRIBANIA EJEMPLO", 55.3, 25.4),
        Izq("C.U.I.T. :", 61.1, 1.9),
        Izq("20111111112", 61.1, 16.9),
        Izq("Domicilio Fiscal :", 69.8, 1.9),
        Izq("CALLE 1 N 100", 69.8, 30.7),
        Izq("Provincia :", 70.2, 110.4),
        Izq("PROVINCIA", 69.8, 128.1),
        Izq("Localidad", 75.9, 1.9),   // ten blanks part it from its colon
        Izq("LOCALIDAD", 75.7, 30.7),
        Izq("C. Postal :", 76.5, 110.4),
        Izq("9999", 75.7, 128.1),
        Izq("Año :", 87.0, 35.7),
        Izq("2005", 87.0, 46.3),
        Izq("Mes :", 87.0, 65.6),
        Izq("3", 87.3, 78.1),
        Izq("MARZO", 87.3, 83.6),
        Izq("Fecha :", 87.0, 143.7),
        Izq("10/04/2005", 87.0, 160.6),
        CentroEn("Monto Total Escrituras", 108.0, 16.1, 76.7),
        CentroEn(retenido, 108.0, 93.7, 76.7),
        DerechaEn("$ 1 234 567.50", 122.5, 16.9, 66.9),
        DerechaEn("$ 1 234.50", 122.5, 93.9, 68.8),
        Izq("Martilleros", 136.7, 15.5),
        CentroEn(sujeto, 147.3, 16.1, 76.7),
        CentroEn(retenido, 147.3, 93.7, 76.7),
        DerechaEn("$ 100.00", 161.9, 16.9, 66.9),
        DerechaEn("$ 0.07", 161.9, 93.9, 68.8),
        Izq("Vendedores", 175.2, 15.5),
        CentroEn(sujeto, 185.9, 16.1, 76.7),
        CentroEn(retenido, 185.9, 93.7, 76.7),
        DerechaEn("$ 2 000 000.00", 200.6, 16.9, 66.9),
        DerechaEn("$ 12.30", 200.6, 93.9, 68.8),
        Izq("El que suscribe" + QString(81, u'.') + ", en su carácter de " + QString(48, u'.') + "declara que", 4.0,
            2.1, kPie),
        Izq("los datos consignados en esta Declaración Jurada son completos y exactos, siendo fiel expresión de la "
            "verdad.-",
            9.3, 2.1, kPie),
        Izq("Se acepta con reserva al solo efecto formal y sujeta a posterior verificación.-", 14.0, 2.1, kPie),
        Izq("Lugar y Fecha :" + QString(41, u'_'), 35.7, 2.1, kPie),
        Izq("Firma :" + QString(26, u'_'), 35.7, 128.1, kPie),
    };
    for (const Lugar &l : lugares)
        EnSuLugar(pagina, l);
    // A positive withheld total leaves the empty-period line out.
    EXPECT_FALSE(BuscarTexto(pagina, TQRDeclaracionJurada::kPeriodoVacio, 0, 0));
    // The picture, the boxes and the frame are drawn; the fonts stand in for Arial and Tahoma.
    QString ruta;
    // A second export of the same copy, made only to get a file path for the font list; the first
    // call asked for no path.
    Copia(TQRDeclaracionJurada::kParaKaru, &ruta);
    const QStringList fuentes = FuentesPdf(ruta);
    // The expected names of the fonts embedded in the PDF, the last two of which the file's own
    // comment says stand in for Arial and Tahoma.
    EXPECT_TRUE(fuentes.contains(QStringLiteral("LiberationSans"))) << fuentes.join(' ').toStdString();
    EXPECT_TRUE(fuentes.contains(QStringLiteral("LiberationSans-BoldItalic"))) << fuentes.join(' ').toStdString();
    EXPECT_TRUE(fuentes.contains(QStringLiteral("WineTahoma"))) << fuentes.join(' ').toStdString();
}

TEST_F(Formulario, TheTwoCopiesDifferOnlyInTheRecipientLine)
{
    // Any amounts do here; only the recipient line may tell the copies apart.
    Preparar(100000, 1000, 0, 0, 0, 0);
    QString karu, agente;
    const QList<QList<PalabraPdf>> primera = Copia(TQRDeclaracionJurada::kParaKaru, &karu);
    const QList<QList<PalabraPdf>> segunda = Copia(TQRDeclaracionJurada::kParaAgente, &agente);
    EnSuLugar(primera, Izq("Para la K.A.R.U.", 2.1, 147.9));
    EnSuLugar(segunda, Izq("Para el Agente de Retención", 2.1, 147.9));

    // The words, with their places, but for the recipient line's.
    auto sinDestinatario = [](QStringList palabras, const QString &para) {
        // For each word of the recipient line, the first "word@..." entry is removed, one
        // occurrence per word; the word is regex-escaped because the dots in "K.A.R.U." would
        // otherwise match any character.
        for (const QString &p : para.split(u' '))
            palabras.removeOne(palabras.filter(QRegularExpression(QStringLiteral("^%1@").arg(QRegularExpression::escape(p)))).value(0));
        return palabras;
    };
    const QStringList a = sinDestinatario(PalabrasConPosicion(primera), TQRDeclaracionJurada::kParaKaru);
    const QStringList b = sinDestinatario(PalabrasConPosicion(segunda), TQRDeclaracionJurada::kParaAgente);
    EXPECT_EQ(a, b);
    // "Para la K.A.R.U." splits into three words, so exactly three entries must have been removed,
    // proving that each one was found where the regex looked.
    EXPECT_EQ(a.size(), PalabrasConPosicion(primera).size() - 3);

    // The pages as drawn by poppler: every pixel alike outside the recipient line.
    const QImage ia = PaginaPdf(karu, 100), ib = PaginaPdf(agente, 100);
    ASSERT_FALSE(ia.isNull());
    ASSERT_EQ(ia.size(), ib.size());
    // Pixels per millimetre at 100 dpi, about 3.94.
    const double px = 100 / 25.4;
    // The recipient line's area, from (156, 11.5) mm to (199, 16.5) mm, in pixels (614, 45) to
    // (783, 64); the line's own top is at 12.1 mm and its left at 157.9 mm, so it falls inside.
    const QRect destinatario(QPoint(int(156 * px), int(11.5 * px)), QPoint(int(199 * px), int(16.5 * px)));
    int distintos = 0, distintosFuera = 0;
    for (int y = 0; y < ia.height(); ++y)
        for (int x = 0; x < ia.width(); ++x)
            if (ia.pixel(x, y) != ib.pixel(x, y)) {
                ++distintos;
                // The bool counts as 1 when the differing pixel lies outside the recipient area.
                distintosFuera += !destinatario.contains(x, y);
            }
    // At least one pixel must differ, so the two recipient lines were really drawn differently.
    EXPECT_GT(distintos, 0);
    EXPECT_EQ(distintosFuera, 0);
}

TEST_F(Formulario, TheEmptyPeriodLineFollowsTheWithheldTotal)
{
    const struct {
        double retenido;
        bool linea;
    } casos[] = {{0, true}, {-5, true}, {0.01, false}, {1000, false}};
    for (const auto &c : casos)
        EXPECT_EQ(TQRDeclaracionJurada::LineaPeriodoVacio(c.retenido),
                  c.linea ? TQRDeclaracionJurada::kPeriodoVacio : QString())
            << c.retenido;

    // Deeds whose withheld amounts are 0 still leave the line on the form: the total decides.
    Deed(1, QDate(2005, 3, 5), 5000, 0);
    // The total withheld is 0 although a deed exists, so both copies must carry the line.
    Preparar(5000, 0, 0, 0, 0, 0);
    for (const QString &para : {TQRDeclaracionJurada::kParaKaru, TQRDeclaracionJurada::kParaAgente}) {
        const QList<QList<PalabraPdf>> pagina = Copia(para);
        // Header band offset 217.2 mm, so the line's top is expected at 227.2 mm.
        EnSuLugar(pagina, Izq(TQRDeclaracionJurada::kPeriodoVacio, 217.2, 2.1));
        EnSuLugar(pagina, DerechaEn("$ 0.00", 122.5, 93.9, 68.8));
    }
}

TEST_F(Formulario, AnEmptyPostalCodeLeavesItsPlaceBlank)
{
    Preparar(1, 1, 0, 0, 0, 0);
    // The notary row is changed after Preparar, so the form shows the values as posted here.
    dm->TEscribano->edit();
    dm->TEscribano->field(QStringLiteral("Codigo_Postal"))->clear();
    dm->TEscribano->field(QStringLiteral("E_mail"))->setValue(QStringLiteral("escribania@example.com"));
    dm->TEscribano->post();
    const QList<QList<PalabraPdf>> pagina = Copia(TQRDeclaracionJurada::kParaKaru);
    // The label is looked up near its place in the layout, 120.4 mm across and 86.5 mm down.
    const std::optional<QRectF> postal = BuscarTexto(pagina, QStringLiteral("C. Postal :"), kX0 + 110.4, kEncabezado + 76.5);
    ASSERT_TRUE(postal);
    for (const QList<PalabraPdf> &linea : pagina)
        for (const PalabraPdf &p : linea) {
            // A word to the right of the label whose top lies within 2 mm of the label's would be
            // a printed postal code; none may be there.
            EXPECT_FALSE(p.caja.left() > postal->right() && std::abs(p.caja.top() - postal->top()) < 2)
                << "beside the postal code: " << p.texto.toStdString();
            EXPECT_FALSE(p.texto.contains(u'@')) << "the e-mail is not printed";
        }
}

TEST_F(Formulario, WithoutTheReportEngineShowingIsAProgrammingError)
{
    // Unlike the fixture's form, this one never had guardarPdf set, and the report engine is not
    // showing it.
    TQRDeclaracionJurada suelto;
    EXPECT_THROW(suelto.Preview(), std::logic_error);
    // Both the preview and the PDF export must throw std::logic_error rather than draw nothing.
    EXPECT_THROW(suelto.ExportarPdf(dir.filePath(QStringLiteral("x.pdf"))), std::logic_error);
}
