// Bad input, case by case, through the bound boxes: each box is a DBEdit connected by the binder
// to the data module's own field (its size, format, edit mask and rules), as the windows declare
// it; the text is typed key by key or pasted from the clipboard, then the user leaves the box
// with Tab. Each case says what must follow: the value stored as the rules say, or one clear
// message with the field keeping the value it had. Nothing else: no crash, no silent change.
#include "data/TDModulo.h"
#include "data/engine/Table.h"
#include "tests/support/Carpeta.h"
#include "tests/support/Conductor.h"
#include "tests/support/FakeMessages.h"
#include "ui/DBEdit.h"
#include "ui/Enlazador.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// A bound box: its data source and field as a window's .ui file names them, whether it writes in
// upper case, and the value its field holds before each case.
struct Campo {
    const char *nombre;   // part of the case's name
    // With campo, this names the data module's dataset and field that the box is bound to. The
    // pair also forms the box's object name, so each pair in kCampos has to be distinct for
    // findChild to reach the right box.
    const char *fuente;
    const char *campo;
    // Set on the box as its "mayusculas" property, and used by Casos to upper-case the expected
    // stored text of the free-text fields.
    bool mayusculas;
    // Written into the field before each case. It must read back non-empty, so that a refused
    // input can be told apart from one that emptied the field.
    const char *previo;
};

const Campo kRazonSocial{"RazonSocial", "DPersonas", "Razon_social", true, "PEREZ JUAN"};
const Campo kDomicilio{"Domicilio", "DPersonas", "Domicilio", true, "SAN MARTIN 100"};
const Campo kEmail{"Email", "DPersonas", "E_mail", false, "juan@correo.com.ar"};
const Campo kApellido{"ApellidoEscribano", "DEscribano", "Apellido_Nombre", true, "GARCIA LUIS"};
const Campo kCodigoPostal{"CodigoPostal", "DPersonas", "Codigo_postal", false, "5500"};
const Campo kCuitPersona{"CuitPersona", "DPersonas", "Cuit_Cuil", false, "20123456786"};
const Campo kCuitEscribano{"CuitEscribano", "DEscribano", "Cuit", false, "20123456786"};
const Campo kMonto{"MontoEscritura", "DEscrituras", "Monto_total_escritura", false, "100"};
const Campo kValor{"ValorInmueble", "DInmuebles", "Valor_Economico", false, "2500.75"};
const Campo kPorcentaje{"Porcentaje", "DPartesActo", "Porcentaje_exension", false, "50"};
const Campo kSujeto{"SujetoMartillero", "DMartilleros", "Importe_sujeto_retencion", false, "300"};
const Campo kMontoActo{"MontoActo", "DActos", "Monto_acto", false, "10"};
const Campo kNumero{"NumeroEscritura", "DEscrituras", "Numero_escritura", false, "15"};
const Campo kSellado{"Sellado", "DEscrituras", "Numero_sellado", false, "7"};
const Campo kFecha{"FechaEscritura", "DEscrituras", "Fecha_escritura", false, "05/03/2011"};
const Campo kIdentificacion{"Identificacion", "DInmuebles", "Identificacion", false, "01-1234567890"};

// One box is built per entry, in this order. Each is created with the dialog as parent, so this is
// also their Tab order, which ends at the plain line edit added after them.
const Campo *const kCampos[] = {&kRazonSocial, &kDomicilio, &kEmail, &kApellido, &kCodigoPostal, &kCuitPersona,
                                &kCuitEscribano, &kMonto, &kValor, &kPorcentaje, &kSujeto, &kMontoActo,
                                &kNumero, &kSellado, &kFecha, &kIdentificacion};

// Teclea types the text key by key, Pega sets the clipboard and presses Ctrl+V, and Borra presses
// Delete. In each case the whole previous value is selected first.
enum class Via { Teclea, Pega, Borra };
// Guarda expects the expected text in the field and no message. Aviso and Error expect the field
// unchanged and exactly one message, of kind Notice or Error respectively.
enum class Fin { Guarda, Aviso, Error };

struct Caso {
    std::string nombre;
    const Campo *campo;
    Via via;
    // Left empty in the Borra cases, which press Delete instead of entering text.
    QString entrada;
    Fin fin;
    QString esperado;   // Guarda: the field's value as text afterwards; otherwise the message
};

// Lets gtest print a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nombre; }

// Takes the length from the view, not from a terminator, so a literal written with the sv suffix
// keeps an embedded U+0000. T(u"abc\0def"sv) gives 7 code units; the same literal without sv would
// stop at "abc".
QString T(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

QString Caracter(const QString &c, const char *codigo)
{
    // The texts use \r as their line break. %1 is the refused character and %2 its code point
    // written as U+XXXX, for example U+2713.
    return QStringLiteral("\rEl Carácter \"%1\" (%2) no es Admitido en este Dato.\r\rVerifique.")
        .arg(c, QLatin1String(codigo));
}
QString DeControl(const char *codigo)
{
    return QStringLiteral("\rEl Carácter de Control %1 no es Admitido en este Dato.\r\rVerifique.")
        .arg(QLatin1String(codigo));
}
// %2 is the mask with underscores in its empty positions: "__/__/____" for dates and
// "__-__________" for the identification.
QString Pegado(const QString &texto, const QString &forma)
{
    return QStringLiteral("\rEl Texto Pegado \"%1\" no Tiene la Forma de este Dato (%2).\r\rVerifique.").arg(texto, forma);
}
// The amount boxes expect NoNumero, the integer boxes NoEntero, and the date box NoFecha; each
// quotes the text as the box held it.
QString NoNumero(const QString &s) { return QStringLiteral("'%1' no es un número válido.").arg(s); }
QString NoEntero(const QString &s) { return QStringLiteral("'%1' no es un número entero válido.").arg(s); }
QString NoFecha(const QString &s) { return QStringLiteral("'%1' no es una fecha válida.").arg(s); }
// Expected when an amount has more than 15 significant digits: "999999999999999" (15 digits) is
// stored, while "12345678901234567" (17 digits) gets this message.
QString Cifras(const QString &s)
{
    return QStringLiteral("El número %1 no se puede guardar tal como está escrito: admite hasta 15 cifras "
                          "significativas.")
        .arg(s);
}
QString Rango(const QString &s, const char *campo)
{
    // The corpus expects this message for "2147483648", one past the 32-bit maximum, and NoEntero
    // for the 20-digit "99999999999999999999". Because the text names the field, each integer box
    // has its own expected message.
    return QStringLiteral("El valor %1 está fuera del rango permitido para %2 (-2147483648 a 2147483647).")
        .arg(s, QLatin1String(campo));
}
// The conversion error expected from the CUIT boxes, quoting the text after the box cut it to 11
// characters.
QString NoEntero64(const QString &s) { return QStringLiteral("'%1' is not a valid integer value").arg(s); }
// Each CUIT field has its own invalid-number text. Casos puts the right one into every Aviso case
// whose esperado is left empty.
const QString kCuitPersonaInvalido = QStringLiteral("\rEl Número de CUIT/CUIL es Inválido.\r\rVerifique, por favor.");
const QString kCuitEscribanoInvalido = QStringLiteral("\rEl Número de C.U.I.T. es Inválido.\r\rVerifique, por favor.");

// ---- the corpus ------------------------------------------------------------------------

struct Entrada {
    const char *nombre;
    Via via;
    QString texto;
};

// What a text field is given, and what follows (the same for every text field: upper case where
// the box asks for it, cut at the field's size).
struct EntradaTexto {
    const char *nombre;
    Via via;
    QString texto;
    Fin fin;
    QString esperado;   // Guarda: as stored in a box without upper case; else the message
};

// Works on one UTF-16 unit at a time, so the result has the input's length. The 60-unit cut
// applied after it in Casos therefore counts the same units as the raw text.
QString Mayus(const QString &s)
{
    // Upper case as the program's boxes write it (Windows-1252 only): the cases use only letters
    // whose capitals the code page has, and µ and ß, which stay.
    QString r;
    for (QChar c : s)
        r += (c == u'µ' || c == u'ß') ? c : c.toUpper();
    return r;
}

std::vector<EntradaTexto> EntradasTexto()
{
    // 100000 units, far past any field's size. Text boxes expect its first 60 units and the postal
    // code box its first 6.
    const QString largo(100000, QLatin1Char('x'));
    return {
        {"Apostrofo", Via::Teclea, "o'higgins 123", Fin::Guarda, "o'higgins 123"},
        {"Comillas", Via::Pega, "\"el ceibo\" s.a.", Fin::Guarda, "\"el ceibo\" s.a."},
        {"SqlDropTable", Via::Pega, "'; DROP TABLE TPersonas; --", Fin::Guarda, "'; DROP TABLE TPersonas; --"},
        {"SqlDelete", Via::Teclea, "x'); DELETE FROM TEscrituras;--", Fin::Guarda, "x'); DELETE FROM TEscrituras;--"},
        {"SqlSelect", Via::Pega, "SELECT * FROM TPersonas WHERE 1=1", Fin::Guarda, "SELECT * FROM TPersonas WHERE 1=1"},
        {"BarrasInvertidas", Via::Teclea, "a\\b\\\\c", Fin::Guarda, "a\\b\\\\c"},
        {"ComodinesLike", Via::Pega, "100% _todo_", Fin::Guarda, "100% _todo_"},
        {"PegadoVariasLineas", Via::Pega, "linea uno\r\nlinea dos\r\n", Fin::Guarda, "linea uno linea dos "},
        {"PegadoFinesDeLineaSueltos", Via::Pega, "uno\ndos\rtres", Fin::Guarda, "uno dos tres"},
        {"PegadoTabulador", Via::Pega, "col1\tcol2", Fin::Guarda, "col1 col2"},
        {"SeparadorDeLineaUnicode", Via::Pega, T(u"a\u2028b\u2029c"), Fin::Guarda, "a b c"},
        {"Nul", Via::Pega, T(u"abc\0def"sv), Fin::Aviso, DeControl("U+0000")},
        {"NulSolo", Via::Pega, T(u"\0"sv), Fin::Aviso, DeControl("U+0000")},
        {"Soh", Via::Pega, T(u"a\u0001"), Fin::Aviso, DeControl("U+0001")},
        {"Escape", Via::Pega, T(u"\u001b[31mrojo"), Fin::Aviso, DeControl("U+001B")},
        {"Borrar", Via::Pega, T(u"a\u007fb"), Fin::Aviso, DeControl("U+007F")},
        {"ControlC1", Via::Pega, T(u"a\u0090b"), Fin::Aviso, DeControl("U+0090")},
        {"SiguienteLinea", Via::Pega, T(u"a\u0085b"), Fin::Guarda, "a b"},
        {"Campana", Via::Pega, T(u"\u0007"), Fin::Aviso, DeControl("U+0007")},
        {"Tilde", Via::Teclea, T(u"\u2713"), Fin::Aviso, Caracter(T(u"\u2713"), "U+2713")},
        {"Emoji", Via::Teclea, T(u"\U0001F600"), Fin::Aviso, Caracter(T(u"\U0001F600"), "U+1F600")},
        {"Cirilico", Via::Pega, T(u"\u0416ukov"), Fin::Aviso, Caracter(T(u"\u0416"), "U+0416")},
        {"Chino", Via::Pega, T(u"\u738b\u5e9c"), Fin::Aviso, Caracter(T(u"\u738b"), "U+738B")},
        {"Polaco", Via::Pega, T(u"\u0141odz"), Fin::Aviso, Caracter(T(u"\u0141"), "U+0141")},
        {"AcentoCombinado", Via::Pega, T(u"jose\u0301"), Fin::Aviso, Caracter(T(u"\u0301"), "U+0301")},
        // The line edit drops an invisible byte-order mark from what is pasted.
        {"MarcaDeOrden", Via::Pega, T(u"\ufeffana"), Fin::Guarda, "ana"},
        {"SustitutoSuelto", Via::Pega, T(u"a\xd800"), Fin::Aviso, DeControl("U+D800")},
        {"Windows1252", Via::Teclea, T(u"\u20ac \u00f1 \u0153 \u00ff \u0161"), Fin::Guarda,
         T(u"\u20ac \u00f1 \u0153 \u00ff \u0161")},
        {"EszettYMicro", Via::Teclea, T(u"\u00df \u00b5"), Fin::Guarda, T(u"\u00df \u00b5")},
        {"EspacioDuro", Via::Pega, T(u"a\u00a0b"), Fin::Guarda, T(u"a\u00a0b")},
        {"SesentaYUno", Via::Pega, QString(61, QLatin1Char('a')), Fin::Guarda, QString(61, QLatin1Char('a'))},
        {"CienMilPegados", Via::Pega, largo, Fin::Guarda, largo},
        {"Vaciado", Via::Borra, QString(), Fin::Guarda, QString()},
    };
}

// What a CUIT/CUIL box is given. The texts the number reader cannot read raise its designed
// conversion error (the text as the box cut it at 11 characters).
struct EntradaCuit {
    const char *nombre;
    Via via;
    QString texto;
    Fin fin;
    QString esperado;   // Guarda: the value; Aviso: (the field's own invalid message); Error
};

std::vector<EntradaCuit> EntradasCuit()
{
    // Texts are cut to 11 characters before anything else. Pasted "99999999999999999999" becomes
    // "99999999999" and is expected to end like Nueves, with the invalid-number Notice.
    // "20-12345678-6" becomes "20-12345678", which fails to convert. "+2012345678" and "
    // 20123456786" (cut to " 2012345678") get the Notice, not a conversion error.
    return {
        {"Valido", Via::Teclea, "27280449429", Fin::Guarda, "27280449429"},
        {"ValidoPegadoConSaltoDeLinea", Via::Pega, "30711234566\r\n", Fin::Guarda, "30711234566"},
        {"DigitoVerificadorMal", Via::Teclea, "20123456787", Fin::Aviso, QString()},
        {"DiezDigitos", Via::Teclea, "2012345678", Fin::Aviso, QString()},
        {"Ceros", Via::Teclea, "00000000000", Fin::Aviso, QString()},
        {"Nueves", Via::Teclea, "99999999999", Fin::Aviso, QString()},
        {"ConGuiones", Via::Pega, "20-12345678-6", Fin::Error, NoEntero64("20-12345678")},
        {"ConPuntos", Via::Pega, "20.123.456", Fin::Error, NoEntero64("20.123.456")},
        {"ConLetra", Via::Teclea, "2O123456786", Fin::Error, NoEntero64("2O123456786")},
        {"Letras", Via::Teclea, "abc", Fin::Error, NoEntero64("abc")},
        {"SignoMas", Via::Teclea, "+2012345678", Fin::Aviso, QString()},
        {"Negativo", Via::Teclea, "-2012345678", Fin::Error, NoEntero64("-")},
        {"BlancoAdelante", Via::Pega, " 20123456786", Fin::Aviso, QString()},
        {"Exponente", Via::Teclea, "2e10", Fin::Error, NoEntero64("2e10")},
        {"DigitosArabes", Via::Pega, T(u"\u0662\u0660\u0661\u0662"), Fin::Aviso, Caracter(T(u"\u0662"), "U+0662")},
        {"Sql", Via::Pega, "1 OR 1=1", Fin::Error, NoEntero64("1 OR 1=1")},
        {"Nul", Via::Pega, T(u"2012\0"sv), Fin::Aviso, DeControl("U+0000")},
        {"Desbordado", Via::Pega, "99999999999999999999", Fin::Aviso, QString()},
        {"Vaciado", Via::Borra, QString(), Fin::Guarda, QString()},
    };
}

// What an amount box is given, and the stored value as the field gives it back as text.
std::vector<EntradaTexto> EntradasImporte()
{
    // The corpus expects spaces between thousands, a leading "$" or "+", a trailing "%" and a
    // pasted line break to be dropped, and the value to come back in its shortest form: "$ 1
    // 234.50" reads back as "1234.5" and "2.5E-2" as "0.025". A comma is not a decimal separator,
    // and blanks alone store an empty value.
    return {
        {"Decimales", Via::Teclea, "1234.56", Fin::Guarda, "1234.56"},
        {"Negativo", Via::Teclea, "-1234.56", Fin::Guarda, "-1234.56"},
        {"Cero", Via::Teclea, "0", Fin::Guarda, "0"},
        {"Miles", Via::Teclea, "1 234 567.89", Fin::Guarda, "1234567.89"},
        {"ConMoneda", Via::Pega, "$ 1 234.50", Fin::Guarda, "1234.5"},
        {"ConPorciento", Via::Teclea, "12%", Fin::Guarda, "12"},
        {"SignoMas", Via::Teclea, "+5", Fin::Guarda, "5"},
        {"ExponenteChico", Via::Teclea, "1e3", Fin::Guarda, "1000"},
        {"ExponenteNegativo", Via::Teclea, "2.5E-2", Fin::Guarda, "0.025"},
        {"QuinceCifras", Via::Teclea, "999999999999999", Fin::Guarda, "999999999999999"},
        {"MuchosDecimalesQueCaben", Via::Teclea, "3.14159", Fin::Guarda, "3.14159"},
        {"PegadoConSaltoDeLinea", Via::Pega, "1.5\r\n", Fin::Guarda, "1.5"},
        {"Blancos", Via::Teclea, "   ", Fin::Guarda, QString()},
        {"Vaciado", Via::Borra, QString(), Fin::Guarda, QString()},
        {"ComaDecimal", Via::Teclea, "1,5", Fin::Error, NoNumero("1,5")},
        {"FormatoLocal", Via::Teclea, "1.234,56", Fin::Error, NoNumero("1.234,56")},
        {"MilesConComa", Via::Teclea, "1 000,50", Fin::Error, NoNumero("1 000,50")},
        {"DiecisieteCifras", Via::Teclea, "12345678901234567", Fin::Error, Cifras("12345678901234567")},
        {"DemasiadosDecimales", Via::Teclea, "0.1234567890123456", Fin::Error, Cifras("0.1234567890123456")},
        {"Enorme", Via::Pega, "99999999999999999999999999.99", Fin::Error, Cifras("99999999999999999999999999.99")},
        {"ExponenteInfinito", Via::Teclea, "1e400", Fin::Error, NoNumero("1e400")},
        {"ExponenteCero", Via::Teclea, "1e-400", Fin::Error, NoNumero("1e-400")},
        {"Letras", Via::Teclea, "abc", Fin::Error, NoNumero("abc")},
        {"NumeroYLetras", Via::Teclea, "12abc", Fin::Error, NoNumero("12abc")},
        {"Hexadecimal", Via::Teclea, "0x1A", Fin::Error, NoNumero("0x1A")},
        {"Infinito", Via::Teclea, "inf", Fin::Error, NoNumero("inf")},
        {"NoNumero", Via::Teclea, "nan", Fin::Error, NoNumero("nan")},
        {"DobleSigno", Via::Teclea, "--5", Fin::Error, NoNumero("--5")},
        {"SignoAlFinal", Via::Teclea, "5-", Fin::Error, NoNumero("5-")},
        {"DigitosArabes", Via::Pega, T(u"\u0661\u0662\u0663"), Fin::Aviso, Caracter(T(u"\u0661"), "U+0661")},
        {"Fraccion", Via::Pega, T(u"\u00bd"), Fin::Error, NoNumero(T(u"\u00bd"))},
        {"Sql", Via::Pega, "1;DROP TABLE TEscrituras", Fin::Error, NoNumero("1;DROP TABLE TEscrituras")},
        {"Nul", Via::Pega, T(u"1\0"sv), Fin::Aviso, DeControl("U+0000")},
        {"Emoji", Via::Pega, T(u"1\U0001F4B0"), Fin::Aviso, Caracter(T(u"\U0001F4B0"), "U+1F4B0")},
    };
}

std::vector<EntradaTexto> EntradasEntero(const char *campo)
{
    // The field name passed in is used only in the Rango message. The 32-bit minimum -2147483648
    // is stored, while one past the maximum is refused.
    return {
        {"Entero", Via::Teclea, "123", Fin::Guarda, "123"},
        {"Negativo", Via::Teclea, "-5", Fin::Guarda, "-5"},
        {"MinimoDe32Bits", Via::Teclea, "-2147483648", Fin::Guarda, "-2147483648"},
        {"MaximoDe32BitsMasUno", Via::Teclea, "2147483648", Fin::Error, Rango("2147483648", campo)},
        {"Enorme", Via::Teclea, "99999999999999999999", Fin::Error, NoEntero("99999999999999999999")},
        {"Decimal", Via::Teclea, "12.5", Fin::Error, NoEntero("12.5")},
        {"Exponente", Via::Teclea, "1e3", Fin::Error, NoEntero("1e3")},
        {"Letras", Via::Teclea, "doce", Fin::Error, NoEntero("doce")},
        {"Sql", Via::Pega, "1 OR 1=1", Fin::Error, NoEntero("1 OR 1=1")},
        {"Vaciado", Via::Borra, QString(), Fin::Guarda, QString()},
    };
}

// Dates through the edit mask "!99/99/0000;1;_": typed digits fill the mask; what the mask
// cannot place is not typed.
std::vector<EntradaTexto> EntradasFecha()
{
    // Messages quote the masked text without its blank marks, so typing only "1" yields "1//". The
    // nine typed digits "010110000" fill the eight positions as "01011000", giving "01/01/1000";
    // the ninth digit has no place. A short pasted date, "3/2/2011", is stored padded as
    // "03/02/2011".
    return {
        {"Valida", Via::Teclea, "05032011", Fin::Guarda, "05/03/2011"},
        {"Bisiesto", Via::Teclea, "29022012", Fin::Guarda, "29/02/2012"},
        {"AnioQuinientos", Via::Teclea, "01010500", Fin::Guarda, "01/01/0500"},
        {"PegadaConBarras", Via::Pega, "03/02/2011", Fin::Guarda, "03/02/2011"},
        {"NoBisiesto", Via::Teclea, "29022011", Fin::Error, NoFecha("29/02/2011")},
        {"TreintaYUnoDeAbril", Via::Teclea, "31042011", Fin::Error, NoFecha("31/04/2011")},
        {"DiaCero", Via::Teclea, "00012011", Fin::Error, NoFecha("00/01/2011")},
        {"MesTrece", Via::Teclea, "01132011", Fin::Error, NoFecha("01/13/2011")},
        {"AnioCero", Via::Teclea, "01010000", Fin::Error, NoFecha("01/01/0000")},
        {"Nueves", Via::Teclea, "99999999", Fin::Error, NoFecha("99/99/9999")},
        {"SoloDiaYMes", Via::Teclea, "0101", Fin::Error, NoFecha("01/01/")},
        {"UnDigito", Via::Teclea, "1", Fin::Error, NoFecha("1//")},
        {"AnioDiezMil", Via::Teclea, "010110000", Fin::Guarda, "01/01/1000"},
        {"Vaciado", Via::Borra, QString(), Fin::Guarda, QString()},
        {"PegadaCorta", Via::Pega, "3/2/2011", Fin::Guarda, "03/02/2011"},
        {"PegadaConSaltoDeLinea", Via::Pega, "03/02/2011\r\n", Fin::Guarda, "03/02/2011"},
        {"PegadaSoloDigitos", Via::Pega, "03022011", Fin::Guarda, "03/02/2011"},
        // A pasted text the mask would place elsewhere is refused, not rearranged.
        {"PegadaIso", Via::Pega, "2011-02-03", Fin::Aviso, Pegado("2011-02-03", "__/__/____")},
        {"PegadaConPuntos", Via::Pega, "03.02.2011", Fin::Aviso, Pegado("03.02.2011", "__/__/____")},
        {"PegadaConTexto", Via::Pega, "el 03/02/2011", Fin::Aviso, Pegado("el 03/02/2011", "__/__/____")},
        {"PegadaAnioDiezMil", Via::Pega, "01/01/10000", Fin::Aviso, Pegado("01/01/10000", "__/__/____")},
        {"PegadaDosLineas", Via::Pega, "03/02/2011\n04/02/2011", Fin::Aviso,
         Pegado("03/02/2011 04/02/2011", "__/__/____")},
        // Letters typed over the selected date: the mask takes none, the selection is gone, and
        // the box (showing the empty mask) clears the date when left.
        {"LetrasSobreLaSeleccion", Via::Teclea, "ab", Fin::Guarda, QString()},
    };
}

// Each case is named "<box>_<entry>", and gtest uses that name, so every pair must be unique and
// made only of letters, digits and underscores.
std::vector<Caso> Casos()
{
    std::vector<Caso> r;
    // Stores a pointer to a namespace-scope Campo, which outlives every test.
    auto agregar = [&](const Campo &c, const char *entrada, Via via, const QString &texto, Fin fin,
                       const QString &esperado) {
        r.push_back({std::string(c.nombre) + "_" + entrada, &c, via, texto, fin, esperado});
    };
    // The four free-text boxes get the whole text corpus. A stored result is upper-cased where the
    // box asks for it, then cut at 60 units: "o'higgins 123" in RazonSocial expects "O'HIGGINS
    // 123", and the 61 letters of SesentaYUno expect 60. Messages are kept as written.
    for (const Campo *c : {&kRazonSocial, &kDomicilio, &kEmail, &kApellido}) {
        for (const EntradaTexto &e : EntradasTexto()) {
            QString esperado = e.esperado;
            if (e.fin == Fin::Guarda) {
                esperado = c->mayusculas ? Mayus(esperado) : esperado;
                esperado.truncate(60);
            }
            agregar(*c, e.nombre, e.via, e.texto, e.fin, esperado);
        }
    }
    // Only these six text entries run on the postal code box, picked by exact name; a name missing
    // from the text corpus adds no case. Stored results are cut at 6 with no upper case, so
    // "o'higgins 123" expects "o'higg".
    for (const char *n : {"Apostrofo", "SqlDropTable", "PegadoVariasLineas", "Emoji", "Nul", "CienMilPegados"})
        for (const EntradaTexto &e : EntradasTexto())
            if (std::string_view(e.nombre) == n)
                agregar(kCodigoPostal, e.nombre, e.via, e.texto, e.fin,
                        e.fin == Fin::Guarda ? e.esperado.left(6) : e.esperado);
    // Every CUIT entry runs on both CUIT boxes. An Aviso with an empty esperado takes that box's
    // own invalid text; Error and stored cases keep the text from the list.
    for (const Campo *c : {&kCuitPersona, &kCuitEscribano})
        for (const EntradaCuit &e : EntradasCuit())
            agregar(*c, e.nombre, e.via, e.texto, e.fin,
                    e.fin == Fin::Aviso && e.esperado.isEmpty()
                        ? (c == &kCuitPersona ? kCuitPersonaInvalido : kCuitEscribanoInvalido)
                        : e.esperado);
    // The five amount fields share the same list and the same expected texts, whatever their
    // previous value.
    for (const Campo *c : {&kMonto, &kValor, &kPorcentaje, &kSujeto, &kMontoActo})
        for (const EntradaTexto &e : EntradasImporte())
            agregar(*c, e.nombre, e.via, e.texto, e.fin, e.esperado);
    // Passes c->campo so that the Rango message names the field under test.
    for (const Campo *c : {&kNumero, &kSellado})
        for (const EntradaTexto &e : EntradasEntero(c->campo))
            agregar(*c, e.nombre, e.via, e.texto, e.fin, e.esperado);
    for (const EntradaTexto &e : EntradasFecha())
        agregar(kFecha, e.nombre, e.via, e.texto, e.fin, e.esperado);
    // Twelve typed digits fill the mask, which places the dash itself: "021234567890" becomes
    // "02-1234567890".
    agregar(kIdentificacion, "Completa", Via::Teclea, "021234567890", Fin::Guarda, "02-1234567890");
    agregar(kIdentificacion, "PegadaConGuion", Via::Pega, "03-1234567890", Fin::Guarda, "03-1234567890");
    agregar(kIdentificacion, "Vaciada", Via::Borra, QString(), Fin::Guarda, QString());
    // Only the first two digits are required by the mask ("00-9999999999").
    agregar(kIdentificacion, "Parcial", Via::Teclea, "01", Fin::Guarda, "01-");
    // A slash where the mask has its dash, or 11 digits where it has 10, is refused, and the
    // message shows the mask's empty form.
    agregar(kIdentificacion, "PegadaConBarra", Via::Pega, "03/1234567890", Fin::Aviso,
            Pegado("03/1234567890", "__-__________"));
    agregar(kIdentificacion, "PegadaLarga", Via::Pega, "03-12345678901", Fin::Aviso,
            Pegado("03-12345678901", "__-__________"));
    return r;
}

// ---- the program's data module and one form of bound boxes, for the whole corpus -----------

struct Banco {
    // Members are destroyed in reverse order: the form with its bound boxes first, then the data
    // module, then the fake messages, and the folder last.
    Carpeta carpeta;
    std::unique_ptr<FakeMessages> msgs;
    std::unique_ptr<TDModulo> dm;
    std::unique_ptr<QDialog> forma;
};
// Shared by every case. It is built once in SetUpTestSuite and deleted in TearDownTestSuite; each
// case first asserts that it is set.
Banco *g_banco = nullptr;

// Gives, for example, "DPersonas_Razon_social". SetUpTestSuite names each box this way, and the
// test finds it with findChild under the same name.
QString NombreCaja(const Campo &c) { return QStringLiteral("%1_%2").arg(QLatin1String(c.fuente), QLatin1String(c.campo)); }

class CorpusEntradas : public ::testing::TestWithParam<Caso> {
public:
    static void SetUpTestSuite()
    {
        g_banco = new Banco;
        // The database is copied into the folder and the tables are opened before the form exists.
        // Until EnlazarControles runs, the boxes carry only their source, field and upper-case
        // flag as properties.
        g_banco->carpeta.copiarBaseEntregada();
        g_banco->msgs = std::make_unique<FakeMessages>();
        g_banco->dm = std::make_unique<TDModulo>(g_banco->carpeta.path(), g_banco->carpeta.config());
        g_banco->dm->AbrirTablas();
        // A form declaring its boxes as a window's .ui does, connected by the binder.
        auto *forma = new QDialog;
        forma->setWindowTitle(QStringLiteral("Corpus"));
        auto *capa = new QVBoxLayout(forma);
        for (const Campo *c : kCampos) {
            auto *caja = new DBEdit(forma);
            caja->setObjectName(NombreCaja(*c));
            caja->setProperty("fuente", QLatin1String(c->fuente));
            caja->setProperty("campo", QLatin1String(c->campo));
            caja->setProperty("mayusculas", c->mayusculas);
            capa->addWidget(caja);
        }
        // A widget that is not bound, placed last in the Tab order, so Tab from the last bound
        // box, Identificacion, has somewhere to land.
        auto *salida = new QLineEdit(forma);
        salida->setObjectName(QStringLiteral("salida"));
        capa->addWidget(salida);
        EnlazarControles(forma);
        // The dialog owns the boxes, the layout and the line edit as Qt children, so handing it to
        // the unique_ptr ties all of them to Banco's lifetime.
        g_banco->forma.reset(forma);
        forma->show();
        forma->activateWindow();
        // The window has to be active for the simulated keys to reach the focused box; the suite
        // setup stops here if it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(forma));
    }
    static void TearDownTestSuite()
    {
        delete g_banco;
        g_banco = nullptr;
    }
};

} // namespace

TEST_P(CorpusEntradas, StoresWhatTheRulesSayOrRefusesWithAMessage)
{
    const Caso &c = GetParam();
    ASSERT_NE(g_banco, nullptr);
    FakeMessages &msgs = *g_banco->msgs;
    TDModulo &dm = *g_banco->dm;
    QDialog *forma = g_banco->forma.get();
    // Looks up the dataset by its source name; f is the same field the box is bound to.
    eng::Dataset *ds = dm.Fuente(QLatin1String(c.campo->fuente));
    ASSERT_NE(ds, nullptr);
    eng::Field *f = ds->field(QLatin1String(c.campo->campo));
    auto *caja = forma->findChild<DBEdit *>(NombreCaja(*c.campo));
    ASSERT_NE(caja, nullptr);

    // A fresh record is inserted and the previous value is written through the field, so the box
    // holds it before the input arrives.
    ds->insert();
    f->setAsString(QLatin1String(c.campo->previo));
    // Read back as the field stores it, for example "2500.75" or "05/03/2011"; a refused input
    // must leave exactly this.
    const QString previo = f->asString();
    ASSERT_FALSE(previo.isEmpty());
    // Drops any message left from earlier steps, so only those caused by the input are counted.
    msgs.shown.clear();

    forma->activateWindow();
    caja->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(caja->hasFocus());
    // The input replaces the whole previous value, and Delete on this selection empties the box.
    caja->selectAll();
    switch (c.via) {
    case Via::Teclea:
        Teclear(c.entrada);
        break;
    case Via::Pega:
        // The text arrives through the clipboard and Ctrl+V, so the box's paste handling sees it
        // all at once rather than key by key.
        QGuiApplication::clipboard()->setText(c.entrada);
        Tecla(Qt::Key_V, Qt::ControlModifier);
        break;
    case Via::Borra:
        Tecla(Qt::Key_Delete);
        break;
    }
    Tecla(Qt::Key_Tab);   // leaves the box: what it holds is written

    // The value and the messages are captured right after leaving the box, and the record is
    // cancelled before any check. An ASSERT that returns early therefore leaves no pending record
    // for the next case.
    const QString guardado = f->asString();
    const std::vector<Messages::Shown> cajas = msgs.shown;
    msgs.shown.clear();
    ds->cancel();

    switch (c.fin) {
    case Fin::Guarda:
        EXPECT_EQ(guardado.toStdString(), c.esperado.toStdString());
        // The streamed text is built only when the check fails, which is exactly when cajas holds
        // an element.
        EXPECT_TRUE(cajas.empty()) << "unexpected box: " << cajas.front().text.toStdString();
        EXPECT_FALSE(caja->hasFocus()) << "the box let the user go";
        break;
    case Fin::Aviso:
    case Fin::Error:
        // Focus is not checked for refused inputs; only the kept value, a single message and its
        // kind are checked.
        EXPECT_EQ(guardado.toStdString(), previo.toStdString()) << "the field keeps its value";
        ASSERT_EQ(cajas.size(), 1u) << "one message";
        // Aviso must come as a Notice and Error as an Error.
        EXPECT_EQ(cajas[0].kind, c.fin == Fin::Aviso ? Messages::Kind::Notice : Messages::Kind::Error);
        EXPECT_EQ(cajas[0].text.toStdString(), c.esperado.toStdString());
        break;
    }
}

// Casos() runs once, when the suite is registered, and the name generator returns each case's
// nombre.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusEntradas, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<Caso> &i) { return i.param.nombre; });
