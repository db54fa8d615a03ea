/*
 * Runs poppler's command-line tools as child processes and turns their output into values a test
 * can compare. pdftotext's bounding-box XML becomes pages of lines of words with boxes in
 * millimetres, pdftoppm's PNG becomes an image, and pdffonts' table becomes a list of font names.
 * LeerTextoPdf builds the page structure that BuscarTexto and PalabrasConPosicion then walk one
 * page at a time.
 */
#include "tests/support/Pdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// A PDF point is 1/72 inch and an inch is 25.4 mm, so a word at xMin 72 points starts at 25.4 mm.
constexpr double kMmPorPunto = 25.4 / 72;

// Runs a poppler tool; its standard output, or nullopt when it failed.
std::optional<QByteArray> Ejecutar(const QString &programa, const QStringList &argumentos, QString *error = nullptr)
{
    QProcess p;
    p.start(programa, argumentos);
    // Failure here is not finishing within a minute, a crash or a nonzero exit; the error text
    // joins the program name, Qt's process error and the tool's standard error.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = programa + QStringLiteral(": ") + p.errorString() + QString::fromLocal8Bit(p.readAllStandardError());
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

// Collapses runs of spaces and drops those at the ends: "  Juan   Perez " becomes "Juan Perez".
// Only the space character separates words, not tabs.
QString Normalizado(const QString &texto) { return texto.split(u' ', Qt::SkipEmptyParts).join(u' '); }

} // namespace

TextoPdf LeerTextoPdf(const QString &pdf)
{
    TextoPdf t;
    const auto html = Ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")}, &t.error);
    if (!html)
        return t;
    QXmlStreamReader xml(*html);
    // Elements are matched by name alone: a page starts a new page, a line adds a line to the last
    // page, and a word joins the last line; a line before any page, or a word before any line, is
    // skipped.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            t.paginas.append(QList<QList<PalabraPdf>>());
        } else if (xml.name() == QLatin1String("line") && !t.paginas.isEmpty()) {
            t.paginas.last().append(QList<PalabraPdf>());
        } else if (xml.name() == QLatin1String("word") && !t.paginas.isEmpty() && !t.paginas.last().isEmpty()) {
            const auto a = xml.attributes();
            auto mm = [&](const char *n) { return a.value(QLatin1String(n)).toDouble() * kMmPorPunto; };
            const QRectF caja(QPointF(mm("xMin"), mm("yMin")), QPointF(mm("xMax"), mm("yMax")));
            // readElementText consumes the word's text and its end element, so the loop resumes
            // after the word.
            t.paginas.last().last().append({xml.readElementText(), caja});
        }
    }
    // An XML error keeps the pages read so far and puts the parser's message in error.
    if (xml.hasError())
        t.error = xml.errorString();
    return t;
}

std::optional<QRectF> BuscarTexto(const QList<QList<PalabraPdf>> &pagina, const QString &texto, double x, double y)
{
    const QStringList buscadas = Normalizado(texto).split(u' ');
    std::optional<QRectF> mejor;
    double distancia = 0;
    for (const QList<PalabraPdf> &linea : pagina) {
        // Tries each start where the whole run still fits in the line, so a run never spans two
        // lines; two searched words in a five-word line try starts 0 to 3.
        for (qsizetype i = 0; i + buscadas.size() <= linea.size(); ++i) {
            bool igual = true;
            for (qsizetype k = 0; k < buscadas.size() && igual; ++k)
                igual = linea[i + k].texto == buscadas[k];
            if (!igual)
                continue;
            // The box joins the run's first and last word boxes, and the distance is measured from
            // its top-left corner to (x, y); on a tie the run found first stays.
            const QRectF caja = linea[i].caja.united(linea[i + buscadas.size() - 1].caja);
            const double d = std::hypot(caja.left() - x, caja.top() - y);
            if (!mejor || d < distancia) {
                mejor = caja;
                distancia = d;
            }
        }
    }
    return mejor;
}

QStringList PalabrasConPosicion(const QList<QList<PalabraPdf>> &pagina)
{
    QStringList out;
    for (const QList<PalabraPdf> &linea : pagina)
        for (const PalabraPdf &p : linea)
            out << QStringLiteral("%1@%2,%3").arg(p.texto).arg(p.caja.left(), 0, 'f', 1).arg(p.caja.top(), 0, 'f', 1);
    return out;
}

QImage PaginaPdf(const QString &pdf, int dpi)
{
    // The temporary folder and the PNG in it are removed when dir goes out of scope, so the image
    // is loaded before returning.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("pagina"));
    // With -singlefile and only page 1 asked for, pdftoppm writes base plus ".png", with no page
    // number in the name.
    if (!Ejecutar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("1"), pdf, base}))
        return {};
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QStringList FuentesPdf(const QString &pdf)
{
    QStringList out;
    // A failed pdffonts run becomes empty output, so the result is an empty list rather than an
    // error.
    const QStringList lineas = QString::fromUtf8(Ejecutar(QStringLiteral("pdffonts"), {pdf}).value_or(QByteArray())).split(u'\n');
    // A subset font's name carries six capital letters and a plus, as in
    // "ABCDEF+LiberationSans-Bold"; removing them leaves the base name.
    static const QRegularExpression subconjunto(QStringLiteral("^[A-Z]{6}\\+"));
    // The first two lines of pdffonts' output are the column titles and a dashed rule; each name
    // is the text up to the first space, so a name containing a space is cut there.
    for (qsizetype i = 2; i < lineas.size(); ++i) {
        const QString nombre = lineas[i].section(u' ', 0, 0);
        if (!nombre.isEmpty())
            out << QString(nombre).remove(subconjunto);
    }
    return out;
}
