// What a bound box does with typed or pasted text: the field's edit mask as the line edit
// reads it, the masked text taken as a value, and the field's reading of it (dates, amounts,
// whole numbers). A value read must be the value written back; a refusal is the engine's
// conversion or range error (the box then shows it and the field keeps its value).
#include "data/engine/Errors.h"
#include "data/engine/Field.h"
#include "data/engine/Formats.h"
#include "ui/Mascara.h"

#include <QApplication>
#include <QLineEdit>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

QApplication &Aplicacion()
{
    static int argc = 3;
    static char a0[] = "fuzz_mascara", a1[] = "-platform", a2[] = "offscreen";
    static char *argv[] = {a0, a1, a2, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The field's reading of `texto`; refusals must be the engine's conversion or range errors.
void Leer(eng::FieldType tipo, const QString &texto)
{
    eng::Field campo(nullptr, QStringLiteral("Campo"), tipo, 0);
    QVariant v;
    try {
        v = campo.parseText(texto);
    } catch (const eng::EngineError &e) {
        if (e.code() != eng::ErrConversion && e.code() != eng::ErrOutOfRange)
            std::abort();
        return;
    }
    if (v.isNull())
        return;
    switch (tipo) {
    case eng::FieldType::Date: {
        QDate d;
        if (!eng::ParseDate(eng::FormatDate(v.toDate()), &d) || d != v.toDate())
            std::abort();   // a date that does not come back as itself
        break;
    }
    case eng::FieldType::Float:
        if (!std::isfinite(v.toDouble()))
            std::abort();
        break;
    case eng::FieldType::SmallInt:
        if (v.toLongLong() < -32768 || v.toLongLong() > 32767)
            std::abort();
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Aplicacion();
    if (size == 0)
        return 0;
    // The masks the fields carry (deed date, real estate's identification) and none.
    static const char *const kMascaras[] = {"!99/99/0000;1;_", "00-9999999999;1;_", ""};
    const QString mascara = QString::fromLatin1(kMascaras[data[0] % 3]);
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (!mascara.isEmpty() && !PegadoEncaja(mascara, texto) && MensajePegadoNoEncaja(mascara, texto).isEmpty())
        std::abort();
    static QLineEdit *caja = new QLineEdit;
    caja->setInputMask(mascara.isEmpty() ? QString() : MascaraQt(mascara));
    caja->clear();
    caja->insert(texto);   // typed or pasted at the start, as a person would
    const QString valor = mascara.isEmpty() ? caja->text() : TextoDeMascara(caja->text());
    for (eng::FieldType tipo :
         {eng::FieldType::Date, eng::FieldType::Float, eng::FieldType::Integer, eng::FieldType::SmallInt}) {
        Leer(tipo, valor);
        Leer(tipo, texto);   // the same text reaching the field without a mask
    }
    return 0;
}
