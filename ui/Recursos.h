#pragma once
// The program's pictures (assets/assets.qrc) are compiled into the static ui library; a window
// that shows one registers them first, since a static library's resources are not registered
// on their own.
void CargarRecursos();
