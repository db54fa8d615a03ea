#pragma once
// Reads a PDF back the way a checker outside the program would, with poppler's command-line
// tools: the words of a page with their boxes (pdftotext -bbox-layout) and the page as a
// picture (pdftoppm). Positions are in millimetres from the paper's top-left corner.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

struct PalabraPdf {
    QString texto;
    QRectF caja;   // mm
};

// The lines of each page, each a list of words in reading order.
struct TextoPdf {
    QList<QList<QList<PalabraPdf>>> paginas;
    QString error;   // why the PDF could not be read (empty when it was)
};

TextoPdf LeerTextoPdf(const QString &pdf);

// A run of words of one line that reads `texto` (its words, blanks not counted), the one whose
// first word starts nearest to (x, y) mm; nullopt when the page has none. The box spans the run.
std::optional<QRectF> BuscarTexto(const QList<QList<PalabraPdf>> &pagina, const QString &texto, double x, double y);

// Every word of a page, as "text@x,y" with the position rounded to 0.1 mm (to compare pages).
QStringList PalabrasConPosicion(const QList<QList<PalabraPdf>> &pagina);

// The first page drawn at `dpi` dots per inch (null on failure).
QImage PaginaPdf(const QString &pdf, int dpi);

// The fonts embedded in the PDF, by their base names ("LiberationSans-Bold").
QStringList FuentesPdf(const QString &pdf);
