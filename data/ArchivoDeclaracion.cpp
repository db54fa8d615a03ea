/*
 * Builds the declaration file. It derives a ten-digit control code from the notary's CUIT, the
 * year, the advance number and two totals, encodes that code as five printable characters for the
 * file's second line, names the file after it, and writes every record through a buffered
 * QSaveFile. RegistrosArchivo lists the record layouts in output order, and each field is bound to
 * a TDModulo table member and a field name. Escritor resolves those fields once and turns the
 * tables' current rows into quoted Windows-1252 records. GenerarArchivoDeclaracion drives it
 * inside one read transaction and reports disk or data failures as a ResultadoArchivo instead of
 * letting them escape.
 */
#include "data/ArchivoDeclaracion.h"

#include "data/Formato.h"
#include "data/TDModulo.h"

#include <QDir>
#include <QSaveFile>
#include <QStringEncoder>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// The control code is defined on extended-precision intermediates (a 64-bit mantissa); a
// compiler whose long double is only a double would give other codes in rare cases.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the control code needs an extended-precision long double");

namespace ddjj {

namespace {

// Common prefix of every control-code failure message; SinCodigo appends the specific reason after
// it.
const QString kSinCodigo = QStringLiteral("\rNo se puede Calcular el Código de Control de la Declaración.\r\r");

[[noreturn]] void SinCodigo(const QString &porque)
{
    // Thrown as a conversion error so callers can tell a code that cannot be computed from other
    // engine failures.
    throw eng::EngineError(eng::ErrConversion, kSinCodigo + porque);
}

// A text of decimal digits (with an optional leading '-') as an extended-precision number;
// false when it is empty or holds anything else.
bool LeerEntero(QStringView texto, long double &valor)
{
    // Only one leading '-' is accepted; a second '-' then fails the digit check below.
    const bool negativo = texto.startsWith(u'-');
    if (negativo)
        texto = texto.mid(1);
    // Both "" and a lone "-" end up empty here and are rejected. On any false return, valor keeps
    // its previous content.
    if (texto.isEmpty())
        return false;
    long double v = 0;
    for (QChar c : texto) {
        if (c < u'0' || c > u'9')
            return false;
        // Digits accumulate in long double; with a 64-bit mantissa this stays exact well beyond
        // the ten digits the control code reads.
        v = v * 10 + (c.unicode() - u'0');
    }
    valor = negativo ? -v : v;
    return true;
}

// The general text of a double with 15 significant digits: fixed notation from 0.00001 up to
// below 10^15 (no trailing zeros, no point when there are no decimals), otherwise a mantissa
// and "E" with the exponent ("1.5E15", "2E-6"). The decimal separator is always ".".
std::string TextoGeneral15(double d)
{
    // Zero is handled apart because its scientific form has no leading significant digit to strip.
    if (d == 0)
        return "0";
    char buf[64];
    // Precision 14 after the point gives exactly 15 significant digits, rounded by to_chars; for
    // 1234.5 it gives "1.23450000000000e+03".
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 14);
    const std::string texto(buf, res.ptr);   // "-d.dddddddddddddde+XX"
    const auto posE = texto.find('e');
    std::string digitos;
    // Copies the mantissa digits only, skipping the sign and the point, so the sign is added back
    // from d itself.
    for (std::size_t i = 0; i < posE; ++i)
        if (texto[i] >= '0' && texto[i] <= '9')
            digitos += texto[i];
    const int exp = std::stoi(texto.substr(posE + 1));
    // Trailing zeros go but one digit always stays: "123450000000000" becomes "12345".
    while (digitos.size() > 1 && digitos.back() == '0')
        digitos.pop_back();

    std::string out = d < 0 ? "-" : "";
    // Scientific form outside [1e-5, 1e15): 1.5e15 has exp 15 and gives "1.5E15". The exponent has
    // no '+' and no padding.
    if (exp >= 15 || exp < -5) {
        out += digitos[0];
        if (digitos.size() > 1)
            out += '.' + digitos.substr(1);
        out += 'E' + std::to_string(exp);
    } else if (exp >= 0) {
        // With exp 3 there are four integer digits, so "12345" becomes "1234.5"; a shorter digit
        // string is padded with zeros, giving no point.
        const auto enteros = static_cast<std::size_t>(exp) + 1;
        if (digitos.size() <= enteros)
            out += digitos + std::string(enteros - digitos.size(), '0');
        else
            out += digitos.substr(0, enteros) + '.' + digitos.substr(enteros);
    } else {
        // Negative exp down to -5: 2e-5 gives "0." plus four zeros plus "2", which is "0.00002".
        out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digitos;
    }
    return out;
}

// The five offsets of line 2, one per pair position. Each is at most 46, so that a pair (33
// to 80) plus its offset stays a printable character (at most 126).
std::array<int, 5> Desplazamientos()
{
    // The offsets are fixed per position; DecodificarControl subtracts the same table, so any
    // change breaks reading of files already written.
    std::array<int, 5> tabla{};
    tabla[0] = 12;
    tabla[1] = 29;
    tabla[2] = 5;
    tabla[3] = 41;
    tabla[4] = 17;
    return tabla;
}

// The range every pair of a valid control code falls in, as produced by the folding in
// CodigoControl.
bool ParValido(int par) { return par >= 33 && par <= 80; }

} // namespace

// Worked example: CUIT digits 2012345678, year 2006, advance 1, totals 1000.50 and 10 give 1000 +
// 100050 + 2006100 + 2012345678 = 2014452828. Its pairs 20,14,45,28,28 fold to "6862457676".
QString CodigoControl(const QString &cuit, int anio, int anticipo, double totalEscrituras, double totalRetenido)
{
    long double a = 0;
    // Only the first ten characters are read, and they must all be digits; otherwise the whole
    // code cannot be computed.
    if (!LeerEntero(QStringView(cuit).left(10), a))
        SinCodigo(QStringLiteral("El C.U.I.T. del Escribano (\"%1\") no es un Número.").arg(cuit));
    long double b = 0;
    // Year and advance are joined as text, so year 2006 and advance 1 give 20061, not a sum. The
    // return value is ignored because both parts are numbers.
    LeerEntero(QString(QString::number(anio) + QString::number(anticipo)), b);
    // Shifts the joined number two decimal places left of the totals, which are scaled by 100 to
    // whole cents.
    b *= 100;
    const long double c = static_cast<long double>(totalEscrituras) * 100 + b;
    // Sums happen in extended precision and are rounded to double twice, once here and once after
    // adding the CUIT. Reordering these steps can change the code in rare cases.
    double d = static_cast<double>(static_cast<long double>(totalRetenido) * 100 + c);
    d = static_cast<double>(static_cast<long double>(d) + a);

    // Needs at least ten leading digits. A negative total, or a sum below 10^9, or one written
    // with a point or "E" inside the first ten characters, fails below.
    const std::string s = TextoGeneral15(d).substr(0, 10);
    QString codigo;
    for (std::size_t i = 0; i < 10; i += 2) {
        // Comparisons on two-character digit strings below match numeric comparisons, so "81"–"99"
        // lose 19 and "00"–"32" gain 48.
        const std::string par = i < s.size() ? s.substr(i, 2) : std::string();
        if (par.size() != 2 || par[0] < '0' || par[0] > '9' || par[1] < '0' || par[1] > '9')
            SinCodigo(QStringLiteral("Los Totales de la Declaración dan el Número %1, del que no se "
                                     "obtienen diez cifras.")
                          .arg(QString::fromStdString(TextoGeneral15(d))));
        // After folding, every value lies in 33–80 and always prints as two digits, so the code
        // has exactly ten digits.
        int valor = (par[0] - '0') * 10 + (par[1] - '0');
        if (par > "80")
            valor -= 19;
        else if (par < "33")
            valor += 48;
        codigo += QString::number(valor);
    }
    return codigo;
}

QString CodigoControl()
{
    // Reads the current rows of TEscribano and TAnticipos, so both must already be positioned on
    // the notary and the declaration wanted.
    TDModulo &dm = *TDModulo::instance();
    eng::Table &a = *dm.TAnticipos;
    return CodigoControl(dm.TEscribano->field(QStringLiteral("Cuit"))->asString(),
                         int(a.field(QStringLiteral("Anio"))->asInteger()),
                         int(a.field(QStringLiteral("Anticipo"))->asInteger()),
                         a.field(QStringLiteral("Total_escrituras"))->asFloat(),
                         a.field(QStringLiteral("Total_retenido"))->asFloat());
}

QString CodificarControl(const QString &codigo)
{
    // Each pair plus its offset becomes one character: pair 68 at position 0 gives 68 + 12 = 80,
    // which is 'P'.
    const std::array<int, 5> desplazamiento = Desplazamientos();
    QString linea;
    for (int i = 0; i < 5; ++i) {
        const int par = codigo.mid(2 * i, 2).toInt();
        // Any size other than ten, or a pair outside 33–80, raises an error instead of producing
        // an unprintable or unreadable line.
        if (codigo.size() != 10 || !ParValido(par))
            throw eng::EngineError(eng::ErrGeneral,
                                   QStringLiteral("El Código de Control \"%1\" no es válido.").arg(codigo));
        linea += QChar(par + desplazamiento[i]);
    }
    return linea;
}

QString DecodificarControl(const QString &linea)
{
    // Returns an empty string for any line that could not have come from CodificarControl, whether
    // by length or by range.
    if (linea.size() != 5)
        return {};
    const std::array<int, 5> desplazamiento = Desplazamientos();
    QString codigo;
    for (int i = 0; i < 5; ++i) {
        const int par = linea[i].unicode() - desplazamiento[i];
        if (!ParValido(par))
            return {};
        // Pairs are at least 33, so each adds exactly two digits and a valid line decodes to ten
        // digits.
        codigo += QString::number(par);
    }
    return codigo;
}

QString NombreArchivoDeclaracion(const QString &codigo)
{
    // The name is '1' followed by the ten-digit code and the extension, so the code can be read
    // back from the file name.
    return QLatin1Char('1') + codigo + QLatin1String(kExtensionArchivo);
}

QString RutaArchivoDeclaracion(const QString &carpeta, const QString &codigo)
{
    return QDir(carpeta).filePath(NombreArchivoDeclaracion(codigo));
}

// ---- record layouts ------------------------------------------------------------------------

const std::vector<RegistroArchivo> &RegistrosArchivo()
{
    using F = FormaCampo;
    // Member pointers, so the same layout table serves whatever TDModulo instance the writer is
    // given.
    constexpr auto anticipos = &TDModulo::TAnticipos;
    constexpr auto escribano = &TDModulo::TEscribano;
    constexpr auto escrituras = &TDModulo::TEscrituras;
    constexpr auto actos = &TDModulo::TActos;
    // Built once on first call; the order of the entries must match the kDeclaracion…kVendedor
    // enum used by the writer.
    static const std::vector<RegistroArchivo> registros = {
        {"0136", "Declaración",
         {{"Año", anticipos, "Anio", F::Entero},
          {"Anticipo", anticipos, "Anticipo", F::Entero},
          {"Monto Total Escrituras", anticipos, "Total_escrituras", F::Importe},
          {"Total Sujeto a Retención de Martilleros", anticipos, "Total_Sujeto_Martilleros", F::Importe},
          {"Total Retenido a Martilleros", anticipos, "Total_Ret_Martilleros", F::Importe},
          {"Total Sujeto a Retención de Vendedores", anticipos, "Total_Sujeto_Vendedores", F::Importe},
          {"Total Retenido a Vendedores", anticipos, "Total_Ret_Vendedores", F::Importe}}},
        {"120", "Escribano",
         {{"Apellido y Nombre", escribano, "Apellido_Nombre", F::Texto},
          {"C.U.I.T.", escribano, "Cuit", F::Texto},
          {"Domicilio", escribano, "Domicilio", F::Texto},
          {"Localidad", escribano, "Localidad", F::Texto},
          {"Provincia", escribano, "Provincia", F::Texto},
          {"Código Postal", escribano, "Codigo_Postal", F::Texto},
          {"E-mail", escribano, "E_mail", F::Texto}}},
        {"0137", "Escritura",
         {{"Identificador de la Escritura", escrituras, "Id_escritura", F::Entero},
          {"Número de Escritura", escrituras, "Numero_escritura", F::Entero},
          {"Fecha de Escritura", escrituras, "Fecha_escritura", F::Fecha},
          {"Número de Sellado", escrituras, "Numero_sellado", F::Entero},
          {"Monto Total de la Escritura", escrituras, "Monto_total_escritura", F::Importe},
          {"Importe Retenido", escrituras, "Importe_retenido", F::Importe}}},
        {"0138", "Acto",
         {{"Identificador de la Escritura", escrituras, "Id_escritura", F::Entero},
          {"Identificador del Acto", actos, "Id_acto", F::Entero},
          {"Tipo de Acto", actos, "TipoActo_Desc", F::Texto},
          {"Monto del Acto", actos, "Monto_acto", F::Importe}}},
        {"0139", "Parte",
         {{"Identificador de la Escritura", escrituras, "Id_escritura", F::Entero},
          {"Identificador del Acto", actos, "Id_acto", F::Entero},
          {"CUIT/CUIL", &TDModulo::TPartesActo, "CuitCuil_look", F::Texto},
          {"Razón Social", &TDModulo::TPartesActo, "RazonSocial_look", F::Texto},
          {"Carácter", &TDModulo::TPartesActo, "Caracter_look", F::Texto},
          {"Porcentaje de Exención", &TDModulo::TPartesActo, "Porcentaje_exension", F::Importe},
          {"Origen de la Exención", &TDModulo::TPartesActo, "Origen_exension", F::Texto}}},
        {"0140", "Inmueble",
         {{"Identificador de la Escritura", escrituras, "Id_escritura", F::Entero},
          {"Identificador del Acto", actos, "Id_acto", F::Entero},
          {"Identificación", &TDModulo::TInmuebles, "Identificacion", F::Texto},
          {"Valor Económico", &TDModulo::TInmuebles, "Valor_Economico", F::Importe},
          {"Domicilio Fiscal", &TDModulo::TInmuebles, "Domicilio_fiscal", F::Texto},
          {"Localidad Fiscal", &TDModulo::TInmuebles, "Localidad_fiscal", F::Texto},
          {"Provincia Fiscal", &TDModulo::TInmuebles, "Provincia_fiscal", F::Texto},
          {"Código Postal Fiscal", &TDModulo::TInmuebles, "Cp_fiscal", F::Texto}}},
        {"0141", "Martillero",
         {{"Identificador de la Escritura", escrituras, "Id_escritura", F::Entero},
          {"Razón Social", &TDModulo::TMartilleros, "RazonSocial_look", F::Texto},
          {"CUIT/CUIL", &TDModulo::TMartilleros, "MatCuitCuil_look", F::Texto},
          {"Importe Sujeto a Retención", &TDModulo::TMartilleros, "Importe_sujeto_retencion", F::Importe},
          {"Importe Retenido", &TDModulo::TMartilleros, "Importe_retenido", F::Importe}}},
        {"0142", "Vendedor",
         {{"Identificador de la Escritura", escrituras, "Id_escritura", F::Entero},
          {"Razón Social", &TDModulo::TVendedores, "VRazonSocial_look", F::Texto},
          {"CUIT/CUIL", &TDModulo::TVendedores, "VCuitCuil_look", F::Texto},
          {"Importe Sujeto a Retención", &TDModulo::TVendedores, "Importe_sujeto_retencion", F::Importe},
          {"Importe Retenido", &TDModulo::TVendedores, "Importe_retenido", F::Importe}}},
    };
    // Each field names a table, a field in it and a format; detail records repeat the deed and act
    // identifiers so that every line can be placed without its predecessors.
    return registros;
}

// Linear lookup over eight layouts; returns nullptr when no layout carries that code.
const RegistroArchivo *RegistroDeCodigo(const QString &codigo)
{
    for (const RegistroArchivo &r : RegistrosArchivo())
        if (codigo == QLatin1String(r.codigo))
            return &r;
    return nullptr;
}

// ---- writer --------------------------------------------------------------------------------

namespace {

// Smaller batches are held in bytes_ until a deed ends with at least this much gathered, or until
// the end.
constexpr qsizetype kBloque = 64 * 1024;   // bytes gathered before each write

// A text that cannot be written: the record, the field and the character, for the message.
struct TextoNoRepresentable {
    // Carries a finished user message out of the record loop; GenerarArchivoDeclaracion turns it
    // into a data failure.
    QString mensaje;
};

// Writes the file: gathers the lines in Windows-1252 and hands them to a QSaveFile in blocks,
// so that the final name appears only once everything was written.
class Escritor {
public:
    // campos_[i] holds the resolved fields of RegistrosArchivo()[i], in the same order, so
    // Registro never looks up a field by name.
    Escritor(TDModulo &dm, const QString &ruta, const ProgresoArchivo &progreso)
        : archivo_(ruta), progreso_(progreso), codificador_("windows-1252")
    {
        for (const RegistroArchivo &r : RegistrosArchivo()) {
            std::vector<eng::Field *> campos;
            for (const CampoArchivo &c : r.campos)
                campos.push_back((dm.*c.tabla)->field(QLatin1String(c.campo)));
            campos_.push_back(std::move(campos));
        }
        // Kept only for error messages, which name the deed being written.
        numeroEscritura_ = dm.TEscrituras->field(QStringLiteral("Numero_escritura"));
    }

    bool Abrir()
    {
        // With the fallback off, a folder where the temporary file cannot be created makes open
        // fail rather than writing straight over the target.
        archivo_.setDirectWriteFallback(false);
        // Unbuffered because bytes_ already batches the output.
        return archivo_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    void Linea(const char *texto)
    {
        bytes_ += texto;
        bytes_ += "\r\n";
    }
    void Linea(const QString &texto)
    {
        // Latin-1 is enough here because CodificarControl only yields characters 33 to 126.
        bytes_ += texto.toLatin1();   // line 2: printable ASCII only
        bytes_ += "\r\n";
    }

    // One data record; i is its position in RegistrosArchivo().
    void Registro(std::size_t i)
    {
        // Record shape: 'code','field1',...,'fieldN'; with CR LF after the semicolon.
        const RegistroArchivo &r = RegistrosArchivo()[i];
        const std::vector<eng::Field *> &campos = campos_[i];
        bytes_ += '\'';
        bytes_ += r.codigo;
        bytes_ += '\'';
        for (std::size_t c = 0; c < campos.size(); ++c) {
            bytes_ += ",'";
            // Field text may throw TextoNoRepresentable, leaving a partial record in bytes_; the
            // file is then never committed.
            Texto(TextoCampo(r, c, campos[c]), r, r.campos[c]);
            bytes_ += '\'';
        }
        bytes_ += ";\r\n";
        // Progress advances once per record written.
        Avanzar();
    }

    // The records of every row of a detail table, from its first row.
    void Registros(eng::Table *t, std::size_t i, const std::function<void()> &despues = {})
    {
        // Moves the table's cursor to each of its rows and leaves it at eof; despues runs with the
        // cursor still on the row just written, which lets a caller nest child records under it.
        for (t->first(); !t->eof(); t->next()) {
            Registro(i);
            if (despues)
                despues();
        }
    }

    void Avanzar()
    {
        if (progreso_.avanzar)
            progreso_.avanzar();
    }

    // Hands what was gathered to the file; false when the system refused it.
    bool Volcar(bool todo)
    {
        if (bytes_.isEmpty() || (!todo && bytes_.size() < kBloque))
            return true;
        // A short write counts as failure. The buffer is cleared either way, and the caller stops
        // at the first failure.
        const bool bien = archivo_.write(bytes_) == bytes_.size();
        bytes_.clear();
        return bien;
    }

    // commit renames the temporary file onto the target only after the final flush succeeded; if
    // commit is never reached, QSaveFile discards the temporary file.
    bool Completar() { return Volcar(true) && archivo_.commit(); }

    QString Error() const { return archivo_.errorString(); }

private:
    QString TextoCampo(const RegistroArchivo &r, std::size_t c, eng::Field *f)
    {
        switch (r.campos[c].forma) {
        case FormaCampo::Texto:
            return f->asString();
        case FormaCampo::Entero:
            // A null integer is written as an empty field, not as 0.
            return f->isNull() ? QString() : QString::number(f->asInteger());
        case FormaCampo::Fecha:
            // Date and amount text come from FormatDate and FormatearImporte, which fix their own
            // formats.
            return FormatDate(f->asDate());
        case FormaCampo::Importe:
            try {
                return FormatearImporte(f->asFloat());
            } catch (const eng::EngineError &) {
                // Formatting errors are rethrown with the record, field and deed named.
                throw TextoNoRepresentable{Mensaje(r, r.campos[c], QStringLiteral("no contiene un importe válido"))};
            }
        }
        return {};
    }

    // Appends a field's text, quotes doubled, in Windows-1252.
    void Texto(QString texto, const RegistroArchivo &r, const CampoArchivo &campo)
    {
        // Single quotes delimit fields, so a quote inside the text is written twice.
        texto.replace(u'\'', QLatin1String("''"));
        // Windows-1252 and Latin-1 agree but for the codes 0x80 to 0x9F.
        bool latin1 = true;
        for (QChar ch : std::as_const(texto))
            latin1 = latin1 && (ch.unicode() < 0x80 || (ch.unicode() >= 0xA0 && ch.unicode() <= 0xFF));
        // Fast path: pure Latin-1 text outside 0x80–0x9F has the same bytes in Windows-1252 and
        // skips the encoder.
        if (latin1) {
            bytes_ += texto.toLatin1();
            return;
        }
        // Reaching the shared encoder means its first failure ends the whole file, since the throw
        // below abandons this writer.
        const QByteArray b = Codificar(codificador_, texto);
        if (b.isNull())
            throw TextoNoRepresentable{Mensaje(r, campo, Caracter(texto))};
        bytes_ += b;
    }

    // The text in Windows-1252; a null array when a character has no byte there (the five
    // bytes the code page leaves undefined do not count as one). An encoder that met such a
    // character keeps reporting it: it is used no more.
    static QByteArray Codificar(QStringEncoder &codificador, QStringView texto)
    {
        QByteArray b = codificador.encode(texto);
        // hasError stays set after a failure, so the caller must not reuse this encoder for other
        // text.
        if (codificador.hasError())
            return {};
        for (char c : std::as_const(b))
            if (QByteArrayView("\x81\x8d\x8f\x90\x9d").contains(c))
                return {};
        return b;
    }

    // "contiene el carácter "Ω" (U+03A9), que no puede escribirse en Windows-1252"
    static QString Caracter(const QString &texto)
    {
        for (qsizetype i = 0; i < texto.size();) {
            const qsizetype largo = texto[i].isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
            const QString ch = texto.mid(i, largo);
            // A new encoder per character, so that one character's error does not mark the ones
            // after it.
            QStringEncoder codificador("windows-1252");
            if (Codificar(codificador, ch).isNull()) {
                // Surrogate pairs are reported as one code point, in uppercase hex padded to at
                // least four digits.
                const QString hex = QString::number(ch.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0');
                return QStringLiteral("contiene el carácter \"%1\" (U+%2), que no puede escribirse en Windows-1252")
                    .arg(ch, hex);
            }
            i += largo;
        }
        // Fallback wording when no single character fails on its own.
        return QStringLiteral("no puede escribirse en Windows-1252");
    }

    QString Mensaje(const RegistroArchivo &r, const CampoArchivo &campo, const QString &problema) const
    {
        // Which one: "Parte, Escritura N° 120", "Escritura N° 120", "Escribano".
        const QByteArrayView codigo(r.codigo);
        QString cual = QString::fromUtf8(r.titulo);
        // Detail messages read the deed number from the current deed row, which stays put while
        // its details are written.
        if (codigo == "0137")
            cual += QStringLiteral(" N° ") + numeroEscritura_->asString();
        else if (codigo != "0136" && codigo != "120")
            cual += QStringLiteral(", Escritura N° ") + numeroEscritura_->asString();
        return QStringLiteral("\rNo se puede Generar el Archivo de la Declaración.\r\r"
                              "El campo \"%1\" del registro %2 (%3) %4.\r\r"
                              "Corríjalo y vuelva a Generar el Archivo.")
            .arg(QString::fromUtf8(campo.titulo), QLatin1String(r.codigo), cual, problema);
    }

    QSaveFile archivo_;
    const ProgresoArchivo &progreso_;
    QStringEncoder codificador_;
    std::vector<std::vector<eng::Field *>> campos_;
    eng::Field *numeroEscritura_ = nullptr;
    QByteArray bytes_;
};

// Positions of the layouts in RegistrosArchivo().
enum : std::size_t { kDeclaracion, kEscribano, kEscritura, kActo, kParte, kInmueble, kMartillero, kVendedor };

ResultadoArchivo FallaDisco(const QString &ruta, const QString &error)
{
    // Code 3 with the disk kind; the path is shown with the platform's separators.
    return {3, ResultadoArchivo::Falla::Disco,
            QStringLiteral("\rNo se pudo Escribir el Archivo\r%1\r\r%2").arg(QDir::toNativeSeparators(ruta), error),
            ruta};
}

} // namespace

ResultadoArchivo GenerarArchivoDeclaracion(const QString &codigo, const QString &carpeta,
                                           const ProgresoArchivo &progreso)
{
    TDModulo &dm = *TDModulo::instance();
    // Without a folder the result still reports the bare file name as its path.
    const QString ruta = carpeta.isEmpty() ? NombreArchivoDeclaracion(codigo) : RutaArchivoDeclaracion(carpeta, codigo);
    if (carpeta.isEmpty())
        return FallaDisco(ruta, QStringLiteral("No se indicó la carpeta de destino."));

    Escritor e(dm, ruta, progreso);
    if (!e.Abrir())
        return FallaDisco(ruta, e.Error());
    // The windows bound to these tables need not follow every row the writer visits: they are
    // told where the tables stand once it is done, however it ends.
    const eng::ControlsDisabled sinVistas(
        {dm.TEscrituras, dm.TActos, dm.TPartesActo, dm.TInmuebles, dm.TMartilleros, dm.TVendedores});
    // Every row is read inside one read transaction: the file shows the tables as they stood at
    // one moment, and the table files are locked once instead of at every read.
    eng::Transaction lectura(*dm.Sesion1);
    // Order of the file: version, encoded control line, declaration, notary, then each deed with
    // its acts (each act with its parties and real estate), auctioneers and sellers, then the end
    // line.
    try {
        e.Linea(kVersionArchivo);
        e.Linea(CodificarControl(codigo));
        e.Avanzar();
        // These records read the current rows of TAnticipos and TEscribano, which must already be
        // on the declaration being filed.
        e.Registro(kDeclaracion);
        e.Registro(kEscribano);

        eng::Table *escrituras = dm.TEscrituras;
        // Escrituras is read from its first row onward, so its cursor moves from wherever a window
        // left it.
        escrituras->first();
        if (progreso.estado)
            progreso.estado(kEstadoCargandoEscrituras);
        for (; !escrituras->eof(); escrituras->next()) {
            e.Registro(kEscritura);
            e.Registros(dm.TActos, kActo, [&] {
                e.Registros(dm.TPartesActo, kParte);
                e.Registros(dm.TInmuebles, kInmueble);
            });
            e.Avanzar();
            e.Registros(dm.TMartilleros, kMartillero);
            e.Avanzar();
            e.Registros(dm.TVendedores, kVendedor);
            e.Avanzar();
            // Checked once per deed; a failed write ends the run and leaves the target untouched.
            if (!e.Volcar(false))
                return FallaDisco(ruta, e.Error());
        }
        if (progreso.ocultarBarra)
            progreso.ocultarBarra();
        // The end line is only gathered here; Completar writes it.
        e.Linea(kFinArchivo);
    } catch (const TextoNoRepresentable &t) {
        // A bad field ends the run with the data kind and the message naming it; the partial file
        // is never committed.
        return {3, ResultadoArchivo::Falla::Datos, t.mensaje, ruta};
    }
    lectura.commit();   // nothing was written: this only lets the tables go
    if (!e.Completar())
        return FallaDisco(ruta, e.Error());
    // Code 0 with no failure and the final path.
    return {0, ResultadoArchivo::Falla::Ninguna, QString(), ruta};
}

} // namespace ddjj
