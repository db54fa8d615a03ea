#pragma once
#include <QString>

namespace ddjj {
// Creates the delivered database in `folder`: the thirteen protected tables with the rows
// of the reference tables, and the subfolders "ddjj", "Respaldo" and "back".
void CrearBaseEntregada(const QString &folder);

// Where the program installed by the package finds its delivered database, from the folder of
// its executable ("/usr/bin" gives "/usr/share/ddjj-escribanos/Base").
QString CarpetaEntregadaInstalada(const QString &programFolder);
// The user's own data folder for the program: $XDG_DATA_HOME/ddjj-escribanos
// (~/.local/share/ddjj-escribanos).
QString CarpetaUsuario();

// The data folder of a first start, when no alias names one yet:
// - "Base" beside the executable when it can be written there (a build, a copied program);
// - otherwise (the program installed in the system, whose delivered database lies in
//   CarpetaEntregadaInstalada, or a "Base" beside it that cannot be written) the folder "Base"
//   of `carpetaUsuario`, where the delivered database is copied first when that folder does not
//   exist yet; a folder already there (an alias lost with the configuration) is taken as it is
//   and never overwritten.
// Installed is decided by where the delivered database lies, not by a write that fails (root
// writes anywhere). Throws eng::EngineError when the copy fails (nothing is left half copied).
QString CarpetaDatosInicial(const QString &programFolder, const QString &carpetaUsuario = CarpetaUsuario());
} // namespace ddjj
