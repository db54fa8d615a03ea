#pragma once
// The two fixed pick lists of places offered for the address fields of persons, auctioneers and
// sellers, and real estate. Entries are shown in stored order; the last entry of each is empty.
#include <QStringList>

namespace ddjj {

// 25 entries: the provinces and "ISLAS MALVINAS" in alphabetical order, then "".
const QStringList &ListaProvincias();

// 328 entries: 327 towns and cities in alphabetical order (Ñ counted as N), then "".
const QStringList &ListaLocalidades();

} // namespace ddjj
