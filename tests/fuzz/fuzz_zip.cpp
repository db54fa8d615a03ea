// The backup archive reader on any bytes: it refuses or unpacks, and whatever it does it writes
// nothing outside the folder it was given, and after a refusal that folder is empty again; after
// an acceptance it holds table files only, none larger than the limit.
#include "data/ArchivoRespaldo.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const respaldo::LimitesArchivo kLimites{qint64(1) << 20, qint64(4) << 20, 64};

QStringList Contenido(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir raiz;
    const QString carpeta = raiz.path() + QStringLiteral("/destino");
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const respaldo::Resultado r = respaldo::ExtraerArchivo(bytes, QStringLiteral("fuzz.zip"), carpeta, kLimites);

    if (Contenido(raiz.path()) != QStringList{QStringLiteral("destino")})
        std::abort();   // something written beside the folder
    const QStringList dentro = Contenido(carpeta);
    if (!r.ok && !dentro.isEmpty())
        std::abort();   // a refusal left files behind
    if (r.ok)
        for (const QString &nombre : dentro) {
            const QFileInfo f(carpeta + QLatin1Char('/') + nombre);
            if (!f.isFile() || f.isSymLink() || !nombre.endsWith(QLatin1String(".DB")) || f.size() > kLimites.porEntrada)
                std::abort();
        }
    if (!r.ok && r.motivo.isEmpty())
        std::abort();   // a refusal without its reason
    return 0;
}
