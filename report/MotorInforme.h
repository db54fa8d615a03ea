#pragma once
// The report engine: lays the bands of a form (ui/Informe.h) out on pages and draws a page with
// one routine on any paint device whose origin is the paper's top-left corner: the preview, the
// printer and PDF all go through PintarPagina.
#include "ui/Informe.h"

#include <QList>

class QPainter;
class QPrinter;
class QWidget;

namespace informe {

// Where a band stands: its position in Pagina::bandas, which of its rows (detail bands), and
// its top edge in mm from the paper's top edge.
struct Colocacion {
    int banda = 0;
    int vez = 0;
    double arriba = 0;
};

// The pages of the form, each with the bands it carries in drawing order: the page header at
// the top of the printable area, the detail bands one under the other as long as they fit
// above the page footer, the footer at the foot of the printable area. There is always at
// least one page, even when a detail band has no rows.
QList<QList<Colocacion>> Disponer(const Pagina &pagina);

// Makes the faces the forms name available: Tahoma (the Debian package fonts-wine installs one
// outside the system's font folders) and Arial, drawn with the metric-compatible Liberation Sans
// where there is no Arial. Runs once; every drawing routine calls it.
void PrepararFuentes();

// Draws one page (0-based). The painter's device must have its origin at the paper's corner.
void PintarPagina(QPainter &painter, const Pagina &pagina, int numero);

// The page set-up on a printer: the paper and orientation of the form, the whole sheet
// addressable (the form draws its own margins), one copy, no duplex, automatic bin, all pages.
void PrepararImpresora(QPrinter &impresora, const Pagina &pagina);

// Draws every page on a printer (already set up); false when it could not be opened.
bool Imprimir(QPrinter &impresora, const Pagina &pagina);

// Writes the form as a PDF file. The file appears under its name only when complete; false
// (with the reason in *error) when it could not be written.
bool GuardarPdf(const Pagina &pagina, const QString &ruta, QString *error = nullptr);

// Shows the form in a modal preview, from which the user prints it on the host's printers or
// saves it as PDF; returns when the preview is closed.
void Previsualizar(const Pagina &pagina, QWidget *padre = nullptr);

} // namespace informe
