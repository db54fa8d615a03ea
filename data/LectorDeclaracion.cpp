/*
 * Reads a declaration file's bytes into its records and collects every problem found, instead of
 * stopping at the first one. Lector decodes the bytes as Windows-1252 once and walks the text with
 * pos_ and linea_. It reads the version line, then the control line, then quoted records up to
 * "Eof". RevisarRegistros then checks each record's order, field count, field shapes and repeated
 * ids against RegistroDeCodigo. LeerArchivoDeclaracion adds the open failure and the check of the
 * file name against the Control Code.
 */
#include "data/LectorDeclaracion.h"

#include "data/ArchivoDeclaracion.h"
#include "data/Formato.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace ddjj {

// Keeps the file's order and returns copies of the matching records; an unknown code gives an
// empty list.
QList<RegistroLeido> DeclaracionLeida::De(const QString &codigo) const
{
    QList<RegistroLeido> out;
    for (const RegistroLeido &r : registros)
        if (r.codigo() == codigo)
            out << r;
    return out;
}

namespace {

// Where a record code may follow another within a deed's group: 0137 deed, 0138 act, 0139
// party, 0140 real estate, 0141 auctioneer, 0142 seller.
bool PuedeSeguir(const QString &anterior, const QString &codigo)
{
    // Allowed predecessors: 0138 after 0137 to 0140, 0139 after 0138 or 0139, 0140 after 0138 to
    // 0140, 0141 after 0137 to 0141, 0142 after any group code, and 0137 after anything. A
    // predecessor outside the group gives a = −1, and a code outside the group is never allowed.
    static const QStringList grupo = {"0137", "0138", "0139", "0140", "0141", "0142"};
    const int a = grupo.indexOf(anterior);
    switch (grupo.indexOf(codigo)) {
    case 0:
        return true;
    case 1:
        return a >= 0 && a <= 3;
    case 2:
        return a == 1 || a == 2;
    case 3:
        return a >= 1 && a <= 3;
    case 4:
        return a >= 0 && a <= 4;
    case 5:
        return a >= 0;
    default:
        return false;
    }
}

bool FormaValida(FormaCampo forma, const QString &texto)
{
    // Entero also accepts an empty text; Importe takes exactly FormatearImporte's shape, so
    // "-12.50" passes and "12.5" does not.
    static const QRegularExpression entero(QStringLiteral("^[0-9]*$"));
    static const QRegularExpression importe(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    switch (forma) {
    case FormaCampo::Texto:
        return true;
    case FormaCampo::Entero:
        return entero.match(texto).hasMatch();
    case FormaCampo::Fecha:
        // An empty date is allowed; otherwise the text must be 10 characters, accepted by
        // ParseDate, with '/' as its third character.
        return texto.isEmpty() || (texto.size() == 10 && ParseDate(texto, nullptr) && texto[2] == u'/');
    case FormaCampo::Importe:
        return importe.match(texto).hasMatch();
    }
    return false;
}

class Lector {
public:
    // bytes_ is kept as a reference, so the byte array must outlive the Lector; LeerDeclaracion
    // uses it within one expression.
    explicit Lector(const QByteArray &bytes) : bytes_(bytes)
    {
        QStringDecoder decodificador("windows-1252");
        texto_ = decodificador.decode(bytes);
    }

    DeclaracionLeida Leer()
    {
        // The byte check runs before anything else, so its problems head the list even for a file
        // that fails later.
        RevisarBytes();
        if (bytes_.isEmpty()) {
            d_.problemas << QStringLiteral("El archivo está vacío.");
            return d_;
        }
        // A wrong version is only reported; reading continues.
        d_.version = LineaSimple();
        if (d_.version != QLatin1String(kVersionArchivo))
            Problema(1, QStringLiteral("la primera línea es \"%1\" y debe ser \"%2\"")
                            .arg(d_.version, QLatin1String(kVersionArchivo)));
        if (Fin()) {
            d_.problemas << QStringLiteral("Falta la línea del Código de Control.");
            return d_;
        }
        d_.lineaControl = LineaSimple();
        // An empty decoded code counts as failure; it also makes LeerArchivoDeclaracion skip the
        // file-name check.
        d_.codigo = DecodificarControl(d_.lineaControl);
        if (d_.codigo.isEmpty())
            Problema(2, QStringLiteral("\"%1\" no es un Código de Control cifrado de cinco caracteres")
                            .arg(d_.lineaControl));
        LeerRegistros();
        RevisarRegistros();
        return d_;
    }

private:
    bool Fin() const { return pos_ >= texto_.size(); }

    void Problema(int linea, const QString &texto)
    {
        d_.problemas << QStringLiteral("Línea %1: %2.").arg(linea).arg(texto);
    }

    // The undefined bytes of Windows-1252 decode to control characters: name them.
    void RevisarBytes()
    {
        // Lines are counted from the '\n' bytes; a lone CR does not advance this count.
        int linea = 1;
        for (char c : bytes_) {
            if (c == '\n')
                ++linea;
            if (QByteArrayView("\x81\x8d\x8f\x90\x9d").contains(c))
                Problema(linea, QStringLiteral("el byte 0x%1 no es un carácter de Windows-1252")
                                    .arg(QString::number(uchar(c), 16).toUpper()));
        }
    }

    // Consumes a line end at pos_: CR LF, or a lone CR or LF (a problem). True when one was there.
    bool FinDeLinea()
    {
        // Near the end, mid gives fewer than two characters and the comparison simply fails.
        if (texto_.mid(pos_, 2) == QLatin1String("\r\n")) {
            pos_ += 2;
        } else if (!Fin() && (texto_[pos_] == u'\r' || texto_[pos_] == u'\n')) {
            Problema(linea_, QStringLiteral("termina sin CR LF"));
            ++pos_;
        } else {
            return false;
        }
        ++linea_;
        return true;
    }

    // A line without quoting (the version, the control line, "Eof").
    QString LineaSimple()
    {
        const qsizetype inicio = pos_;
        while (!Fin() && texto_[pos_] != u'\r' && texto_[pos_] != u'\n')
            ++pos_;
        const QString linea = texto_.mid(inicio, pos_ - inicio);
        if (!FinDeLinea())
            Problema(linea_, QStringLiteral("la última línea no termina en CR LF"));
        return linea;
    }

    // Skips to the start of the next line after a broken record.
    void Saltar()
    {
        // Consumes characters up to and including the next line end, or up to the end of the text.
        while (!Fin() && !FinDeLinea())
            ++pos_;
    }

    void LeerRegistros()
    {
        while (!Fin()) {
            // A line that does not start with a quote is either "Eof" or a reported non-record;
            // LineaSimple has already consumed the whole line, and the message shows only its
            // first 40 characters.
            if (texto_[pos_] != u'\'') {
                const int linea = linea_;
                const QString texto = LineaSimple();
                if (texto == QLatin1String(kFinArchivo)) {
                    d_.fin = true;
                    // Anything after "Eof" is reported once and never read.
                    if (!Fin())
                        Problema(linea_, QStringLiteral("hay datos después de \"Eof\""));
                    return;
                }
                Problema(linea, QStringLiteral("\"%1\" no es un registro").arg(texto.left(40)));
                continue;
            }
            LeerRegistro();
        }
        // Reached only when the text ends before an "Eof" line.
        d_.problemas << QStringLiteral("Falta la línea final \"Eof\".");
    }

    void LeerRegistro()
    {
        RegistroLeido r;
        // r.linea is the line where the record starts; newlines inside quoted fields advance
        // linea_, so the lines of later records stay right.
        r.linea = linea_;
        for (;;) {
            if (Fin() || texto_[pos_] != u'\'') {
                Problema(linea_, QStringLiteral("el campo %1 no empieza con comilla").arg(r.campos.size() + 1));
                // A broken record is returned from before the append at the end, so it never
                // reaches registros; the same holds for the unclosed field below.
                return Saltar();
            }
            ++pos_;
            QString campo;
            for (;;) {
                if (Fin()) {
                    Problema(r.linea, QStringLiteral("un campo queda sin cerrar al final del archivo"));
                    return;
                }
                const QChar c = texto_[pos_++];
                if (c == u'\n')
                    ++linea_;
                if (c != u'\'') {
                    campo += c;
                } else if (!Fin() && texto_[pos_] == u'\'') {
                    campo += c;
                    ++pos_;
                } else {
                    break;
                }
            }
            r.campos << campo;
            if (Fin()) {
                Problema(linea_, QStringLiteral("el registro no termina en \";\""));
                // Unlike the other breaks in the record, this one still appends the record, with
                // the fields read so far.
                break;
            }
            const QChar sep = texto_[pos_++];
            if (sep == u';') {
                if (!FinDeLinea())
                    Problema(linea_, Fin() ? QStringLiteral("la última línea no termina en CR LF")
                                           : QStringLiteral("hay texto después del \";\""));
                break;
            }
            // Any separator other than ',' or ';' drops the record and skips to the next line.
            if (sep != u',') {
                Problema(linea_, QStringLiteral("después del campo %1 hay \"%2\" en lugar de \",\" o \";\"")
                                     .arg(r.campos.size())
                                     .arg(sep));
                return Saltar();
            }
        }
        d_.registros << r;
    }

    // Order, field counts, shapes and the identifiers each record repeats.
    void RevisarRegistros()
    {
        // escritura stays null until the first 0137; acto is cleared at each 0137, so a party
        // record is only compared with an act of the same deed.
        QString anterior, escritura, acto;
        for (qsizetype i = 0; i < d_.registros.size(); ++i) {
            const RegistroLeido &r = d_.registros[i];
            const QString &codigo = r.codigo();
            const RegistroArchivo *tipo = RegistroDeCodigo(codigo);
            // An unknown code is reported and skipped, and anterior keeps the previous code, so
            // the next record is compared with the last known one.
            if (!tipo) {
                Problema(r.linea, QStringLiteral("el código de registro \"%1\" no existe").arg(codigo));
                continue;
            }
            // The first record must be 0136 and the second 120; ordering starts with the third, so
            // after 120 only 0137 passes PuedeSeguir.
            if (i < 2) {
                const QLatin1String debe(i == 0 ? "0136" : "120");
                if (codigo != debe)
                    Problema(r.linea, QStringLiteral("el %1 registro es %2 y debe ser %3")
                                          .arg(i == 0 ? QStringLiteral("primer") : QStringLiteral("segundo"), codigo, debe));
            } else if (!PuedeSeguir(anterior, codigo)) {
                Problema(r.linea, QStringLiteral("el registro %1 no puede ir después del registro %2").arg(codigo, anterior));
            }
            anterior = codigo;
            // Index 0 is not checked against the type: the type's fields are matched from index 1,
            // which is why one is added to the count.
            const qsizetype esperados = qsizetype(tipo->campos.size()) + 1;
            if (r.campos.size() != esperados) {
                Problema(r.linea, QStringLiteral("el registro %1 tiene %2 campos y debe tener %3")
                                      .arg(codigo)
                                      .arg(r.campos.size())
                                      .arg(esperados));
                // With a wrong field count the shape and id checks are skipped, so campos[1] and
                // campos[2] are never read out of range.
                continue;
            }
            for (std::size_t c = 0; c < tipo->campos.size(); ++c)
                if (!FormaValida(tipo->campos[c].forma, r.campos[qsizetype(c) + 1]))
                    Problema(r.linea, QStringLiteral("el campo \"%1\" del registro %2 no es válido: \"%3\"")
                                          .arg(QString::fromUtf8(tipo->campos[c].titulo), codigo,
                                               r.campos[qsizetype(c) + 1]));
            if (i < 2)
                continue;
            // A 0137 sets the current deed from field 1; every later record of the group must
            // repeat it in field 1.
            if (codigo == QLatin1String("0137")) {
                escritura = r.campos[1];
                acto.clear();
                continue;
            }
            if (escritura.isNull())
                continue;   // out of order, said above
            if (r.campos[1] != escritura)
                Problema(r.linea, QStringLiteral("el registro %1 es de la escritura %2 y sigue a la escritura %3")
                                      .arg(codigo, r.campos[1], escritura));
            // A 0138 sets the current act from field 2; 0139 and 0140 must repeat it in field 2
            // once an act has been seen.
            if (codigo == QLatin1String("0138"))
                acto = r.campos[2];
            else if ((codigo == QLatin1String("0139") || codigo == QLatin1String("0140")) && !acto.isNull()
                     && r.campos[2] != acto)
                Problema(r.linea, QStringLiteral("el registro %1 es del acto %2 y sigue al acto %3")
                                      .arg(codigo, r.campos[2], acto));
        }
        // Reported on top of any problems found above, so an empty record list still names what is
        // missing.
        if (d_.registros.size() < 2)
            d_.problemas << QStringLiteral("Faltan los registros de la declaración (0136) y del escribano (120).");
    }

    const QByteArray &bytes_;
    QString texto_;
    qsizetype pos_ = 0;
    int linea_ = 1;
    DeclaracionLeida d_;
};

} // namespace

DeclaracionLeida LeerDeclaracion(const QByteArray &bytes) { return Lector(bytes).Leer(); }

DeclaracionLeida LeerArchivoDeclaracion(const QString &ruta)
{
    QFile archivo(ruta);
    // An unreadable file gives a result whose only content is that problem.
    if (!archivo.open(QIODevice::ReadOnly)) {
        DeclaracionLeida d;
        d.problemas << QStringLiteral("No se puede leer el archivo %1: %2.")
                           .arg(QDir::toNativeSeparators(ruta), archivo.errorString());
        return d;
    }
    DeclaracionLeida d = LeerDeclaracion(archivo.readAll());
    const QString nombre = QFileInfo(ruta).fileName();
    // The expected name comes from NombreArchivoDeclaracion and is compared exactly, case
    // included.
    if (!d.codigo.isEmpty() && nombre != NombreArchivoDeclaracion(d.codigo))
        d.problemas << QStringLiteral("El archivo se llama %1 y su Código de Control pide el nombre %2.")
                           .arg(nombre, NombreArchivoDeclaracion(d.codigo));
    return d;
}

} // namespace ddjj
