/*
 * Builds the printed declaration as a page model, from small helpers that place rectangles, texts
 * and the emblem in millimetres. Modelo puts them into three bands: a page header holding the
 * whole body of the form, an empty detail band repeated once per QRepDdjj row, and a footer with
 * the statement and signature lines. Values are read from the data module's current TEscribano and
 * TAnticipos rows, and from the caption fields, at the moment Modelo runs. Preview and ExportarPdf
 * each rebuild the model and hand it to the engine callback the program installed.
 */
#include "declarations/TQRDeclaracionJurada.h"

#include "data/Esquema.h"
#include "data/Formato.h"
#include "data/TDModulo.h"
#include "ui/Recursos.h"

#include <stdexcept>

using informe::Alineacion;
using informe::Banda;
using informe::Elemento;
using informe::Fuente;

namespace {

// Texto gives every text a white background, so the texts that sit on these grey areas are passed
// through Transparente to let the grey show.
const QColor kGris(0xD9, 0xD9, 0xD9);   // the period strip and the title rows of the totals
const QColor kBlanco(Qt::white);

// The family is fixed; the size is in points, and bold and italic are off unless asked for.
Fuente Arial(double puntos, bool negrita = false, bool cursiva = false)
{
    return {QStringLiteral("Arial"), puntos, negrita, cursiva};
}
Fuente Tahoma(double puntos, bool negrita = false) { return {QStringLiteral("Tahoma"), puntos, negrita, false}; }

// An element of a kind at its place, in mm from the band's top-left corner.
Elemento Colocado(Elemento::Tipo tipo, const char *nombre, double arriba, double izquierda, double ancho, double alto)
{
    Elemento e;
    e.tipo = tipo;
    e.nombre = QLatin1String(nombre);
    e.arriba = arriba;
    e.izquierda = izquierda;
    e.ancho = ancho;
    e.alto = alto;
    return e;
}

Elemento Rectangulo(const char *nombre, double arriba, double izquierda, double ancho, double alto,
                    const QColor &relleno = QColor())
{
    // With no relleno the rectangle gets a default QColor, the value Transparente uses for no
    // background of its own; QRSSello, QRSIdentidad and QRSDomicilio are made this way.
    Elemento e = Colocado(Elemento::Tipo::Rectangulo, nombre, arriba, izquierda, ancho, alto);
    e.relleno = relleno;
    return e;
}

// A text on a white background; ancho 0: as wide as its text.
Elemento Texto(const char *nombre, double arriba, double izquierda, const QString &texto, const Fuente &fuente,
               double ancho = 0, double alto = 0)
{
    Elemento e = Colocado(Elemento::Tipo::Texto, nombre, arriba, izquierda, ancho, alto);
    e.texto = texto;
    e.fuente = fuente;
    // Each text starts with an opaque white background; Transparente is the only helper here that
    // clears it.
    e.relleno = kBlanco;
    return e;
}

// A text centred across the band.
Elemento Centrado(const char *nombre, double arriba, const QString &texto, const Fuente &fuente)
{
    // The left edge is 0 and the centring is left to the element's centrado flag.
    Elemento e = Texto(nombre, arriba, 0, texto, fuente);
    e.centrado = true;
    return e;
}

// A text drawn on what lies below it (the grey of the period strip and of the title rows).
Elemento Transparente(Elemento e)
{
    e.relleno = QColor();
    return e;
}

// The text is taken from the row current when Modelo runs, so a page already built is not changed
// by later moves of the table.
QString Campo(eng::Table *t, const char *campo) { return t->field(QLatin1String(campo))->asString(); }

QString Importe(eng::Table *t, const char *campo)
{
    const eng::Field *f = t->field(QLatin1String(campo));
    // A null amount gives an empty string, so its box stays blank instead of showing a formatted
    // zero; any other value goes through kFormatoMoneda.
    return f->isNull() ? QString() : ddjj::FormatFloat(QString::fromLatin1(ddjj::kFormatoMoneda), f->asFloat());
}

// One block of the totals grid: a grey title row and a white value row, two columns.
void BloqueTotales(QList<Elemento> &rectangulos, QList<Elemento> &textos, const char *nombre, double filaTitulo,
                   double textoTitulo, double filaValor, double textoValor, const QString &tituloIzq,
                   const QString &tituloDer, const QString &valorIzq, const QString &valorDer)
{
    const QString n = QLatin1String(nombre);
    // Two columns 77.8 mm wide: the left one spans 15.5 to 93.3 and the right one starts at 93.1,
    // so the two boxes share 0.2 mm of border; the right one ends at 170.9.
    for (double izquierda : {15.5, 93.1}) {
        // The same rectangle names are used for both columns and for every block, so these names
        // are not unique within the page.
        rectangulos << Rectangulo("QRSTitulo", filaTitulo, izquierda, 77.8, 15.9, kGris)
                    << Rectangulo("QRSValor", filaValor, izquierda, 77.8, 15.9, kBlanco);
    }
    // The title is bold Tahoma 8, centred, 0.6 mm inside its box (16.1 against 15.5) and 76.7 mm
    // wide, and transparent over the grey title row.
    Elemento titulo = Transparente(Texto("QRLTitulo", textoTitulo, 16.1, tituloIzq, Tahoma(8, true), 76.7));
    titulo.alineacion = Alineacion::Centro;
    // The names come from the block name: "Escrituras" gives QRLTituloEscriturasIzq here and
    // QRLTituloEscriturasDer below.
    titulo.nombre = QStringLiteral("QRLTitulo") + n + QStringLiteral("Izq");
    textos << titulo;
    // The same element is reused for the right column; only its left edge, text and name change,
    // and 93.7 sits 0.6 mm inside 93.1 just as 16.1 does inside 15.5.
    titulo.izquierda = 93.7;
    titulo.texto = tituloDer;
    titulo.nombre = QStringLiteral("QRLTitulo") + n + QStringLiteral("Der");
    textos << titulo;

    // The values keep the white background and are right-aligned; the left one is regular Tahoma
    // 10, 66.9 mm wide, 1.4 mm inside its box.
    Elemento valor = Texto("QRDBValor", textoValor, 16.9, valorIzq, Tahoma(10), 66.9);
    valor.alineacion = Alineacion::Derecha;
    valor.nombre = QStringLiteral("QRDB") + n + QStringLiteral("Izq");
    textos << valor;
    // The right value is 68.8 mm wide, starts 0.8 mm inside its box and is in bold, so each
    // block's withheld amount stands out from the amount beside it.
    valor.izquierda = 93.9;
    valor.ancho = 68.8;
    valor.fuente = Tahoma(10, true);
    valor.texto = valorDer;
    valor.nombre = QStringLiteral("QRDB") + n + QStringLiteral("Der");
    textos << valor;
}

} // namespace

TQRDeclaracionJurada::TQRDeclaracionJurada(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("QRDeclaracionJurada"));
    CargarRecursos();   // the emblem
}

QString TQRDeclaracionJurada::LineaPeriodoVacio(double totalRetenido)
{
    // Example: a total of 0 or below gives kPeriodoVacio; 0.01 gives an empty string, so the
    // empty-period line prints nothing.
    return totalRetenido > 0 ? QString() : kPeriodoVacio;
}

informe::Pagina TQRDeclaracionJurada::Modelo() const
{
    // Modelo is const but reads the data module's shared tables, so two calls can give different
    // pages when the rows or captions change in between.
    TDModulo &dm = *TDModulo::instance();
    eng::Table *escribano = dm.TEscribano;
    eng::Table *anticipos = dm.TAnticipos;

    informe::Pagina pagina;
    pagina.titulo = kTitulo;
    pagina.orientacion = Orientation;

    // ---- page header: the whole body of the form ----------------------------------------
    QList<Elemento> rectangulos = {
        Rectangulo("QRSSello", 12.2, 158.8, 27.3, 26.5),
        Rectangulo("QRSIdentidad", 52.9, 0.0, 190.0, 14.0),
        Rectangulo("QRSDomicilio", 66.7, 0.0, 190.0, 16.1),
        Rectangulo("QRSPeriodo", 84.1, 0.0, 189.7, 10.6, kGris),
    };
    // The emblem is taken from the resource path below, the one the constructor's CargarRecursos
    // loads.
    Elemento escudo = Colocado(Elemento::Tipo::Imagen, "QRIEscudo", 2.1, 2.1, 29.9, 34.1);
    escudo.texto = QStringLiteral(":/escudo.png");

    // QRLPara, QRLPass and QRLvacio are read as they stand now, so the caller sets them before
    // each Preview or ExportarPdf.
    QList<Elemento> textos = {
        Texto("QRLPara", 2.1, 147.9, QRLPara.Caption, Tahoma(8, true)),
        Centrado("QRLMinisterio", 6.3, QStringLiteral("MINISTERIO DE HACIENDA Y FINANZAS"), Arial(11, true, true)),
        Centrado("QRLAgencia", 14.3, QStringLiteral("AGENCIA PROVINCIAL DE RECAUDACIÓN TRIBUTARIA"), Arial(10, true)),
        Centrado("QRLProvincia", 18.5, QStringLiteral("PROVINCIA DE ") + ddjj::kProvinciaEscribano, Arial(10, true)),
        Centrado("QRLAgente", 27.3, QStringLiteral("Agente de Recaudación e Información de Impuesto de Sellos"), Arial(10)),
        Centrado("QRLDeclaracion", 31.2, QStringLiteral("Declaración Jurada - Escribanos"), Arial(10)),
        Texto("QRLSello", 38.9, 156.9, QStringLiteral("Sello Recepción K.A.R.U."), Tahoma(8)),
        Texto("QRLPass", 44.2, 156.6, QRLPass.Caption, Tahoma(10, true)),

        Texto("QRLRazonSocial", 55.3, 1.9, QStringLiteral("Razón Social: "), Arial(10)),
        Texto("QRDBApellido_Nombre", 55.3, 25.4, Campo(escribano, "Apellido_Nombre"), Arial(10, true), 156.9, 4.5),
        Texto("QRLCuit", 61.1, 1.9, QStringLiteral("C.U.I.T. :"), Arial(10)),
        Texto("QRDBCuit", 61.1, 16.9, Campo(escribano, "Cuit"), Arial(10), 30.2, 4.5),

        Texto("QRLDomicilio", 69.8, 1.9, QStringLiteral("Domicilio Fiscal : "), Arial(10)),
        Texto("QRDBDomicilio", 69.8, 30.7, Campo(escribano, "Domicilio"), Arial(10), 75.5, 4.6),
        Texto("QRLProvinciaEscribano", 70.2, 110.4, QStringLiteral("Provincia :"), Arial(10)),
        Texto("QRDBProvincia", 69.8, 128.1, Campo(escribano, "Provincia"), Arial(10), 50.8, 4.6),
        Texto("QRLLocalidad", 75.9, 1.9, QStringLiteral("Localidad          : "), Arial(10)),
        Texto("QRDBLocalidad", 75.7, 30.7, Campo(escribano, "Localidad"), Arial(10), 62.8, 4.6),
        Texto("QRLCodigoPostal", 76.5, 110.4, QStringLiteral("C. Postal : "), Arial(10)),
        Texto("QRDBCodigo_Postal", 75.7, 128.1, Campo(escribano, "Codigo_Postal"), Arial(10), 18.5, 4.6),

        Transparente(Texto("QRLAnio", 87.0, 35.7, QStringLiteral("Año :"), Tahoma(11, true))),
        Transparente(Texto("QRDBAnio", 87.0, 46.3, Campo(anticipos, "Anio"), Tahoma(11))),
        Transparente(Texto("QRLMes", 87.0, 65.6, QStringLiteral("Mes : "), Tahoma(11, true))),
        Transparente(Texto("QRDBAnticipo", 87.3, 78.1, Campo(anticipos, "Anticipo"), Tahoma(11), 5.0, 5.0)),
        Transparente(Texto("QRDBMes_look", 87.3, 83.6, Campo(anticipos, "Mes_look"), Tahoma(11), 56.4, 5.0)),
        Transparente(Texto("QRLFecha", 87.0, 143.7, QStringLiteral("Fecha : "), Tahoma(11, true))),
        Transparente(Texto("QRSysFecha", 87.0, 160.6, ddjj::FormatDate(hoy()), Tahoma(11))),
    };

    // The title row at 102.1 and the value row at 117.8 overlap by 0.2 mm (102.1 + 15.9 = 118.0),
    // just as the columns do; unlike the two blocks below, this one has no section label above it.
    BloqueTotales(rectangulos, textos, "Escrituras", 102.1, 108.0, 117.8, 122.5, QStringLiteral("Monto Total Escrituras "),
                  QStringLiteral("Monto Total Retenido"), Importe(anticipos, "Total_escrituras"),
                  Importe(anticipos, "Total_retenido"));
    textos << Texto("QRLMartilleros", 136.7, 15.5, QStringLiteral("Martilleros"), Tahoma(8, true));
    BloqueTotales(rectangulos, textos, "Martilleros", 141.5, 147.3, 157.2, 161.9,
                  QStringLiteral("Monto Total Sujeto a Retención"), QStringLiteral("Monto Total Retenido"),
                  Importe(anticipos, "Total_Sujeto_Martilleros"), Importe(anticipos, "Total_Ret_Martilleros"));
    textos << Texto("QRLVendedores", 175.2, 15.5, QStringLiteral("Vendedores"), Tahoma(8, true));
    BloqueTotales(rectangulos, textos, "Vendedores", 180.1, 185.9, 195.8, 200.6,
                  QStringLiteral("Monto Total Sujeto a Retención"), QStringLiteral("Monto Total Retenido"),
                  Importe(anticipos, "Total_Sujeto_Vendedores"), Importe(anticipos, "Total_Ret_Vendedores"));
    // The empty-period line at 217.2 mm prints whatever QRLvacio holds, for instance the result of
    // LineaPeriodoVacio; when it is empty the line stays blank.
    textos << Texto("QRLvacio", 217.2, 2.1, QRLvacio.Caption, Tahoma(10, true));

    Banda encabezado;
    encabezado.tipo = Banda::Tipo::EncabezadoPagina;
    encabezado.nombre = QStringLiteral("QRBEncabezado");
    // The height of 228.1 mm leaves room below the empty-period line, the lowest element of the
    // header.
    encabezado.alto = 228.1;
    // In the list the rectangles come first, then the emblem, then all the texts, including the
    // transparent ones that lie on the grey rectangles.
    encabezado.elementos = rectangulos + QList<Elemento>{escudo} + textos;

    // ---- sub-detail over QRepDdjj: no content, once per row -------------------------------
    Banda detalle;
    detalle.tipo = Banda::Tipo::Detalle;
    detalle.nombre = QStringLiteral("QRSubDetalle");
    detalle.alto = 1.3;
    // The band has no elements and is 1.3 mm tall, so each row only adds space: ten rows add 13
    // mm. A closed QRepDdjj gives 0 repetitions.
    detalle.veces = dm.QRepDdjj->isActive() ? dm.QRepDdjj->recordCount() : 0;

    // ---- page footer: the declarant's statement and the signature lines -------------------
    const QString puntos81(81, u'.');
    const QString puntos48(48, u'.');
    Banda pie;
    pie.tipo = Banda::Tipo::PiePagina;
    pie.nombre = QStringLiteral("QRBPie");
    pie.alto = 44.5;
    pie.elementos = {
        Texto("QRLSuscribe", 4.0, 2.1,
              QStringLiteral("El que suscribe") + puntos81 + QStringLiteral(", en su carácter de ") + puntos48
                  + QStringLiteral("declara que"),
              Tahoma(8)),
        Texto("QRLDatos", 9.3, 2.1,
              QStringLiteral("los datos consignados en esta Declaración Jurada son completos y exactos, siendo fiel "
                             "expresión de la verdad.-"),
              Tahoma(8)),
        Texto("QRLReserva", 14.0, 2.1,
              QStringLiteral("Se acepta con reserva al solo efecto formal y sujeta a posterior verificación.-"), Tahoma(8)),
        Texto("QRLLugarFecha", 35.7, 2.1, QStringLiteral("Lugar y Fecha :") + QString(41, u'_'), Tahoma(8)),
        Texto("QRLFirma", 35.7, 128.1, QStringLiteral("Firma :") + QString(26, u'_'), Tahoma(8)),
    };

    // The bands are listed in this order: header, detail, footer.
    pagina.bandas = {encabezado, detalle, pie};
    return pagina;
}

void TQRDeclaracionJurada::Preview(QWidget *padre)
{
    // An unset callback throws std::logic_error before any model is built.
    if (!previsualizar)
        throw std::logic_error("TQRDeclaracionJurada: the report engine's preview was never set");
    // The model is rebuilt on each call, so captions changed between two previews, such as the
    // recipient line of each copy, take effect.
    previsualizar(Modelo(), padre);
}

bool TQRDeclaracionJurada::ExportarPdf(const QString &ruta, QString *error)
{
    if (!guardarPdf)
        throw std::logic_error("TQRDeclaracionJurada: the report engine's PDF output was never set");
    // The callback's result is returned unchanged, and error is passed through as given, even when
    // it is null.
    return guardarPdf(Modelo(), ruta, error);
}
