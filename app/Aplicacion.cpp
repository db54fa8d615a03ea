#include "app/Aplicacion.h"
#include "app/TFAcercaDe.h"
#include "app/TFPrincipal.h"
#include "data/TDModulo.h"
#include "registries/TFDatosMartilleroVendedor.h"
#include "registries/TFDatosPersonas.h"
#include "registries/TFEscribano.h"
#include "registries/TFPadronMartillerosVendedores.h"
#include "registries/TFPadronPersonas.h"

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
    // The windows each one opens.
    p->FPadronMartillerosVendedores->Dialogo = datosMartillero;
    p->FPadronPersonas->Dialogo = datosPersona;
}

Aplicacion::~Aplicacion()
{
    delete principal;
    delete modulo;
}
