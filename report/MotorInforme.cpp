/*
 * Lays a form's bands out on pages and draws them on any paint device. Disponer turns the band
 * list into per-page placements in mm. PintarPagina recomputes that layout, picks one page and has
 * a Pintor turn mm into device pixels, draw each placed band and then the optional frame. Imprimir
 * and GuardarPdf take the page count from Disponer and call PintarPagina for each page on a
 * printer or a PDF writer. Previsualizar sets up a printer and has the preview dialog call
 * Imprimir whenever it repaints. PrepararFuentes runs before drawing, and its static flag makes
 * later calls return at once.
 */
#include "report/MotorInforme.h"

#include "data/Messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QToolBar>

namespace informe {

namespace {

// Dividing a device's dots per inch by this gives pixels per mm, e.g. 1200 dpi / 25.4 ≈ 47.24 px
// per mm.
constexpr double kMmPorPulgada = 25.4;

// Where Debian's fonts-wine keeps its Tahoma, outside the system's font folders. Only the
// regular face is taken: Wine's bold face has bold widths but regular-weight outlines, so it
// prints like a spaced-out regular; bold Tahoma is the regular face emboldened instead, with the
// same ascent (so bold and regular texts on one line share their baseline).
const QString kTahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");

// When the paper's width × height in mm equals A4's, the named A4 size is returned so the printer
// sees a standard paper; any other size becomes a custom size in mm.
QPageSize TamanioPagina(const Pagina &p)
{
    const QPageSize a4(QPageSize::A4);
    const QSizeF mm(p.anchoPapel, p.altoPapel);
    return a4.size(QPageSize::Millimeter) == mm ? a4 : QPageSize(mm, QPageSize::Millimeter);
}

// Only Vertical maps to portrait; any other value gives landscape.
QPageLayout::Orientation OrientacionQt(const Pagina &p)
{
    return p.orientacion == Orientacion::Vertical ? QPageLayout::Portrait : QPageLayout::Landscape;
}

// The font an element is drawn with.
QFont FuenteDe(const Fuente &f)
{
    QFont font(f.familia);
    font.setPointSizeF(f.puntos);
    font.setBold(f.negrita);
    font.setItalic(f.cursiva);
    // Unhinted outlines: widths scale exactly with the resolution, so the preview, the printer
    // and the PDF lay a text out alike. No shaping: no ligature turns "fi" into one glyph, so
    // the PDF's text reads as the form's.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return font;
}

// Draws on a device whose units are its pixels, placing things in mm from the paper's corner.
class Pintor {
public:
    // kx_ and ky_ are the device's pixels per mm on each axis, taken once from its logical dpi;
    // every mm value drawn is multiplied by them.
    Pintor(QPainter &p, const Pagina &pagina)
        : p_(p), pagina_(pagina), kx_(p.device()->logicalDpiX() / kMmPorPulgada),
          ky_(p.device()->logicalDpiY() / kMmPorPulgada)
    {
    }

    // E.g. at 1200 dpi a box 10 mm wide becomes about 472.4 px wide.
    QRectF Px(const QRectF &mm) const { return {mm.x() * kx_, mm.y() * ky_, mm.width() * kx_, mm.height() * ky_}; }

    QPen Linea() const
    {
        QPen pen(Qt::black);
        // The line width in mm is scaled by the horizontal factor only; miter joins keep the frame
        // corners square.
        pen.setWidthF(pagina_.grosorLinea * kx_);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

    void Marco(const QRectF &mm, const QColor &relleno)
    {
        p_.setPen(Linea());
        // An invalid colour means an outline with no fill.
        p_.setBrush(relleno.isValid() ? QBrush(relleno) : QBrush(Qt::NoBrush));
        p_.drawRect(Px(mm));
    }

    // Elements are drawn in list order, so later ones paint over earlier ones; x0 is the left
    // margin and arriba the band's top as placed by Disponer. Rectangles and images get no natural
    // size, so one without width or height has zero in that direction.
    void Banda(const informe::Banda &b, double arriba)
    {
        const double x0 = pagina_.margenIzquierdo;
        for (const Elemento &e : b.elementos) {
            switch (e.tipo) {
            case Elemento::Tipo::Rectangulo:
                Marco(Caja(e, x0, arriba, 0, 0), e.relleno);
                break;
            case Elemento::Tipo::Imagen: {
                // The element's text is used as the image's file name and is loaded on every draw;
                // a failed load gives a null image.
                const QImage imagen(e.texto);
                p_.drawImage(Px(Caja(e, x0, arriba, 0, 0)), imagen);
                break;
            }
            case Elemento::Tipo::Texto:
                Texto(e, x0, arriba);
                break;
            }
        }
    }

private:
    // The element's box in mm on the paper; a text without width or height takes its own.
    QRectF Caja(const Elemento &e, double x0, double y0, double anchoTexto, double altoTexto) const
    {
        // A width or height of zero or less falls back to the measured text size. A centred
        // element ignores izquierda and sits in the middle of the usable width: e.g. anchoUtil 190
        // and ancho 50 give izquierda 70, then x0 is added.
        const double ancho = e.ancho > 0 ? e.ancho : anchoTexto;
        const double alto = e.alto > 0 ? e.alto : altoTexto;
        const double izquierda = e.centrado ? (pagina_.anchoUtil() - ancho) / 2 : e.izquierda;
        return {x0 + izquierda, y0 + e.arriba, ancho, alto};
    }

    void Texto(const Elemento &e, double x0, double y0)
    {
        // Metrics are taken on the painter's own device, so the measured width matches what is
        // drawn; converted back to mm, it becomes the box of an element that has no size of its
        // own.
        const QFont font = FuenteDe(e.fuente);
        const QFontMetricsF fm(font, p_.device());
        const double ancho = fm.horizontalAdvance(e.texto);
        const QRectF caja = Px(Caja(e, x0, y0, ancho / kx_, fm.height() / ky_));
        // The fill goes first, so the frame and the text lie over it.
        if (e.relleno.isValid())
            p_.fillRect(caja, e.relleno);
        if (e.marco) {
            p_.setPen(Linea());
            p_.setBrush(Qt::NoBrush);
            p_.drawRect(caja);
        }
        // Left alignment starts at the box's left edge. Centro adds half the spare width, e.g. a
        // 400 px box and 300 px of text give left + 50. Derecha ends the text at the right edge;
        // text wider than the box starts left of it.
        double x = caja.left();
        if (e.alineacion == Alineacion::Centro)
            x += (caja.width() - ancho) / 2;
        else if (e.alineacion == Alineacion::Derecha)
            x = caja.right() - ancho;
        // save/restore keep this clip and font from reaching later elements. The clip is set only
        // when the element has its own size, since a box taken from the text's metrics already
        // holds the text.
        p_.save();
        if (e.ancho > 0 || e.alto > 0)
            p_.setClipRect(caja, Qt::IntersectClip);
        p_.setFont(font);
        p_.setPen(Qt::black);
        // drawText places the baseline, so the ascent is added to the box's top.
        p_.drawText(QPointF(x, caja.top() + fm.ascent()), e.texto);
        p_.restore();
    }

    // Both are references, so a Pintor must not outlive the painter or the page it draws.
    QPainter &p_;
    const Pagina &pagina_;
    double kx_, ky_;
};

} // namespace

// Band indices are first sorted by type, and footer heights are summed. Each new page stacks the
// headers from the top margin and stacks the footers so that the last one ends at the bottom of
// the usable area. Detail rows follow the headers, each detail band repeated veces times; a band
// with veces 0 places nothing. E.g. top margin 10, altoUtil 277 and a 15 mm footer give fondo 287,
// so rows must end by 272: at y = 260, a 15 mm row would end at 275 and goes to a new page.
QList<QList<Colocacion>> Disponer(const Pagina &pagina)
{
    const double tope = pagina.margenSuperior;
    const double fondo = pagina.margenSuperior + pagina.altoUtil();
    QList<int> encabezados, pies, detalles;
    double altoPie = 0;
    for (int i = 0; i < pagina.bandas.size(); ++i) {
        switch (pagina.bandas[i].tipo) {
        case Banda::Tipo::EncabezadoPagina:
            encabezados << i;
            break;
        case Banda::Tipo::PiePagina:
            pies << i;
            altoPie += pagina.bandas[i].alto;
            break;
        case Banda::Tipo::Detalle:
            detalles << i;
            break;
        }
    }

    QList<QList<Colocacion>> paginas;
    double y = 0;
    auto nuevaPagina = [&] {
        paginas.append(QList<Colocacion>());
        y = tope;
        for (int i : std::as_const(encabezados)) {
            paginas.last().append({i, 0, y});
            y += pagina.bandas[i].alto;
        }
        double pie = fondo - altoPie;
        for (int i : std::as_const(pies)) {
            paginas.last().append({i, 0, pie});
            pie += pagina.bandas[i].alto;
        }
    };
    nuevaPagina();
    for (int i : std::as_const(detalles)) {
        const Banda &b = pagina.bandas[i];
        for (int vez = 0; vez < b.veces; ++vez) {
            // A band that does not fit goes to the next page, unless the page holds no detail yet.
            const bool vacia = paginas.last().size() == encabezados.size() + pies.size();
            if (y + b.alto > fondo - altoPie + 1e-9 && !vacia)
                nuevaPagina();
            paginas.last().append({i, vez, y});
            y += b.alto;
        }
    }
    return paginas;
}

void PrepararFuentes()
{
    // The static flag makes every call after the first return at once.
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    // The family list is read once. The Tahoma file is registered only when no Tahoma is installed
    // and the file exists; Arial is substituted only when no Arial is installed.
    const QStringList familias = QFontDatabase::families();
    if (!familias.contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive) && QFileInfo::exists(kTahoma))
        QFontDatabase::addApplicationFont(kTahoma);
    if (!familias.contains(QStringLiteral("Arial"), Qt::CaseInsensitive))
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

// The whole layout is recomputed on every call, so drawing n pages lays the form out n + 1 times
// counting the caller's count. An out-of-range numero draws nothing. save/restore give the caller
// back its painter state, and the page frame is drawn last, over the bands.
void PintarPagina(QPainter &painter, const Pagina &pagina, int numero)
{
    PrepararFuentes();
    const QList<QList<Colocacion>> paginas = Disponer(pagina);
    if (numero < 0 || numero >= paginas.size())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Pintor pintor(painter, pagina);
    for (const Colocacion &c : paginas[numero])
        pintor.Banda(pagina.bandas[c.banda], c.arriba);
    if (pagina.marco)
        pintor.Marco({pagina.margenIzquierdo, pagina.margenSuperior, pagina.anchoUtil(), pagina.altoUtil()}, QColor());
    painter.restore();
}

void PrepararImpresora(QPrinter &impresora, const Pagina &pagina)
{
    impresora.setPageSize(TamanioPagina(pagina));
    impresora.setPageOrientation(OrientacionQt(pagina));
    // A full page puts the origin at the paper's corner, as PintarPagina requires.
    impresora.setFullPage(true);
    impresora.setCopyCount(1);
    impresora.setDuplex(QPrinter::DuplexNone);
    impresora.setPaperSource(QPrinter::Auto);
    impresora.setPrintRange(QPrinter::AllPages);
    impresora.setDocName(pagina.titulo);
}

// newPage is called only between pages, so no blank sheet follows the last one. The result is
// whether the painter ended cleanly; the pages themselves report nothing.
bool Imprimir(QPrinter &impresora, const Pagina &pagina)
{
    QPainter painter;
    if (!painter.begin(&impresora))
        return false;
    const int paginas = int(Disponer(pagina).size());
    for (int i = 0; i < paginas; ++i) {
        if (i > 0)
            impresora.newPage();
        PintarPagina(painter, pagina, i);
    }
    return painter.end();
}

bool GuardarPdf(const Pagina &pagina, const QString &ruta, QString *error)
{
    // QSaveFile writes to a temporary file, and only commit puts it under ruta; any early return
    // leaves ruta untouched.
    QSaveFile archivo(ruta);
    auto fallar = [&](const QString &porque) {
        if (error)
            *error = porque;
        return false;
    };
    if (!archivo.open(QIODevice::WriteOnly))
        return fallar(archivo.errorString());
    {
        QPdfWriter pdf(&archivo);
        // At 1200 dpi the mm-to-pixel factor is about 47.24; zero margins keep the origin at the
        // paper's corner.
        pdf.setResolution(1200);
        pdf.setPageLayout(QPageLayout(TamanioPagina(pagina), OrientacionQt(pagina), QMarginsF()));
        pdf.setTitle(pagina.titulo);
        pdf.setCreator(kTituloAplicacion);
        QPainter painter;
        if (!painter.begin(&pdf))
            return fallar(archivo.errorString());
        const int paginas = int(Disponer(pagina).size());
        for (int i = 0; i < paginas; ++i) {
            if (i > 0)
                pdf.newPage();
            PintarPagina(painter, pagina, i);
        }
        painter.end();
    }
    if (!archivo.commit())
        return fallar(archivo.errorString());
    return true;
}

// The preview's printer is high resolution and set up like a real one. paintRequested fires
// whenever the dialog needs its pages, and the handler prints into the dialog's own printer. The
// handlers hold pagina by reference, which holds because exec blocks until the dialog closes.
void Previsualizar(const Pagina &pagina, QWidget *padre)
{
    PrepararFuentes();
    QPrinter impresora(QPrinter::HighResolution);
    PrepararImpresora(impresora, pagina);
    QPrintPreviewDialog vista(&impresora, padre);
    vista.setObjectName(QStringLiteral("VistaPrevia"));
    vista.setWindowTitle(pagina.titulo);
    QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista,
                     [&pagina](QPrinter *p) { Imprimir(*p, pagina); });
    // Besides printing, the form can be kept as a PDF file.
    if (auto *barra = vista.findChild<QToolBar *>()) {
        barra->addSeparator();
        QAction *pdf = barra->addAction(QStringLiteral("Guardar en PDF..."));
        pdf->setObjectName(QStringLiteral("AGuardarPdf"));
        QObject::connect(pdf, &QAction::triggered, &vista, [&vista, &pagina] {
            const QString ruta = QFileDialog::getSaveFileName(&vista, QStringLiteral("Guardar en PDF"),
                                                              pagina.titulo + QStringLiteral(".pdf"),
                                                              QStringLiteral("Documentos PDF (*.pdf)"));
            QString error;
            // A cancelled file dialog gives an empty path and nothing is saved; a failed save
            // shows the path and the reason.
            if (!ruta.isEmpty() && !GuardarPdf(pagina, ruta, &error))
                Aviso(QStringLiteral("\rNo se pudo Guardar el Archivo\r%1\r\r%2").arg(ruta, error));
        });
    }
    vista.exec();
}

} // namespace informe
