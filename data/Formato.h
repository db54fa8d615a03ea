#pragma once
// The program's number texts beyond the engine's formats: the amounts of the declaration file
// and the pattern of the searches by text. The display formats of the fields are named here.
#include "data/engine/Formats.h"

#include <QString>

namespace ddjj {

using eng::FormatDate;
using eng::FormatFloat;
using eng::kFormatoFecha;
using eng::kSeparadorDecimal;
using eng::kSeparadorFecha;
using eng::kSeparadorMiles;
using eng::ParseDate;

// Display formats used by the fields: "$ #,##0.00", "#,##0.00", "0.00%", "0.00".
inline constexpr char kFormatoMoneda[] = "$ #,##0.00";
inline constexpr char kFormatoImporte[] = "#,##0.00";
inline constexpr char kFormatoPorcentaje[] = "0.00%";
inline constexpr char kFormatoDecimal[] = "0.00";

// An amount as written into the declaration file: "-" for a negative value, the integer part
// without separators, ".", two decimals. The exact stored value is cut after its third decimal
// and the second decimal is rounded up when the third is 5 to 9. Infinite or NaN values raise the
// engine's conversion error.
QString FormatearImporte(double value);

// The LIKE pattern of the searches by text: leading characters up to code 32 dropped, every
// later blank written as '%', and '%' at both ends. An empty result (a null QString) means that
// no search is to be run.
QString PatronBusqueda(const QString &text);

// A month number as the declaration queries compare it with a deed's date text: two digits,
// a "0" put in front of a single digit ("3" gives "03").
QString MesDosDigitos(const QString &mes);
// A year a declaration can have: one a deed's date text can hold (four digits, 1000 to 9999).
// Any other gathers no deed, and with its month would not make the declaration's
// six-character year and month.
bool AnioDeDeclaracion(qint64 anio);

} // namespace ddjj
