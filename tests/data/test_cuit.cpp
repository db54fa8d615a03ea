// CUIT/CUIL check-digit rule, including how the text is read as a number first.
#include "data/Cuit.h"
#include "data/engine/Errors.h"

#include <gtest/gtest.h>

namespace {

struct CasoCuit {
    const char *texto;
    bool valido;
};

// 2012345678 weighs 148 (remainder 5, check 6); 2012345670 and 2300000000 leave remainder 0,
// 2000000001 remainder 1: both must end in 0. 2000000000 leaves 10 and ends in 1.
const CasoCuit kCasos[] = {
    {"", true},
    {"20123456786", true},
    {"20123456785", false},
    {"2012345678", false},             // ten digits
    {"02012345678", false},            // eleven characters, but only ten digits once read
    {"020123456786", true},            // twelve characters, the leading zero drops
    {"00000000000000000000020123456786", true}, // leading zeros never overflow
    {"+20123456786", true},
    {" 20123456786", true},
    {"   +20123456786", true},
    {"20123456700", true},             // remainder 0 -> 0
    {"20123456701", false},
    {"23000000000", true},             // remainder 0 -> 0
    {"20000000010", true},             // remainder 1 -> 0
    {"20000000011", false},
    {"20000000001", true},             // remainder 10 -> 1
    {"-201234567", false},             // canonical "-201234567": ten characters
    {"-20123456786", false},           // twelve characters
    {"9223372036854775807", false},    // largest 64-bit value: read fine, wrong length
    {"-9223372036854775808", false},   // smallest 64-bit value
};

TEST(CuitCuilValido, TablaDeCasos)
{
    for (const auto &c : kCasos)
        EXPECT_EQ(ddjj::CuitCuilValido(QString::fromLatin1(c.texto)), c.valido) << c.texto;
}

// Texts the number reader refuses; the error names the text as typed, or "-" for a negative
// number of ten digits, whose sign lands among the weighted characters.
struct CasoError {
    const char *texto;
    const char *nombrado;
};

const CasoError kErrores[] = {
    {"20123456786 ", "20123456786 "},   // trailing blank
    {"2012345678A", "2012345678A"},
    {"ABCDEFGHIJK", "ABCDEFGHIJK"},
    {"12.5", "12.5"},
    {"20-12345678-6", "20-12345678-6"},
    {"2012 3456786", "2012 3456786"},
    {" ", " "},
    {"+", "+"},
    {"-", "-"},
    {"+-20123456786", "+-20123456786"},
    {"12345678901234567890", "12345678901234567890"},   // 20 digits: beyond 64 bits
    {"9223372036854775808", "9223372036854775808"},
    {"-9223372036854775809", "-9223372036854775809"},
    {"-2012345678", "-"},
    {"-1000000000", "-"},
};

TEST(CuitCuilValido, ErrorDeConversion)
{
    for (const auto &c : kErrores) {
        try {
            ddjj::CuitCuilValido(QString::fromLatin1(c.texto));
            ADD_FAILURE() << "no error for '" << c.texto << "'";
        } catch (const eng::EngineError &e) {
            EXPECT_EQ(e.code(), eng::ErrConversion) << c.texto;
            EXPECT_EQ(e.message(), QString("'%1' is not a valid integer value").arg(c.nombrado))
                << c.texto;
        }
    }
}

TEST(CuitCuilValido, SoloDigitosAscii)
{
    // Full-width digits look like a CUIT but are not digits for the number reader.
    const QString anchos = QString::fromUtf8("２０１２３４５６７８６");
    EXPECT_THROW(ddjj::CuitCuilValido(anchos), eng::EngineError);
}

} // namespace
