/*
 * Decides which characters a stored text may hold and reshapes typed text to fit. A character
 * passes when it is neither a C0 or C1 control nor outside Windows-1252, and that last test is
 * made by actually encoding the character. The scan, the refusal notice and the upper-casing all
 * rest on this one test. EnUnaLinea flattens line breaks and tabs while keeping a caret position
 * in step.
 */
#include "data/TextoAdmitido.h"

#include <QStringEncoder>

namespace ddjj {

namespace {

// C0 controls below 0x20, DEL and the C1 range 0x80–0x9F all count, so a tab or a line break is
// refused here too.
bool EsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool EnWindows1252(char32_t c)
{
    if (c < 0x80)
        return true;
    if (c > 0xFFFF || QChar::isSurrogate(c))
        return false;   // the code page has no character outside the basic plane
    // A stateless encoder is made on each call, so no earlier character's error carries over; an
    // unmapped character sets its error state, which decides the answer.
    QStringEncoder cp1252("windows-1252", QStringConverter::Flag::Stateless);
    const QChar ch(static_cast<char16_t>(c));
    const QByteArray escrito = cp1252.encode(QStringView(&ch, 1));   // encodes when converted
    (void)escrito;
    return cp1252.isValid() && !cp1252.hasError();
}

bool EsSaltoDeLinea(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
           || c == QChar(0x85);
}

} // namespace

bool CaracterAdmitido(char32_t c) { return !EsControl(c) && EnWindows1252(c); }

std::optional<char32_t> PrimerCaracterNoAdmitido(QStringView texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        char32_t c = texto[i].unicode();
        // A valid pair is joined into one code point and both units are consumed; a lone surrogate
        // stays a single unit and fails in EnWindows1252.
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
            ++i;
        }
        if (!CaracterAdmitido(c))
            return c;
    }
    return std::nullopt;
}

QString MensajeCaracterNoAdmitido(char32_t c)
{
    const QString codigo = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    // Surrogates get the control wording because a lone one cannot be shown as a character.
    if (EsControl(c) || QChar::isSurrogate(c))
        return QStringLiteral("\rEl Carácter de Control %1 no es Admitido en este Dato.\r\rVerifique.").arg(codigo);
    return QStringLiteral("\rEl Carácter \"%1\" (%2) no es Admitido en este Dato.\r\rVerifique.")
        .arg(QString::fromUcs4(&c, 1), codigo);
}

QString MayusculasWindows1252(const QString &texto)
{
    QString out = texto;
    for (QChar &c : out) {
        const QChar mayuscula = c.toUpper();   // one character for one: "ß" stays "ß"
        if (mayuscula != c && EnWindows1252(mayuscula.unicode()))
            c = mayuscula;
    }
    return out;
}

QString EnUnaLinea(const QString &texto, int *cursor)
{
    const qsizetype antes = cursor ? *cursor : 0;
    qsizetype quitados = 0;   // units removed before the cursor
    QString out;
    out.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // Example: "a\r\nb" with the cursor at 3 (before b) gives "a b" with the cursor at 2; a
        // cursor that is not past the LF keeps its value.
        if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') {
            out += QLatin1Char(' ');   // the pair is one line break: one blank
            if (antes >= i + 2)
                ++quitados;
            ++i;
            continue;
        }
        out += (c == u'\t' || EsSaltoDeLinea(c)) ? QChar(u' ') : c;
    }
    if (cursor)
        *cursor = int(antes - quitados);
    return out;
}

} // namespace ddjj
