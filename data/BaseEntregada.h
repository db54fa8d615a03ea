#pragma once
#include <QString>

namespace ddjj {
// Creates the delivered database in `folder`: the thirteen protected tables with the rows
// of the reference tables, and the subfolders "ddjj", "Respaldo" and "back".
void CrearBaseEntregada(const QString &folder);
} // namespace ddjj
