// The declaration-file reader on any bytes: it reads, names every problem, and never reads
// outside what it was given. Line 2's decoding (DecodificarControl) is read on the same bytes.
#include "data/ArchivoDeclaracion.h"
#include "data/LectorDeclaracion.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ddjj::DeclaracionLeida leida = ddjj::LeerDeclaracion(bytes);
    for (const ddjj::RegistroLeido &r : leida.registros)
        if (r.campos.isEmpty() || r.linea < 1)
            std::abort();
    if (leida.valida() && !leida.fin)
        std::abort();   // a file without "Eof" passed as sound
    (void)ddjj::DecodificarControl(QString::fromLatin1(bytes.left(256)));
    return 0;
}
