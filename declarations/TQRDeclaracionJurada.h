#pragma once
// The printed form of a monthly sworn declaration, "Resumen de Operaciones": one A4 page with
// the emblem and header lines, the recipient line, the reception stamp box and the control
// code, the notary's identity and fiscal address, the period, the six totals, the empty-period
// line and the declarant's statement with the signature lines. The form is data (a page model,
// ui/Informe.h) built from the data module's current TAnticipos and TEscribano rows and the
// rows of QRepDdjj; the report engine draws it through the entry points the program sets.
#include "ui/Informe.h"

#include <QDate>
#include <QObject>

#include <functional>

class QWidget;

class TQRDeclaracionJurada : public QObject {
public:
    explicit TQRDeclaracionJurada(QObject *parent = nullptr);

    static inline const QString kTitulo = QStringLiteral("Resumen de Operaciones");
    static inline const QString kParaKaru = QStringLiteral("Para la K.A.R.U.");
    static inline const QString kParaAgente = QStringLiteral("Para el Agente de Retención");
    static inline const QString kPeriodoVacio = QStringLiteral("No se han practicado Escrituras en este período.");

    // The captions the caller sets before each preview: the recipient line, the control code
    // and the empty-period line. The form keeps the last ones it was given.
    informe::Etiqueta QRLPara;
    informe::Etiqueta QRLPass;
    informe::Etiqueta QRLvacio;
    // The printer orientation the caller asks for.
    informe::Orientacion Orientation = informe::Orientacion::Vertical;

    // The empty-period line for a declaration's withheld total: the text when it is not above 0.
    static QString LineaPeriodoVacio(double totalRetenido);

    // The page as it stands now: the captions, the current rows and today's date.
    informe::Pagina Modelo() const;

    // Shows the form in the report engine's preview and returns when the preview is closed
    // (the user prints or saves it from there).
    void Preview(QWidget *padre = nullptr);
    // Writes the form as a PDF file; false with the reason when it could not.
    bool ExportarPdf(const QString &ruta, QString *error = nullptr);

    // The report engine's entry points, set by the program when it creates the form; using
    // one that was never set is a programming error (std::logic_error).
    std::function<void(const informe::Pagina &, QWidget *)> previsualizar;
    std::function<bool(const informe::Pagina &, const QString &, QString *)> guardarPdf;

    // The date of printing: the system date.
    std::function<QDate()> hoy = [] { return QDate::currentDate(); };
};
