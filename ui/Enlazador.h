#pragma once
// Connects the data-aware controls a window declares in its .ui file to the data module, once,
// when the window is built. Each control names what it shows through dynamic properties:
//
//   DBEdit         fuente (data source, "DEscribano"), campo (field), mayusculas (bool)
//   DBPickCombo    fuente, campo, lista ("provincias" or "localidades"; without it, the
//                  fixed texts the .ui gives the combo as its items), mayusculas (bool)
//   DBLookupCombo  fuente, campo (the key field it stores), lista (data source of the lookup
//                  table), campoClave (its key field), campoLista (the field it lists)
//   DBGrid         fuente, columnas (one "Campo|Título|ancho" text per column, optionally
//                  "Campo|Título|ancho|centro" for values shown centred)
//   CajaUnidades   listaCarpetas (objectName of the ListaCarpetas the drive box drives)
//
// A control that names a data source, a field or a list that does not exist is a programming
// error (std::logic_error), found the first time the window is built.
class QWidget;

void EnlazarControles(QWidget *ventana);
