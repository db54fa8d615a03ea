// Number and date texts: display formats, dates, the declaration file's amounts, search patterns.
#include "data/Formato.h"
#include "data/engine/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- display formats

struct CasoFormato {
    const char *formato;
    double valor;
    const char *esperado;
};

// A space groups thousands and a dot marks decimals. '%' is a literal with no scaling, and text
// outside the number pattern is copied as is. Rounding is half away from zero on the decimal
// value, and a result that rounds to zero drops its minus sign.
const CasoFormato kFormatos[] = {
    {"$ #,##0.00", 1234567.5, "$ 1 234 567.50"},
    {"$ #,##0.00", -1234.5, "$ -1 234.50"},
    {"$ #,##0.00", 0, "$ 0.00"},
    {"$ #,##0.00", -0.0, "$ 0.00"},
    {"$ #,##0.00", -0.004, "$ 0.00"},        // rounds to zero: no sign
    {"$ #,##0.00", 999.995, "$ 1 000.00"},    // carry into a new thousands group
    {"#,##0.00", 0.5, "0.50"},
    {"#,##0.00", 123, "123.00"},
    {"#,##0.00", 1234, "1 234.00"},
    {"#,##0.00", 123456, "123 456.00"},
    {"#,##0.00", -999999.999, "-1 000 000.00"},
    {"#,##0.00", 1e20, "100 000 000 000 000 000 000.00"},
    {"0.00%", 12.5, "12.50%"},                // no scaling
    {"0.00%", 50, "50.00%"},
    {"0.00%", 100, "100.00%"},
    {"0.00", 1234567.5, "1234567.50"},        // no grouping without ','
    {"0.00", 2.675, "2.68"},                  // rounded as written, not as stored (2.67499...)
    {"0.00", 1.005, "1.01"},
    {"0.00", 0.125, "0.13"},
    {"0.00", -0.005, "-0.01"},                // half away from zero
    {"0.00", 9.995, "10.00"},
    {"0.00", 0.004999, "0.00"},
    {"0.00", 1e-7, "0.00"},
    {"0.00", 5e-324, "0.00"},
    {"0.0#", 1.5, "1.5"},
    {"0.0#", 1.25, "1.25"},
    {"#,##0", 1234.5, "1 235"},
    {"Total: 0.00 pesos", 3, "Total: 3.00 pesos"},
};

TEST(FormatFloat, TablaDeFormatos)
{
    // The failure message shows format and value, so that a wrong row of the table can be found.
    for (const auto &c : kFormatos)
        EXPECT_EQ(ddjj::FormatFloat(QString::fromLatin1(c.formato), c.valor),
                  QString::fromLatin1(c.esperado))
            << c.formato << " " << c.valor;
}

// ---------------------------------------------------------------- dates

TEST(FormatDate, DiaMesAnioConCeros)
{
    // Day and month are padded to two digits. An invalid QDate gives an empty text rather than an
    // error.
    EXPECT_EQ(ddjj::FormatDate(QDate(2011, 3, 5)), "05/03/2011");
    EXPECT_EQ(ddjj::FormatDate(QDate(2011, 12, 31)), "31/12/2011");
    EXPECT_EQ(ddjj::FormatDate(QDate(1899, 12, 30)), "30/12/1899");
    EXPECT_EQ(ddjj::FormatDate(QDate()), "");
}

TEST(ParseDate, TextosAceptados)
{
    // Accepted texts. Day and month take one or two characters, and a blank or underscore may
    // stand in a digit position. The year needs four digits.
    const struct {
        const char *texto;
        QDate fecha;
    } casos[] = {
        {"5/3/2011", QDate(2011, 3, 5)},
        {"05/03/2011", QDate(2011, 3, 5)},
        {" 5/ 3/2011", QDate(2011, 3, 5)},
        {"5_/03/2011", QDate(2011, 3, 5)},
        {"_5/3_/2011", QDate(2011, 3, 5)},
        {"29/02/2012", QDate(2012, 2, 29)},
        {"31/12/1999", QDate(1999, 12, 31)},
    };
    for (const auto &c : casos) {
        QDate leida;
        EXPECT_TRUE(ddjj::ParseDate(QString::fromLatin1(c.texto), &leida)) << c.texto;
        EXPECT_EQ(leida, c.fecha) << c.texto;
    }
}

TEST(ParseDate, TextosRechazados)
{
    const char *casos[] = {
        "31/02/2011", "29/02/2011", "00/03/2011", "05/00/2011", "05/13/2011", "32/01/2011",
        "5/3/11", "5/3/201", "5/3/20111", "5/3/", "5/3", "5-3-2011", "", "__/__/____",
        "  /  /    ", "05/03/2011x", "a5/03/2011", "1 5/03/2011", "05/03/20 1", "05/03/0000",
        "+5/03/2011",
    };
    // Every rejected text must leave the output date exactly as it was, so the check starts from a
    // known date.
    const QDate previa(2000, 1, 1);
    for (const char *texto : casos) {
        QDate leida = previa;
        EXPECT_FALSE(ddjj::ParseDate(QString::fromLatin1(texto), &leida)) << texto;
        EXPECT_EQ(leida, previa) << texto;
    }
    // A null output pointer is allowed, and the call then only reports whether the text is valid.
    EXPECT_TRUE(ddjj::ParseDate("05/03/2011", nullptr));
}

TEST(ParseDate, IdaYVueltaConFormatDate)
{
    // Every day over a little more than a year is formatted and parsed back, including both ends
    // of the month and year boundaries.
    for (QDate d(1899, 12, 30); d <= QDate(1901, 1, 2); d = d.addDays(1)) {
        QDate leida;
        ASSERT_TRUE(ddjj::ParseDate(ddjj::FormatDate(d), &leida)) << qPrintable(d.toString());
        EXPECT_EQ(leida, d);
    }
}

// ---------------------------------------------------------------- FormatearImporte

// Expected texts worked out separately with exact decimal arithmetic.
const struct {
    double valor;
    const char *esperado;
} kImportes[] = {
    {12.3449, "12.34"},
    {12.345, "12.35"},                // stored as 12.345000000000000639...
    {0.145, "0.14"},                  // stored as 0.144999999999999990...
    {0.5, "0.50"},
    {7, "7.00"},
    {0, "0.00"},
    {-3.2, "-3.20"},
    {2.675, "2.67"},                  // 2.67499999999999982...
    {1.005, "1.00"},
    {0.005, "0.01"},                  // 0.00500000000000000010...
    {-0.005, "-0.01"},
    {0.015, "0.01"},
    {0.995, "0.99"},
    {0.999, "1.00"},                  // 0.998999...: third decimal 8 rounds up with carry
    {99.9951, "100.00"},
    {99.994999, "99.99"},
    {999999.995, "999999.99"},
    {123456789.125, "123456789.13"},
    {1234567.5, "1234567.50"},        // no thousands separator
    {-0.004, "-0.00"},
    {-1e-9, "-0.00"},
    {5e-324, "0.00"},
    {-0.0, "0.00"},                   // zero is not negative
    {4503599627370495.5, "4503599627370495.50"},
    {1e20, "100000000000000000000.00"},
    {1e300,
     "10000000000000000525047602552044202487044685811081591549158541155118024579889081957863713"
     "75080447864043704443832883878176942523235360430575644792184786706982848387200926575803737"
     "83023379478809005936895323497079994508111903896764088007465274278014249457925878882005684"
     "2838115669472196386865459400540160.00"},
    {-1e300,
     "-1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371"
     "37508044786404370444383288387817694252323536043057564479218478670698284838720092657580373"
     "78302337947880900593689532349707999450811190389676408800746527427801424945792587888200568"
     "42838115669472196386865459400540160.00"},
    {1.7976931348623157e308,
     "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
     "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
     "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
     "168738177180919299881250404026184124858368.00"},
};

// Unlike FormatFloat, the exact binary value is rounded half up to cents. 2.675 becomes 2.67 here
// but 2.68 under "0.00", and -0.004 keeps its sign as "-0.00".
TEST(FormatearImporte, TablaDeValores)
{
    for (const auto &c : kImportes)
        EXPECT_EQ(ddjj::FormatearImporte(c.valor), QString::fromLatin1(c.esperado))
            << std::to_string(c.valor);
}

// Reference: the C library's exact fixed-point expansion of the double (enough digits for every
// double to be written out in full), then the rule applied to its decimal digits as text.
std::string importeReferencia(double v)
{
    // 2000 characters hold the largest double: 309 integer digits, the point and 1100 decimals.
    std::vector<char> buf(2000);
    // The sign is handled at the end. 1100 decimals exceed the 1074 fractional digits of the
    // smallest subnormal, so the expansion is exact.
    std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(v));
    const std::string exacto(buf.data());
    const auto punto = exacto.find('.');
    // Integer digits followed by two decimals. For 12.345000…639 this gives "1234", with the point
    // put back at the end.
    std::string digitos = exacto.substr(0, punto) + exacto.substr(punto + 1, 2); // cents
    // The third decimal alone decides the rounding, since a digit of 5 or more already puts the
    // value at or above the half cent. For 0.1449999… the digit is 4, so the result stays 0.14.
    if (exacto[punto + 3] >= '5') {
        auto i = digitos.size();
        // The carry turns trailing 9s into 0s. For 0.998999… the digits "099" become "100", which
        // is 1.00.
        while (i > 0 && digitos[i - 1] == '9')
            digitos[--i] = '0';
        // When every digit was a 9, a leading 1 is needed. For 99.9951 the digits "9999" become
        // "10000", which is 100.00.
        if (i == 0)
            digitos.insert(digitos.begin(), '1');
        else
            ++digitos[i - 1];
    }
    std::string texto = digitos.substr(0, digitos.size() - 2) + "." + digitos.substr(digitos.size() - 2);
    // Any negative input keeps its minus sign, even when it rounds to zero. -0.0 is not less than
    // 0, so it gets none.
    return (v < 0 ? "-" : "") + texto;
}

TEST(FormatearImporte, LaReferenciaCoincideConLaTabla)
{
    // The reference itself must agree with the worked-out table.
    for (const auto &c : kImportes)
        EXPECT_EQ(importeReferencia(c.valor), c.esperado) << std::to_string(c.valor);
}

TEST(FormatearImporte, CoincideConLaExpansionExacta)
{
    // A fixed seed makes every run test the same values.
    std::mt19937_64 azar(20110305);
    std::vector<double> valores;
    // Any finite double: every magnitude from subnormal to the largest.
    for (int i = 0; i < 20000; ++i) {
        double v;
        // Random 64-bit patterns read as doubles cover every exponent. Infinities and NaNs are
        // drawn again.
        do {
            const std::uint64_t bits = azar();
            std::memcpy(&v, &bits, sizeof v);
        } while (!std::isfinite(v));
        valores.push_back(v);
    }
    // Amounts around x.xx5, which are stored a hair above or below the half.
    std::uniform_int_distribution<std::int64_t> miles(0, 100000000000LL);
    for (int i = 0; i < 20000; ++i) {
        // Dropping the last digit and appending 5 gives three decimals ending in 5. A draw of
        // 123456 gives 123455/1000 = 123.455.
        const double v = static_cast<double>(miles(azar) / 10 * 10 + 5) / 1000.0;
        valores.push_back(i % 2 ? -v : v);
        // The neighbours just below and just above v test both sides of the stored half cent.
        valores.push_back(std::nextafter(v, 0.0));
        valores.push_back(std::nextafter(v, 1e300));
    }
    // Ordinary amounts in cents and in tenths of cents, and uniform magnitudes.
    std::uniform_real_distribution<double> uniforme(-1e7, 1e7);
    for (int i = 0; i < 20000; ++i) {
        valores.push_back(static_cast<double>(miles(azar)) / 100.0);
        valores.push_back(uniforme(azar));
    }
    // Tiny and huge values of both signs.
    std::uniform_real_distribution<double> exponente(-330.0, 308.0);
    for (int i = 0; i < 5000; ++i) {
        // Exponents from -330 to 308 reach underflow to zero and subnormals. Any non-finite result
        // is replaced by 1.0.
        const double v = std::pow(10.0, exponente(azar));
        valores.push_back(std::isfinite(v) ? (i % 2 ? -v : v) : 1.0);
    }

    int fallas = 0;
    for (double v : valores) {
        const std::string esperado = importeReferencia(v);
        const QString obtenido = ddjj::FormatearImporte(v);
        // Every mismatch is counted, but only the first ten are reported, with the exact bits in
        // hex.
        if (obtenido.toStdString() != esperado && ++fallas <= 10)
            ADD_FAILURE() << "valor " << std::to_string(v) << " bits " << std::hexfloat << v
                          << ": " << obtenido.toStdString() << " != " << esperado;
    }
    EXPECT_EQ(fallas, 0);
}

TEST(FormatearImporte, NoNumerosSonErrorDeConversion)
{
    // Infinities and NaN have no decimal expansion and must raise a conversion error.
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        try {
            ddjj::FormatearImporte(v);
            ADD_FAILURE() << "no error for " << v;
        } catch (const eng::EngineError &e) {
            EXPECT_EQ(e.code(), eng::ErrConversion);
        }
    }
}

// ---------------------------------------------------------------- search pattern

TEST(PatronBusqueda, TablaDeTextos)
{
    // Leading blanks and control characters are dropped. Each remaining blank becomes '%', and the
    // whole text is wrapped in '%'. Trailing blanks are kept, so "  JUAN  " becomes "%JUAN%%%".
    const struct {
        const char *texto;
        const char *patron;
    } casos[] = {
        {"JUAN PEREZ", "%JUAN%PEREZ%"},
        {"  JUAN  ", "%JUAN%%%"},
        {"JUAN", "%JUAN%"},
        {"\t\r\n JUAN", "%JUAN%"},          // leading control characters go too
        {"JUAN\tPEREZ", "%JUAN\tPEREZ%"},   // only blanks turn into '%'
        {"J_AN%PEREZ", "%J_AN%PEREZ%"},     // typed wildcards stay
        {"%", "%%%"},
        {"125", "%125%"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ddjj::PatronBusqueda(QString::fromLatin1(c.texto)), QString::fromLatin1(c.patron))
            << c.texto;
}

TEST(PatronBusqueda, SinTextoNoHayBusqueda)
{
    // When nothing is left after the leading characters are dropped, the result is a null string.
    // Buscar treats that as no search to run.
    for (const char *texto : {"", " ", "    ", "\t \x01"})
        EXPECT_TRUE(ddjj::PatronBusqueda(QString::fromLatin1(texto)).isNull()) << texto;
}

} // namespace
