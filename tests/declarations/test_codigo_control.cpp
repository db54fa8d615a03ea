// The control code: its arithmetic, the 15-digit text it is cut from, the pair rules, line 2
// and the totals that cannot give a code.
#include "data/ArchivoDeclaracion.h"
#include "data/engine/Errors.h"
#include "tests/support/Conductor.h"

#include <gtest/gtest.h>

using namespace ddjj;

namespace {

struct Caso {
    const char *cuit;
    int anio, anticipo;
    double escrituras, retenido;
    const char *codigo;
    const char *por;
};

// Expected codes worked out by hand from D = A + B + 100 * (total of the deeds + withheld).
const Caso kCasos[] = {
    {"20111111112", 2005, 3, 100000.00, 1000.00, "6871696459", "the example: pairs 20 23 21 64 11"},
    {"20111111112", 2005, 3, 0, 1000.00, "6861696459", "the withheld total enters D"},
    {"20111111112", 2005, 11, 0, 0, "6879647059", "a two-digit month: B = 200511 * 100"},
    {"33693450239", 2024, 12, 0, 0, "3370586271", "pair 33 kept, 89 lowered to 70"},
    {"20111111112", 2005, 3, 78872069.70, 0, "8048803362", "D = 9900323381: 99 -> 80, 00 -> 48, 32 -> 80, 33, 81 -> 62"},
    {"20111111112", 2005, 3, 60680070.69, 0, "8062603480", "D = 8081123480: 80 kept, 81 -> 62, 12 -> 60"},
    {"20111111112", 2005, 3, 0.0099999, 0, "6861596459", "D = 2013116411.99999 keeps its integer digits"},
    {"20111111112", 2005, 3, 0.00999996, 0, "6861596460",
     "D = 2013116411.999996 has 16 digits: written with 15 it carries into 2013116412"},
    // With the intermediates in double precision D would be 2013716413 (double rounding of the
    // total times 100); in extended precision it is 2013716412.999995, written 2013716412.99999.
    {"20111111112", 2005, 3, 6000.0199999511215, 0, "6861716460", "extended-precision intermediates"},
};

class Codigo : public ::testing::TestWithParam<Caso> {};

} // namespace

TEST_P(Codigo, FromTheNotaryAndTheTotals)
{
    const Caso &c = GetParam();
    const QString codigo = CodigoControl(QString::fromLatin1(c.cuit), c.anio, c.anticipo, c.escrituras, c.retenido);
    EXPECT_EQ(codigo, QString::fromLatin1(c.codigo)) << c.por;
    // Line 2 carries it and gives it back.
    const QString linea = CodificarControl(codigo);
    ASSERT_EQ(linea.size(), 5);
    for (QChar ch : linea)
        EXPECT_TRUE(ch.unicode() >= 33 && ch.unicode() <= 126) << "printable: " << int(ch.unicode());
    EXPECT_EQ(DecodificarControl(linea), codigo);
}

INSTANTIATE_TEST_SUITE_P(Casos, Codigo, ::testing::ValuesIn(kCasos));

TEST(CodigoControl, LineTwoUsesTheDocumentedOffsets)
{
    // docs/archivo-declaracion.md: offsets 12, 29, 5, 41, 17. A reader at the authority needs
    // exactly this table; changing it breaks every file already handed in.
    EXPECT_EQ(CodificarControl(QStringLiteral("6871696459")), QStringLiteral("PdJiL"));
    EXPECT_EQ(CodificarControl(QStringLiteral("3333333333")), QString(QChar(45)) + QChar(62) + QChar(38) + QChar(74) + QChar(50));
    EXPECT_EQ(CodificarControl(QStringLiteral("8080808080")), QString(QChar(92)) + QChar(109) + QChar(85) + QChar(121) + QChar(97));
}

TEST(CodigoControl, LinesThatAreNoCode)
{
    for (const QString &linea : {QString(), QStringLiteral("PdJi"), QStringLiteral("PdJiLL"),
                                 QStringLiteral("!dJiL") /* pair 21 */, QStringLiteral("PdJi~") /* pair 109 */})
        EXPECT_TRUE(DecodificarControl(linea).isNull()) << linea.toStdString();
}

TEST(CodigoControl, TotalsThatGiveNoCodeRaiseAReadableError)
{
    const struct {
        const char *cuit;
        double escrituras;
        const char *mensaje;
    } casos[] = {
        {"", 0, "El C.U.I.T. del Escribano (\"\") no es un Número."},
        {"2O111111112", 0, "El C.U.I.T. del Escribano (\"2O111111112\") no es un Número."},
        // D = 513116411: nine digits.
        {"20111111112", -15000000, "Los Totales de la Declaración dan el Número 513116411, del que no se obtienen diez cifras."},
        // D = 513116411.5: the point falls inside the ten characters.
        {"20111111112", -14999999.995, "Los Totales de la Declaración dan el Número 513116411.5, del que no se obtienen diez cifras."},
        // D beyond 10^15 is written with an exponent.
        {"20111111112", 1e13, "Los Totales de la Declaración dan el Número 1.00000201311641E15, del que no se obtienen diez cifras."},
    };
    for (const auto &c : casos) {
        try {
            CodigoControl(QString::fromLatin1(c.cuit), 2005, 3, c.escrituras, 0);
            ADD_FAILURE() << "no error for " << c.cuit << " " << c.escrituras;
        } catch (const eng::EngineError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("\rNo se puede Calcular el Código de Control de la Declaración.\r\r")
                                       + QString::fromUtf8(c.mensaje));
        }
    }
}

TEST(CodigoControl, FileNameAndPath)
{
    EXPECT_EQ(NombreArchivoDeclaracion(QStringLiteral("6871696459")), QStringLiteral("16871696459.dep"));
    // A root folder already ends in its separator: no second one.
    EXPECT_EQ(RutaArchivoDeclaracion(QStringLiteral("/"), QStringLiteral("6871696459")), QStringLiteral("/16871696459.dep"));
    EXPECT_EQ(RutaArchivoDeclaracion(QStringLiteral("/datos/ddjj/"), QStringLiteral("6871696459")),
              QStringLiteral("/datos/ddjj/16871696459.dep"));
    EXPECT_EQ(RutaArchivoDeclaracion(QStringLiteral("/datos/ddjj"), QStringLiteral("6871696459")),
              QStringLiteral("/datos/ddjj/16871696459.dep"));
}
