#include "app/Aplicacion.h"
#include "app/TFAcercaDe.h"
#include "app/TFPrincipal.h"
#include "data/TDModulo.h"
#include "declarations/TFAdmDDJJ.h"
#include "declarations/TFAlta_Declaraciones_Juradas.h"
#include "declarations/TQRDeclaracionJurada.h"
#include "deeds/TFEscriturasporAnticipo.h"
#include "deeds/TFVerEscritura.h"
#include "registries/TFDatosMartilleroVendedor.h"
#include "registries/TFDatosPersonas.h"
#include "registries/TFEscribano.h"
#include "registries/TFPadronMartillerosVendedores.h"
#include "registries/TFPadronPersonas.h"
#include "report/MotorInforme.h"

Aplicacion::Aplicacion(const QString &programFolder, const QString &configDir)
{
    principal = new TFPrincipal;
    modulo = new TDModulo(programFolder, configDir);
    // Every other window, once, in the designed order; each is owned by the main window.
    TFPrincipal *p = principal;
    p->FEscribano = new TFEscribano(p);
    p->FPadronMartillerosVendedores = new TFPadronMartillerosVendedores(p);
    auto *datosMartillero = new TFDatosMartilleroVendedor(p);
    p->FPadronPersonas = new TFPadronPersonas(p);
    auto *datosPersona = new TFDatosPersonas(p);
    p->FAcercaDe = new TFAcercaDe(p);
    p->FAdmDDJJ = new TFAdmDDJJ(p);
    auto *altaDeclaraciones = new TFAlta_Declaraciones_Juradas(p);
    auto *escriturasporAnticipo = new TFEscriturasporAnticipo(p);
    auto *verEscritura = new TFVerEscritura(p);
    // Last, the printed form, which the report engine previews, prints and writes as PDF.
    QRDeclaracionJurada = new TQRDeclaracionJurada(p);
    QRDeclaracionJurada->previsualizar = informe::Previsualizar;
    QRDeclaracionJurada->guardarPdf = informe::GuardarPdf;
    // The windows each one opens.
    p->FPadronMartillerosVendedores->Dialogo = datosMartillero;
    p->FPadronPersonas->Dialogo = datosPersona;
    p->FAdmDDJJ->FAlta_Declaraciones_Juradas = altaDeclaraciones;
    escriturasporAnticipo->FVerEscritura = verEscritura;
}

Aplicacion::~Aplicacion()
{
    delete principal;
    delete modulo;
}
