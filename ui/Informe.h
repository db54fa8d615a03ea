#pragma once
// A printed form as data: the page set-up and the bands, each holding elements placed in
// millimetres (texts, field values, rectangles, pictures) with their fonts, alignment, fill
// and frame. A form builds this model from its data; the report engine (report/) lays the
// bands out on pages and draws them, with one routine, on the preview, the printer and PDF.
#include <QColor>
#include <QList>
#include <QString>

namespace informe {

// A caption that the caller of a form sets before each preview (a label of the form).
struct Etiqueta {
    QString Caption;
};

struct Fuente {
    QString familia;        // "Arial", "Tahoma": the engine uses the installed face for it
    double puntos = 10;
    bool negrita = false;
    bool cursiva = false;
};

enum class Alineacion { Izquierda, Centro, Derecha };

struct Elemento {
    enum class Tipo {
        Texto,        // a fixed text, a caption set by the caller, a field value or a system value
        Rectangulo,   // a frame line, optionally filled
        Imagen,       // a picture from the program's resources, stretched to its box
    };
    Tipo tipo = Tipo::Texto;
    QString nombre;           // the component's name (QRLPara, QRDBAnio), for maintainers and tests
    double arriba = 0;        // mm from the band's top edge
    double izquierda = 0;     // mm from the band's left edge
    bool centrado = false;    // the left edge is where the element stands centred in the band
    double ancho = 0;         // mm; 0: a text as wide as it is ("fits text")
    double alto = 0;          // mm; 0: a text as high as its line
    QString texto;            // the text shown, or the picture's resource path
    Fuente fuente;
    Alineacion alineacion = Alineacion::Izquierda;   // of the text inside its width
    QColor relleno;           // background; invalid: transparent (drawn on what lies below)
    bool marco = false;       // a frame line around a text (rectangles always have one)
};

struct Banda {
    enum class Tipo {
        EncabezadoPagina,   // at the top of the page
        Detalle,            // once for each row of its dataset, one under the other
        PiePagina,          // at the foot of the printable area
    };
    Tipo tipo = Tipo::Detalle;
    QString nombre;
    double alto = 0;                  // mm
    int veces = 1;                    // a detail band: the number of rows of its dataset
    QList<Elemento> elementos;        // drawn in this order (later ones over earlier ones)
};

enum class Orientacion { Vertical, Horizontal };

struct Pagina {
    QString titulo;                        // the report's title (the document's title in PDF)
    double anchoPapel = 210;               // mm, A4 portrait
    double altoPapel = 297;
    Orientacion orientacion = Orientacion::Vertical;
    double margenIzquierdo = 10, margenSuperior = 10, margenDerecho = 10, margenInferior = 10;
    bool marco = true;                     // a frame line around the printable area
    double grosorLinea = 0.25;             // mm, for frames and rectangles
    QList<Banda> bandas;                   // in printing order

    double anchoUtil() const { return anchoPapel - margenIzquierdo - margenDerecho; }
    double altoUtil() const { return altoPapel - margenSuperior - margenInferior; }
};

} // namespace informe
