#pragma once
// The steps a person takes in the declarations windows.
#include "tests/support/ConEscrituras.h"

// Opens the declarations administration from the toolbar and acts in it.
int AbrirAdministracion(TFPrincipal &p, const std::function<void(QDialog &)> &accion);
// "&Nueva DDJJ" in the administration, then `accion` in the new-declaration dialog.
int NuevaDeclaracion(QDialog &adm, const std::function<void(QDialog &)> &accion);
// The six totals the dialog shows: deeds, withheld; auctioneers subject, withheld; sellers
// subject, withheld.
QStringList TotalesMostrados(QDialog &alta);
