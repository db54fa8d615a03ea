/*
 * instance() hands out the installed service or, with none installed, a fallback that prints each
 * box to the error output; Aviso, Pregunta and ErrorBox build each kind's request.
 */
#include "data/Messages.h"

#include <cstdio>

namespace {

class SalidaDeErrores : public Messages {
public:
    bool show(const Shown &box) override
    {
        QString text = box.text;
        // Texts break lines with "\r", which the error output does not show as a new line.
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(box.title.trimmed()), qUtf8Printable(text.trimmed()));
        // No one can answer, so questions are taken as No and other boxes as OK.
        return box.kind != Kind::Question;
    }
};

SalidaDeErrores fallback;
Messages *installed = nullptr;

} // namespace

Messages &Messages::instance() { return installed ? *installed : fallback; }

void Messages::install(Messages *m) { installed = m; }

void Aviso(const QString &text, const QString &title)
{
    Messages::instance().show({Messages::Kind::Notice, title, text, Messages::Buttons::Ok});
}

bool Pregunta(const QString &text, const QString &title)
{
    return Messages::instance().show({Messages::Kind::Question, title, text, Messages::Buttons::YesNo});
}

void ErrorBox(const QString &text, const QString &title)
{
    Messages::instance().show(
        {Messages::Kind::Error, title.isEmpty() ? kTituloAplicacion : title, text, Messages::Buttons::Ok});
}
