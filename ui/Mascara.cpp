/*
 * Turns classic masks into Qt's notation, and checks or reads what a masked box holds. MascaraQt
 * and Cuerpo both drop a leading '!' and keep only what stands before the first ';'. PegadoEncaja
 * counts the mask's digit places and collects its separators; MensajePegadoNoEncaja draws those
 * places as '_'.
 */
#include "ui/Mascara.h"
#include "data/TextoAdmitido.h"

#include <QStringList>

QString MascaraQt(const QString &mascara)
{
    const QStringList parts = mascara.split(QLatin1Char(';'));
    QString body = parts.value(0);
    if (body.startsWith(QLatin1Char('!')))
        body.remove(0, 1);
    QString out;
    // Each character is looked at once, so a '0' turned into '9' is never turned back; other mask
    // characters pass unchanged.
    for (QChar c : std::as_const(body)) {
        if (c == QLatin1Char('0'))
            out += QLatin1Char('9');
        else if (c == QLatin1Char('9'))
            out += QLatin1Char('0');
        else
            out += c;
    }
    // Example: "!99/99/0000;1;_" gives "00/00/9999;_". An empty third part, as in "99;1;", falls
    // back to "_".
    const QString blank = parts.value(2, QStringLiteral("_"));
    return out + QLatin1Char(';') + (blank.isEmpty() ? QStringLiteral("_") : blank);
}

QString TextoDeMascara(const QString &mostrado)
{
    QString typed = mostrado;
    // Example: "__/__/____" leaves "//", which has no letter or digit and gives empty;
    // "12/03/____" gives "12/03/".
    typed.remove(QLatin1Char('_'));
    typed = typed.trimmed();
    for (QChar c : std::as_const(typed))
        if (c.isLetterOrNumber())
            return typed;
    return QString();
}

namespace {

// The mask's body without its leading '!' and its ";1;_" tail.
QString Cuerpo(const QString &mascara)
{
    QString body = mascara.section(QLatin1Char(';'), 0, 0);
    if (body.startsWith(QLatin1Char('!')))
        body.remove(0, 1);
    return body;
}

// '#' also counts as a digit place here, although MascaraQt passes it through unchanged.
bool EsLugarDeDigito(QChar c) { return c == u'0' || c == u'9' || c == u'#'; }

} // namespace

bool PegadoEncaja(const QString &mascara, const QString &pegado)
{
    const QString body = Cuerpo(mascara);
    int lugares = 0;
    QString separadores;
    for (QChar c : body) {
        if (EsLugarDeDigito(c))
            ++lugares;
        else
            separadores += c;
    }
    int datos = 0;
    for (QChar c : pegado.trimmed()) {
        // Only ASCII digits count as data. Example: "2011-02-03" against "99/99/0000" fails at
        // '-', which is not one of the separators.
        if (c.isDigit() && c.unicode() < 128)
            ++datos;
        else if (!separadores.contains(c) && c != u'_' && c != u' ')
            return false;
    }
    // Fewer digits than places is accepted.
    return datos <= lugares;
}

QString MensajePegadoNoEncaja(const QString &mascara, const QString &pegado)
{
    QString forma;
    for (QChar c : Cuerpo(mascara))
        forma += EsLugarDeDigito(c) ? QChar(u'_') : c;
    return QStringLiteral("\rEl Texto Pegado \"%1\" no Tiene la Forma de este Dato (%2).\r\rVerifique.")
        .arg(ddjj::EnUnaLinea(pegado.trimmed()), forma);
}
