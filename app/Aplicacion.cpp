/*
 * Builds the program's object graph: the main window and the data module first, then every other
 * window with the main window as parent, then the printed declaration form wired to the report
 * engine, and last the pointers through which each window reaches the windows it opens. Some
 * windows are kept on the main window, some only on the window that opens them, and three on
 * Aplicacion itself. The destructor deletes the main window, and with it its child windows, before
 * the data module. main calls CarpetaPropia before showing the main window.
 */
#include "app/Aplicacion.h"
#include "app/TFAcercaDe.h"
#include "app/TFPrincipal.h"
#include "data/Messages.h"
#include "data/TDModulo.h"
#include "declarations/TFAdmDDJJ.h"
#include "declarations/TFAlta_Declaraciones_Juradas.h"
#include "declarations/TFGenerar_Informes.h"
#include "declarations/TFProgresoDisco.h"
#include "declarations/TQRDeclaracionJurada.h"
#include "deeds/TFActos.h"
#include "deeds/TFAdmEscrituras.h"
#include "deeds/TFEscrituras.h"
#include "deeds/TFEscriturasporAnticipo.h"
#include "deeds/TFInmueblesActo.h"
#include "deeds/TFMartillerosEscritura.h"
#include "deeds/TFPartesActo.h"
#include "deeds/TFVendedoresEscritura.h"
#include "deeds/TFVerEscritura.h"
#include "maintenance/TFCopia_Respaldo.h"
#include "maintenance/TFRecuperar_Backup.h"
#include "maintenance/TFReparacion.h"
#include "registries/TFDatosMartilleroVendedor.h"
#include "registries/TFDatosPersonas.h"
#include "registries/TFEscribano.h"
#include "registries/TFPadronMartillerosVendedores.h"
#include "registries/TFPadronPersonas.h"
#include "report/MotorInforme.h"

Aplicacion::Aplicacion(const QString &programFolder, const QString &configDir)
{
    // The main window comes first, because every window below takes it as parent.
    principal = new TFPrincipal;
    modulo = new TDModulo(programFolder, configDir);
    // Every other window, once, in the designed order; each is owned by the main window.
    TFPrincipal *p = principal;
    p->FEscribano = new TFEscribano(p);
    p->FPadronMartillerosVendedores = new TFPadronMartillerosVendedores(p);
    // The windows kept only in locals are reachable later only through the links set at the end;
    // the main window, as their parent, is their only owner.
    auto *datosMartillero = new TFDatosMartilleroVendedor(p);
    p->FPadronPersonas = new TFPadronPersonas(p);
    auto *datosPersona = new TFDatosPersonas(p);
    p->FAdmEscrituras = new TFAdmEscrituras(p);
    auto *escrituras = new TFEscrituras(p);
    auto *actos = new TFActos(p);
    auto *partes = new TFPartesActo(p);
    auto *inmuebles = new TFInmueblesActo(p);
    auto *vendedores = new TFVendedoresEscritura(p);
    auto *martilleros = new TFMartillerosEscritura(p);
    p->FAcercaDe = new TFAcercaDe(p);
    p->FAdmDDJJ = new TFAdmDDJJ(p);
    auto *altaDeclaraciones = new TFAlta_Declaraciones_Juradas(p);
    auto *escriturasporAnticipo = new TFEscriturasporAnticipo(p);
    auto *verEscritura = new TFVerEscritura(p);
    // These two are parented to the main window but also kept here, so the program can reach the
    // report chooser and disk window directly.
    FGenerar_Informes = new TFGenerar_Informes(p);
    FProgresoDisco = new TFProgresoDisco(p);
    p->FCopia_Respaldo = new TFCopia_Respaldo(p);
    p->FRecuperar_Backup = new TFRecuperar_Backup(p);
    p->FReparacion = new TFReparacion(p);
    // Last, the printed form, which the report engine previews, prints and writes as PDF.
    QRDeclaracionJurada = new TQRDeclaracionJurada(p);
    // previsualizar and guardarPdf are replaceable hooks; the benchmark swaps previsualizar to
    // time the disk window without waiting for a user.
    QRDeclaracionJurada->previsualizar = informe::Previsualizar;
    QRDeclaracionJurada->guardarPdf = [](const QList<informe::Pagina> &copias, const QString &ruta, QString *error) {
        return informe::GuardarPdf(copias, ruta, error);
    };
    // The windows each one opens.
    p->FPadronMartillerosVendedores->Dialogo = datosMartillero;
    p->FPadronPersonas->Dialogo = datosPersona;
    p->FAdmEscrituras->FEscrituras = escrituras;
    escrituras->FActos = actos;
    escrituras->FPartesActo = partes;
    escrituras->FInmueblesActo = inmuebles;
    escrituras->FMartillerosEscritura = martilleros;
    escrituras->FVendedoresEscritura = vendedores;
    // The parties, auctioneer and seller windows reuse the registry windows the main window shows,
    // so each registry has one window for both uses.
    partes->FPadronPersonas = p->FPadronPersonas;
    martilleros->FPadronMartillerosVendedores = p->FPadronMartillerosVendedores;
    vendedores->FPadronMartillerosVendedores = p->FPadronMartillerosVendedores;
    p->FAdmEscrituras->FEscriturasporAnticipo = escriturasporAnticipo;
    escriturasporAnticipo->FVerEscritura = verEscritura;
    p->FAdmDDJJ->FAlta_Declaraciones_Juradas = altaDeclaraciones;
    // Chain for declarations: the declarations window opens the report chooser, which opens the
    // disk window, which uses the printed form.
    FGenerar_Informes->FProgresoDisco = FProgresoDisco;
    FProgresoDisco->QRDeclaracionJurada = QRDeclaracionJurada;
    p->FAdmDDJJ->FGenerar_Informes = FGenerar_Informes;
}

bool Aplicacion::CarpetaPropia()
{
    // A free data folder returns true with no message; otherwise the module's own text is shown as
    // an error box.
    if (!modulo->CarpetaOcupada())
        return true;
    ErrorBox(modulo->MensajeCarpetaOcupada());
    return false;
}

Aplicacion::~Aplicacion()
{
    // The main window, taking every window parented to it, goes before the data module.
    delete principal;
    delete modulo;
}
