// The report engine: bands laid out on pages, one drawing routine for PDF, printer and preview,
// the page set-up, and the faces that stand in for Arial and Tahoma.
#include "report/MotorInforme.h"
#include "tests/support/Conductor.h"
#include "tests/support/Pdf.h"

#include <QAction>
#include <QFileInfo>
#include <QFontInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace informe;

namespace {

// Builds a text element at offsets from its band's top and from the left margin, always in Arial
// 10, plain.
Elemento Texto(const QString &texto, double arriba, double izquierda, double ancho = 0,
               Alineacion a = Alineacion::Izquierda)
{
    Elemento e;
    e.texto = texto;
    e.arriba = arriba;
    e.izquierda = izquierda;
    e.ancho = ancho;
    e.alineacion = a;
    e.fuente = {QStringLiteral("Arial"), 10, false, false};
    return e;
}

// veces is how many times the band repeats; Disponer places each repetition separately, reported
// as vez 0, 1, ….
Banda Nueva(Banda::Tipo tipo, double alto, QList<Elemento> elementos = {}, int veces = 1)
{
    Banda b;
    b.tipo = tipo;
    b.alto = alto;
    b.elementos = std::move(elementos);
    b.veces = veces;
    return b;
}

// Bands are indexed 0 header (30), 1 detail (100, repeated filas times), 2 footer (20); the tests
// use these indices as Colocacion::banda.
Pagina Modelo(int filas)
{
    Pagina p;
    p.titulo = QStringLiteral("Prueba");
    p.bandas = {Nueva(Banda::Tipo::EncabezadoPagina, 30, {Texto(QStringLiteral("ENCABEZADO"), 5, 20)}),
                Nueva(Banda::Tipo::Detalle, 100, {Texto(QStringLiteral("DETALLE"), 10, 20)}, filas),
                Nueva(Banda::Tipo::PiePagina, 20, {Texto(QStringLiteral("PIE"), 5, 20)})};
    return p;
}

} // namespace

TEST(MotorInforme, BandsAreLaidOutOnPages)
{
    // A4 with 10 mm margins: the footer's top is 297 - 10 - 20 = 267; two detail rows of
    // 100 mm fit under the 30 mm header (40 to 240), a third goes to the next page.
    const QList<QList<Colocacion>> paginas = Disponer(Modelo(5));
    // Two rows fit on each page, so five rows need three pages.
    ASSERT_EQ(paginas.size(), 3);
    auto lugares = [](const QList<Colocacion> &pagina) {
        QList<std::tuple<int, int, double>> out;
        for (const Colocacion &c : pagina)
            out.append({c.banda, c.vez, c.arriba});
        return out;
    };
    using L = QList<std::tuple<int, int, double>>;
    // On each page the header and footer are placed before the detail rows, and the header sits at
    // the 10 mm top margin.
    EXPECT_EQ(lugares(paginas[0]), (L{{0, 0, 10.0}, {2, 0, 267.0}, {1, 0, 40.0}, {1, 1, 140.0}}));
    EXPECT_EQ(lugares(paginas[1]), (L{{0, 0, 10.0}, {2, 0, 267.0}, {1, 2, 40.0}, {1, 3, 140.0}}));
    EXPECT_EQ(lugares(paginas[2]), (L{{0, 0, 10.0}, {2, 0, 267.0}, {1, 4, 40.0}}));

    // Without rows the page still prints, with its header and footer.
    const QList<QList<Colocacion>> vacia = Disponer(Modelo(0));
    // Zero rows still yields one page.
    ASSERT_EQ(vacia.size(), 1);
    EXPECT_EQ(lugares(vacia[0]), (L{{0, 0, 10.0}, {2, 0, 267.0}}));
}

TEST(MotorInforme, ThePrinterGetsThePageSetUp)
{
    QPrinter impresora(QPrinter::HighResolution);
    // These are set to non-default values first so that the checks below show that
    // PrepararImpresora resets them.
    impresora.setCopyCount(3);
    impresora.setDuplex(QPrinter::DuplexLongSide);
    impresora.setPageOrientation(QPageLayout::Landscape);
    PrepararImpresora(impresora, Modelo(1));
    EXPECT_EQ(impresora.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(impresora.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_TRUE(impresora.fullPage()) << "the form draws its own 10 mm margins from the paper's corner";
    EXPECT_EQ(impresora.copyCount(), 1);
    EXPECT_EQ(impresora.duplex(), QPrinter::DuplexNone);
    EXPECT_EQ(impresora.paperSource(), QPrinter::Auto);
    EXPECT_EQ(impresora.printRange(), QPrinter::AllPages);
    // The document name comes from the Pagina's titulo.
    EXPECT_EQ(impresora.docName(), QStringLiteral("Prueba"));
}

TEST(MotorInforme, ThePdfHasEveryPageWithItsTextsInPlace)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("prueba.pdf"));
    Pagina p = Modelo(3);
    // The header band starts at the 10 mm margin, so CENTRADO's box runs from 10 to 110 (centre
    // 60) and DERECHA's from 60 to 140 (right edge 140).
    p.bandas[0].elementos << Texto(QStringLiteral("CENTRADO"), 12, 0, 100, Alineacion::Centro)
                          << Texto(QStringLiteral("DERECHA"), 20, 50, 80, Alineacion::Derecha);
    Elemento enBanda = Texto(QStringLiteral("EN LA BANDA"), 5, 0);
    // centrado centres across the printable width: (210 - 2·10) / 2 = 95 from the margin, hence
    // the centre expected at 105.
    enBanda.centrado = true;
    p.bandas[2].elementos << enBanda;
    QString error;
    ASSERT_TRUE(GuardarPdf(p, ruta, &error)) << error.toStdString();

    const TextoPdf t = LeerTextoPdf(ruta);
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    // Three rows, two per page, give two pages.
    ASSERT_EQ(t.paginas.size(), 2);
    for (const auto &pagina : t.paginas) {
        const auto encabezado = BuscarTexto(pagina, QStringLiteral("ENCABEZADO"), 30, 15);
        ASSERT_TRUE(encabezado);
        EXPECT_NEAR(encabezado->left(), 30, 0.5);
        EXPECT_NEAR(encabezado->top(), 15, 0.5);
        const auto centrado = BuscarTexto(pagina, QStringLiteral("CENTRADO"), 40, 22);
        ASSERT_TRUE(centrado);
        EXPECT_NEAR(centrado->center().x(), 10 + 50, 0.5);
        const auto derecha = BuscarTexto(pagina, QStringLiteral("DERECHA"), 100, 30);
        ASSERT_TRUE(derecha);
        EXPECT_NEAR(derecha->right(), 10 + 50 + 80, 0.5);
        const auto pie = BuscarTexto(pagina, QStringLiteral("PIE"), 30, 272);
        ASSERT_TRUE(pie);
        // The footer band's top is at 267, plus the element's offset of 5.
        EXPECT_NEAR(pie->top(), 267 + 5, 0.5);
        const auto enLaBanda = BuscarTexto(pagina, QStringLiteral("EN LA BANDA"), 90, 272);
        ASSERT_TRUE(enLaBanda);
        EXPECT_NEAR(enLaBanda->center().x(), 10 + 95, 0.5);
    }
    // Two detail rows on the first page, the third on the second.
    auto tops = [](const QList<QList<PalabraPdf>> &pagina) {
        QList<int> out;
        for (const auto &linea : pagina)
            for (const PalabraPdf &w : linea)
                if (w.texto == QLatin1String("DETALLE"))
                    out << qRound(w.caja.top());
        return out;
    };
    // Detail bands start at 40 and 140, plus the element's offset of 10.
    EXPECT_EQ(tops(t.paginas[0]), (QList<int>{50, 150}));
    EXPECT_EQ(tops(t.paginas[1]), (QList<int>{50}));
}

TEST(MotorInforme, RectanglesFillsFramesAndClippedTexts)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("dibujo.pdf"));
    Pagina p = Modelo(0);
    Elemento gris;
    gris.tipo = Elemento::Tipo::Rectangulo;
    gris.arriba = 10;
    gris.izquierda = 20;
    gris.ancho = 50;
    gris.alto = 20;
    // The header band's top is 10, so the rectangle spans x 30 to 80 and y 20 to 40 on the page;
    // en(55, 30) lies inside it and en(30, 30) on its left edge.
    gris.relleno = QColor(0xD9, 0xD9, 0xD9);
    // A field narrower than its text shows only what fits in its box.
    Elemento campo = Texto(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), 0, 100, 20);
    campo.alto = 5;
    p.bandas[0].elementos = {gris, campo};
    ASSERT_TRUE(GuardarPdf(p, ruta));

    const QImage pagina = PaginaPdf(ruta, 100);
    ASSERT_FALSE(pagina.isNull());
    // Pixels per millimetre at 100 dpi.
    const double px = 100 / 25.4;
    auto en = [&](double x, double y) { return QColor(pagina.pixel(int(x * px), int(y * px))); };
    EXPECT_EQ(en(10 + 45, 10 + 20), QColor(0xD9, 0xD9, 0xD9)) << "the fill";
    EXPECT_LT(en(10 + 20, 10 + 20).lightness(), 128) << "the rectangle's frame line";
    // The lines at x 10 and 200 are the 10 mm margins of the 210 mm page, and x 12 lies between
    // them.
    EXPECT_LT(en(10, 150).lightness(), 128) << "the frame around the printable area";
    EXPECT_LT(en(200, 150).lightness(), 128);
    EXPECT_EQ(en(12, 150), QColor(Qt::white));
    // Nothing of the field is drawn right of its box.
    int tinta = 0, fuera = 0;
    for (int y = int(10.5 * px); y < int(16 * px); ++y)   // under the frame line at 10 mm
        for (int x = int(105 * px); x < int(160 * px); ++x)
            if (QColor(pagina.pixel(x, y)).lightness() < 128)
                ++(x < int(130 * px) ? tinta : fuera);
    EXPECT_GT(tinta, 0);
    EXPECT_EQ(fuera, 0);
}

TEST(MotorInforme, APdfThatCannotBeWrittenLeavesNoFile)
{
    QTemporaryDir dir;
    // The subfolders do not exist, so the write has to fail.
    const QString ruta = dir.filePath(QStringLiteral("no/existe/prueba.pdf"));
    QString error;
    EXPECT_FALSE(GuardarPdf(Modelo(1), ruta, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ruta));
}

TEST(MotorInforme, ArialAndTahomaHaveTheirFaces)
{
    // Must run before the faces are resolved; Arial may resolve to Liberation Sans, while Tahoma,
    // regular and bold, must resolve to itself.
    PrepararFuentes();
    const QString arial = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    EXPECT_TRUE(arial == QLatin1String("Arial") || arial == QLatin1String("Liberation Sans")) << arial.toStdString();
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Tahoma"))).family(), QStringLiteral("Tahoma"));
    QFont negrita(QStringLiteral("Tahoma"));
    negrita.setBold(true);
    EXPECT_EQ(QFontInfo(negrita).family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(QFontInfo(negrita).bold());
}

TEST(MotorInforme, ThePreviewIsModalAndOffersPrintingAndPdf)
{
    const Pagina p = Modelo(3);
    bool volvio = false;
    ConVentana(
        [&] {
            // Previsualizar returns only after the dialog closes; volvio shows that it did.
            Previsualizar(p);
            volvio = true;
        },
        [&](QDialog &d) {
            auto *vista = qobject_cast<QPrintPreviewDialog *>(&d);
            ASSERT_NE(vista, nullptr);
            EXPECT_TRUE(vista->isModal());
            EXPECT_EQ(vista->windowTitle(), QStringLiteral("Prueba"));
            auto *hoja = vista->findChild<QPrintPreviewWidget *>();
            ASSERT_NE(hoja, nullptr);
            // Three rows make two pages, as in the PDF.
            EXPECT_EQ(hoja->pageCount(), 2);
            EXPECT_EQ(hoja->orientation(), QPageLayout::Portrait);
            EXPECT_NE(vista->findChild<QAction *>(QStringLiteral("AGuardarPdf")), nullptr);
            // The page is drawn in it: there is ink on the preview.
            const QImage vistaHoja = hoja->grab().toImage();
            int tinta = 0;
            // Samples every second pixel; any sample darker than gray 64 counts as ink.
            for (int y = 0; y < vistaHoja.height(); y += 2)
                for (int x = 0; x < vistaHoja.width(); x += 2)
                    tinta += qGray(vistaHoja.pixel(x, y)) < 64;
            EXPECT_GT(tinta, 0);
            // Closing the dialog lets Previsualizar return.
            d.reject();
        });
    EXPECT_TRUE(volvio);
}
