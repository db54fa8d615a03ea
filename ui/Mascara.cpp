#include "ui/Mascara.h"

#include <QStringList>

QString MascaraQt(const QString &mascara)
{
    const QStringList parts = mascara.split(QLatin1Char(';'));
    QString body = parts.value(0);
    if (body.startsWith(QLatin1Char('!')))
        body.remove(0, 1);
    QString out;
    for (QChar c : std::as_const(body)) {
        if (c == QLatin1Char('0'))
            out += QLatin1Char('9');
        else if (c == QLatin1Char('9'))
            out += QLatin1Char('0');
        else
            out += c;
    }
    const QString blank = parts.value(2, QStringLiteral("_"));
    return out + QLatin1Char(';') + (blank.isEmpty() ? QStringLiteral("_") : blank);
}

QString TextoDeMascara(const QString &mostrado)
{
    QString typed = mostrado;
    typed.remove(QLatin1Char('_'));
    typed = typed.trimmed();
    for (QChar c : std::as_const(typed))
        if (c.isLetterOrNumber())
            return typed;
    return QString();
}
