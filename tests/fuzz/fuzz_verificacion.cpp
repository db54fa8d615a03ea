// The check of a declaration file on what it shows itself (the command line's --verificar), on
// any bytes written under a declaration file's name: a report, never a crash; a file it calls
// sound reads as sound.
#include "data/LectorDeclaracion.h"
#include "data/VerificacionDeclaracion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("16871696459.dep"));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const ddjj::Verificacion v = ddjj::VerificarArchivoDeclaracion(ruta);
    if (v.sana() && !ddjj::LeerArchivoDeclaracion(ruta).valida())
        std::abort();
    (void)v.Informe();
    return 0;
}
