// The reader that checks a declaration file before it is handed in: a sound file reads
// without problems, with its fields and control code; each kind of damage is named with its line.
#include "data/ArchivoDeclaracion.h"
#include "data/LectorDeclaracion.h"
#include "tests/support/Carpeta.h"
#include "tests/support/Conductor.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ddjj;

namespace {

// The worked example, with the line 2 of the control code 6871696459.
const QByteArray kEjemplo = "DJESCRIBV1.1\r\n"
                            "PdJiL\r\n"
                            "'0136','2005','3','100000.00','0.00','0.00','0.00','0.00';\r\n"
                            "'120','ESCRIBANIA EJEMPLO','20111111112','CALLE 1 N 100','LOCALIDAD','PROVINCIA','9999','';\r\n"
                            "'0137','15','120','05/03/2005','4711','100000.00','1000.00';\r\n"
                            "'0138','15','31','COMPRAVENTA','100000.00';\r\n"
                            "'0139','15','31','27222222228','EJEMPLO S.A.','VENDEDOR','0.00','';\r\n"
                            "'0140','15','31','01-0000012345','100000.00','CALLE 2 N 200','LOCALIDAD','PROVINCIA','9999';\r\n"
                            "Eof\r\n";

// Copies the worked example and replaces every occurrence of the pattern, so each pattern a case
// uses should appear once. The EXPECT fails a case whose pattern is missing, so a typo in the
// pattern is not taken as a sound file that happens to pass.
QByteArray Cambiar(const QByteArray &de, const QByteArray &a)
{
    QByteArray b = kEjemplo;
    EXPECT_TRUE(b.contains(de)) << de.toStdString();
    return b.replace(de, a);
}

// Puts one problem per line so that a failing assertion prints everything the reader reported.
QString Problemas(const DeclaracionLeida &d) { return d.problemas.join(u'\n'); }

} // namespace

TEST(Lector, ASoundFileReadsWithoutProblems)
{
    const DeclaracionLeida d = LeerDeclaracion(kEjemplo);
    EXPECT_TRUE(d.valida()) << Problemas(d).toStdString();
    EXPECT_EQ(d.version, QStringLiteral("DJESCRIBV1.1"));
    EXPECT_EQ(d.lineaControl, QStringLiteral("PdJiL"));
    EXPECT_EQ(d.codigo, QStringLiteral("6871696459"));
    EXPECT_TRUE(d.fin);
    // ASSERT rather than EXPECT, so that a short list stops the test before registros[5] is
    // indexed.
    ASSERT_EQ(d.registros.size(), 6);
    EXPECT_EQ(d.registros[0].linea, 3);
    EXPECT_EQ(d.registros[5].linea, 8);
    EXPECT_EQ(d.De(QStringLiteral("0140")).value(0).campos,
              QStringList({"0140", "15", "31", "01-0000012345", "100000.00", "CALLE 2 N 200", "LOCALIDAD", "PROVINCIA", "9999"}));
}

// The new address field holds a doubled quote, a comma, a semicolon and two bytes above ASCII. The
// expected text shows that the doubled quote reads as one quote and that the comma and semicolon
// inside quotes split nothing. It also shows that the bytes are read as Windows-1252, one
// character per byte, not as UTF-8.
TEST(Lector, QuotesCommasSemicolonsAndWindows1252InsideFields)
{
    const DeclaracionLeida d = LeerDeclaracion(Cambiar("'CALLE 1 N 100'", "'O''HARA, 1; \xd1\x80'"));
    EXPECT_TRUE(d.valida()) << Problemas(d).toStdString();
    EXPECT_EQ(d.De(QStringLiteral("120")).value(0).campos.value(3), QStringLiteral("O'HARA, 1; Ñ€"));
}

TEST(Lector, EachDamageIsNamedWithItsLine)
{
    const struct {
        QByteArray archivo;
        const char *problema;
    } casos[] = {
        {QByteArray(kEjemplo).replace("\r\n", "\n"), "Línea 1: termina sin CR LF."},
        {Cambiar("Eof\r\n", "Eof"), "Línea 9: la última línea no termina en CR LF."},
        {Cambiar("Eof\r\n", ""), "Falta la línea final \"Eof\"."},
        {kEjemplo + "'0137';\r\n", "Línea 10: hay datos después de \"Eof\"."},
        {Cambiar("DJESCRIBV1.1", "DJESCRIBV1.0"), "Línea 1: la primera línea es \"DJESCRIBV1.0\" y debe ser \"DJESCRIBV1.1\"."},
        {Cambiar("PdJiL", "PdJi!"), "Línea 2: \"PdJi!\" no es un Código de Control cifrado de cinco caracteres."},
        {Cambiar("'COMPRAVENTA','100000.00';", "'COMPRAVENTA';"), "Línea 6: el registro 0138 tiene 4 campos y debe tener 5."},
        {Cambiar("'COMPRAVENTA','100000.00';", "'COMPRAVENTA','100000.0';"),
         "Línea 6: el campo \"Monto del Acto\" del registro 0138 no es válido: \"100000.0\"."},
        {Cambiar("'05/03/2005'", "'5/3/2005'"), "Línea 5: el campo \"Fecha de Escritura\" del registro 0137 no es válido: \"5/3/2005\"."},
        {Cambiar("'15','120'", "'15','N120'"), "Línea 5: el campo \"Número de Escritura\" del registro 0137 no es válido: \"N120\"."},
        {Cambiar("'0138','15','31','COMPRAVENTA','100000.00';\r\n'0139','15','31','27222222228','EJEMPLO S.A.','VENDEDOR','0.00','';",
                 "'0139','15','31','27222222228','EJEMPLO S.A.','VENDEDOR','0.00','';\r\n'0138','15','31','COMPRAVENTA','100000.00';"),
         "Línea 6: el registro 0139 no puede ir después del registro 0137."},
        {Cambiar("'0140','15'", "'0140','16'"), "Línea 8: el registro 0140 es de la escritura 16 y sigue a la escritura 15."},
        {Cambiar("'0139','15','31'", "'0139','15','32'"), "Línea 7: el registro 0139 es del acto 32 y sigue al acto 31."},
        {Cambiar("'0138'", "'0199'"), "Línea 6: el código de registro \"0199\" no existe."},
        {Cambiar("'EJEMPLO S.A.'", "'EJEMPLO\x81'"), "Línea 7: el byte 0x81 no es un carácter de Windows-1252."},
        {Cambiar("'100000.00';\r\n'0139'", "'100000.00'; \r\n'0139'"), "Línea 6: hay texto después del \";\"."},
        {Cambiar("'COMPRAVENTA','100000.00'", "'COMPRAVENTA' '100000.00'"),
         "Línea 6: después del campo 4 hay \" \" en lugar de \",\" o \";\"."},
        {Cambiar("'0136',", "0136',"), "Línea 3: \"0136','2005','3','100000.00','0.00','0.0\" no es un registro."},
        {Cambiar("'0136','2005','3','100000.00','0.00','0.00','0.00','0.00';\r\n", ""),
         "Línea 3: el primer registro es 120 y debe ser 0136."},
        {QByteArray(), "El archivo está vacío."},
    };
    // Every case is read on its own, so one case's problems never mix with another's.
    for (const auto &c : casos) {
        const DeclaracionLeida d = LeerDeclaracion(c.archivo);
        // The expected messages carry accented letters as UTF-8 in the source, hence fromUtf8
        // before comparing.
        EXPECT_TRUE(d.problemas.contains(QString::fromUtf8(c.problema)))
            << "expected: " << c.problema << "\nfound:\n" << Problemas(d).toStdString();
    }
}

// For the worked example, whose control code is 6871696459, only the name 16871696459.dep is
// accepted. A name that differs in its last digit yields exactly one problem, which names both the
// given and the required file names.
TEST(Lector, TheFileNameMustFollowTheControlCode)
{
    Carpeta c;
    // Writes the example under the given name and returns its path. The QFile is closed when it
    // goes out of scope at the return, so the bytes are on disk before LeerArchivoDeclaracion
    // reads them.
    auto escribir = [&](const QString &nombre) {
        const QString ruta = QDir(c.path()).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kEjemplo);
        return ruta;
    };
    EXPECT_TRUE(LeerArchivoDeclaracion(escribir(QStringLiteral("16871696459.dep"))).valida());
    EXPECT_EQ(LeerArchivoDeclaracion(escribir(QStringLiteral("16871696458.dep"))).problemas,
              QStringList{QStringLiteral("El archivo se llama 16871696458.dep y su Código de Control pide el nombre "
                                         "16871696459.dep.")});
    // A missing file gives a single problem. Only its start is compared because the rest of the
    // message carries the path.
    const DeclaracionLeida falta = LeerArchivoDeclaracion(QDir(c.path()).filePath(QStringLiteral("no.dep")));
    ASSERT_EQ(falta.problemas.size(), 1);
    EXPECT_TRUE(falta.problemas[0].startsWith(QStringLiteral("No se puede leer el archivo "))) << Problemas(falta).toStdString();
}
