// The declaration file as written from the tables: the worked example byte for byte, every
// record in its order, quoting, amounts, Windows-1252 and CR LF, progress, and the failures
// (unwritable text, folder or disk) that leave no file under the final name.
#include "data/ArchivoDeclaracion.h"
#include "data/LectorDeclaracion.h"
#include "tests/declarations/BytesDeclaracion.h"
#include "tests/declarations/DeclaracionFixture.h"
#include "tests/support/Conductor.h"

#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

using namespace ddjj;

namespace {

// Every helper writes into Destino() and never clears it, so a file from one call is still there
// for the next.
class Archivo : public Declaracion {
protected:
    // Writes the file of the current declaration with its own code into the data folder's ddjj.
    ResultadoArchivo Generar(const ProgresoArchivo &progreso = {})
    {
        return GenerarArchivoDeclaracion(CodigoControl(), Destino(), progreso);
    }

    // Writes, checks the result and both readers, and returns the file's bytes.
    QByteArray Escrito()
    {
        const ResultadoArchivo r = Generar();
        EXPECT_TRUE(r.ok()) << r.motivo.toStdString();
        // The name comes from the control code alone, so writing the same declaration again lands
        // on the same file.
        EXPECT_EQ(QFileInfo(r.ruta).fileName(), NombreArchivoDeclaracion(CodigoControl()));
        // Both the program's reader and the independent Cortar must accept the file, so a fault
        // the writer shares with the program's reader still shows.
        const DeclaracionLeida leida = LeerArchivoDeclaracion(r.ruta);
        EXPECT_TRUE(leida.valida()) << leida.problemas.join(u'\n').toStdString();
        const QByteArray bytes = Leer(r.ruta);
        const Bytes b = Cortar(bytes);
        // crlf fails on a lone CR or LF or a missing final CR LF; sintaxis fails if any data
        // record is not quoted fields joined by commas and closed by ';'.
        EXPECT_TRUE(b.crlf);
        EXPECT_TRUE(b.sintaxis);
        return bytes;
    }

    // The data records (line 3 to the one before "Eof"), as lines.
    QList<QByteArray> Registros(const QByteArray &bytes)
    {
        const QList<QByteArray> l = Cortar(bytes).lineas;
        EXPECT_GE(l.size(), 5);
        // value() returns an empty array for a missing index, so a file shorter than expected
        // fails these comparisons instead of reading out of range.
        EXPECT_EQ(l.value(0), "DJESCRIBV1.1");
        EXPECT_EQ(l.value(l.size() - 1), "Eof");
        return l.mid(2, l.size() - 3);
    }

    QStringList ArchivosEn(const QString &carpeta)
    {
        // Hidden files are listed too, so a leftover temporary whose name starts with a dot still
        // counts against "only the final file".
        return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace

TEST_F(Archivo, WorkedExampleByteForByte)
{
    Ejemplo();
    // The worked example's data must give this code; the rest of the test writes it out literally,
    // file name included.
    ASSERT_EQ(CodigoControl(), QStringLiteral("6871696459"));

    // Twelve events are expected: three steps, the status text, seven more steps (four deed
    // records and three groups) and the hidden bar, each appended in call order.
    QStringList eventos;
    ProgresoArchivo progreso;
    progreso.estado = [&](const QString &t) { eventos << QStringLiteral("estado:") + t; };
    progreso.avanzar = [&] { eventos << QStringLiteral("+"); };
    progreso.ocultarBarra = [&] { eventos << QStringLiteral("oculta"); };
    // The code is passed as a literal, not as CodigoControl(), so the writer is checked against
    // the expected value rather than against whatever that call returns.
    const ResultadoArchivo r = GenerarArchivoDeclaracion(QStringLiteral("6871696459"), Destino(), progreso);
    ASSERT_TRUE(r.ok()) << r.motivo.toStdString();
    EXPECT_EQ(r.ruta, QDir(Destino()).filePath(QStringLiteral("16871696459.dep")));

    const QByteArray bytes = Leer(r.ruta);
    const Bytes b = Cortar(bytes);
    ASSERT_EQ(b.lineas.size(), 9);
    const QByteArray linea2 = b.lineas[1];
    ASSERT_EQ(linea2.size(), 5);
    EXPECT_EQ(DecodificarControl(QString::fromLatin1(linea2)), QStringLiteral("6871696459"));
    // Lineas appends CR LF to every line, Eof included, so this also checks that the file ends in
    // CR LF with nothing after it.
    EXPECT_EQ(bytes, Lineas({"DJESCRIBV1.1",
                             linea2,
                             "'0136','2005','3','100000.00','0.00','0.00','0.00','0.00';",
                             "'120','ESCRIBANIA EJEMPLO','20111111112','CALLE 1 N 100','LOCALIDAD','PROVINCIA','9999','';",
                             "'0137','15','120','05/03/2005','4711','100000.00','1000.00';",
                             "'0138','15','31','COMPRAVENTA','100000.00';",
                             "'0139','15','31','27222222228','EJEMPLO S.A.','VENDEDOR','0.00','';",
                             "'0140','15','31','01-0000012345','100000.00','CALLE 2 N 200','LOCALIDAD','PROVINCIA','9999';",
                             "Eof"}));

    // The program's reader reads the same.
    const DeclaracionLeida leida = LeerArchivoDeclaracion(r.ruta);
    EXPECT_TRUE(leida.valida()) << leida.problemas.join(u'\n').toStdString();
    EXPECT_EQ(leida.codigo, QStringLiteral("6871696459"));
    ASSERT_EQ(leida.registros.size(), 6);
    // Porcentaje_exension and Origen_exension, left unset by Ejemplo, are read back as 0.00 and an
    // empty field.
    EXPECT_EQ(leida.registros[4].campos,
              QStringList({"0139", "15", "31", "27222222228", "EJEMPLO S.A.", "VENDEDOR", "0.00", ""}));

    // One step after line 2 and after every record, one after each of the deed's groups; the
    // status text once the deeds begin; the bar hidden before "Eof".
    EXPECT_EQ(eventos, QStringList({"+", "+", "+", "estado:Cargando Escrituras Realizadas ", "+", "+", "+", "+", "+",
                                    "+", "+", "oculta"}));
}

TEST_F(Archivo, EveryRecordInTheOrderOfTheTables)
{
    EscribanoEjemplo();
    const qint64 ana = Persona(QStringLiteral("ANA"), QStringLiteral("27222222228"));
    const qint64 beto = Persona(QStringLiteral("BETO"), QStringLiteral("20123456786"));
    const qint64 mart = MartilleroVendedor(QStringLiteral("REMATES SRL"), QStringLiteral("30111111118"));
    const qint64 vend = MartilleroVendedor(QStringLiteral("VENDE SA"), QStringLiteral("30222222227"));

    // Deed 9, entered first, comes after deed 10: the deeds go by the text of their number.
    const qint64 e9 = Deed(9, QDate(2005, 3, 31), 1234.5, -12.3, 77);
    const qint64 a1 = Acto(QStringLiteral("COMPRAVENTA"), 1000);
    Parte(ana, QStringLiteral("VENDEDOR"), 50, QStringLiteral("LEY 1234"));
    Parte(beto, QStringLiteral("COMPRADOR"));
    // A null value and empty locality, province and postal code give 0.00 and three empty fields
    // in the first 0140 record.
    Inmueble(QStringLiteral("01-1"), QVariant(), QStringLiteral("D1"), QString(), QString(), QString());
    Inmueble(QStringLiteral("02-2"), 7, QStringLiteral("D2"));
    const qint64 a2 = Acto(QStringLiteral("HIPOTECA"), QVariant());   // no parties, no property
    Martillero(mart, 100, 1);
    Vendedor(vend, 300, 3);
    // Entered after VENDE SA's row, yet expected before it: the 0142 seller records do not follow
    // the order of entry.
    Vendedor(mart, QVariant(), QVariant());
    // Deed 10 has no sellado and null amounts, so its 0137 record has an empty fifth field and
    // 0.00 for both amounts.
    const qint64 e10 = Deed(10, QDate(2005, 3, 1), QVariant(), QVariant());   // nothing but itself
    // Deeds of another declaration and an undeclared one stay out.
    Deed(11, QDate(2005, 3, 2), 5, 5, 0, 2005, 4);
    Deed(12, QDate(2005, 3, 3), 5, 5, 0, 0);
    // The 0136 record carries five of these totals, the deeds total and the four auctioneer and
    // seller ones; the withheld total -12.3 does not appear in it.
    Declarar(2005, 3, 1234.5, -12.3, 100, 1, 300, 3);

    const QList<QByteArray> registros = Registros(Escrito());
    auto id = [](qint64 v) { return QByteArray::number(v); };
    const QList<QByteArray> esperados = {
        "'0136','2005','3','1234.50','100.00','1.00','300.00','3.00';",
        "'120','ESCRIBANIA EJEMPLO','20111111112','CALLE 1 N 100','LOCALIDAD','PROVINCIA','9999','';",
        "'0137','" + id(e10) + "','10','01/03/2005','','0.00','0.00';",
        "'0137','" + id(e9) + "','9','31/03/2005','77','1234.50','-12.30';",
        "'0138','" + id(e9) + "','" + id(a1) + "','COMPRAVENTA','1000.00';",
        "'0139','" + id(e9) + "','" + id(a1) + "','27222222228','ANA','VENDEDOR','50.00','LEY 1234';",
        "'0139','" + id(e9) + "','" + id(a1) + "','20123456786','BETO','COMPRADOR','0.00','';",
        "'0140','" + id(e9) + "','" + id(a1) + "','01-1','0.00','D1','','','';",
        "'0140','" + id(e9) + "','" + id(a1) + "','02-2','7.00','D2','LOCALIDAD','PROVINCIA','9999';",
        "'0138','" + id(e9) + "','" + id(a2) + "','HIPOTECA','0.00';",
        "'0141','" + id(e9) + "','REMATES SRL','30111111118','100.00','1.00';",
        "'0142','" + id(e9) + "','REMATES SRL','30111111118','0.00','0.00';",   // by the seller's key
        "'0142','" + id(e9) + "','VENDE SA','30222222227','300.00','3.00';",
    };
    EXPECT_EQ(registros, esperados);
}

TEST_F(Archivo, ADeclarationWithoutDeedsHasFiveLines)
{
    EscribanoEjemplo();
    Deed(1, QDate(2005, 4, 2), 10, 1, 0, 0);   // undeclared deed of the month: not in the file
    Declarar(2005, 4, 0, 0);
    const QList<QByteArray> lineas = Cortar(Escrito()).lineas;
    ASSERT_EQ(lineas.size(), 5);
    EXPECT_EQ(lineas[2], "'0136','2005','4','0.00','0.00','0.00','0.00','0.00';");
    EXPECT_TRUE(lineas[3].startsWith("'120',"));
    EXPECT_EQ(lineas[4], "Eof");
}

TEST_F(Archivo, TextsAreQuotedAndWrittenInWindows1252)
{
    // A quote inside a text is doubled and the field is quoted; commas, semicolons and spaces stay
    // as they are, and each non-ASCII character takes one byte.
    const struct {
        QString texto;
        QByteArray campo;   // as it stands in the file, quotes included
    } casos[] = {
        {QStringLiteral("A'B"), "'A''B'"},
        {QStringLiteral("'"), "''''"},
        {QStringLiteral("''X''"), "'''''X'''''"},
        {QStringLiteral("CALLE 1, PISO 2; DTO 3"), "'CALLE 1, PISO 2; DTO 3'"},
        {QString(), "''"},
        {QStringLiteral("  BLANCOS  "), "'  BLANCOS  '"},
        {QStringLiteral("ÁÉÍÓÚ Ñ ü"), "'\xc1\xc9\xcd\xd3\xda \xd1 \xfc'"},
        {QStringLiteral("€ “Ñ” — ‰"), "'\x80 \x93\xd1\x94 \x97 \x89'"},
    };
    EscribanoEjemplo();
    Declarar(2005, 3, 0, 0);
    for (const auto &c : casos) {
        dm->TEscribano->edit();
        dm->TEscribano->field(QStringLiteral("Domicilio"))->setValue(c.texto);
        dm->TEscribano->post();
        const QList<QByteArray> registros = Registros(Escrito());
        ASSERT_EQ(registros.size(), 2);
        EXPECT_EQ(registros[1], "'120','ESCRIBANIA EJEMPLO','20111111112'," + c.campo + ",'LOCALIDAD','PROVINCIA','9999','';")
            << c.texto.toStdString();
        const DeclaracionLeida leida = LeerArchivoDeclaracion(QDir(Destino()).filePath(NombreArchivoDeclaracion(CodigoControl())));
        ASSERT_EQ(leida.registros.size(), 2);
        // A null QString comes back as an empty one, since the file holds '' for both.
        EXPECT_EQ(leida.registros[1].campos.value(3), c.texto.isNull() ? QString("") : c.texto);
    }
}

TEST_F(Archivo, TextOutsideWindows1252IsRefusedNamingRecordAndField)
{
    Ejemplo();
    // An earlier complete file of the declaration stays as it was.
    QFile viejo(QDir(Destino()).filePath(QStringLiteral("16871696459.dep")));
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("VIEJO\r\n");
    viejo.close();

    // Texts that text entry would refuse, as an old database may hold them.
    const struct {
        const char *tabla, *campo, *valor, *antes;
        const char *donde;
    } casos[] = {
        {"TPersonas", "Razon_social", "EJEMPLO Ω S.A.", "EJEMPLO S.A.",
         "El campo \"Razón Social\" del registro 0139 (Parte, Escritura N° 120) contiene el carácter \"Ω\" (U+03A9)"},
        {"TEscribano", "Domicilio", "CALLE 1 N 100 ✓", "CALLE 1 N 100",
         "El campo \"Domicilio\" del registro 120 (Escribano) contiene el carácter \"✓\" (U+2713)"},
        // A code that Windows-1252 leaves undefined.
        {"TInmuebles", "Localidad_fiscal", "LOCALIDAD \u0081", "LOCALIDAD",
         "El campo \"Localidad Fiscal\" del registro 0140 (Inmueble, Escritura N° 120) contiene el carácter \"\u0081\" "
         "(U+0081)"},
    };
    auto poner = [&](const char *tabla, const char *campo, const char *valor) {
        // The SQL goes around the tables' text entry and, with no where clause, changes every row;
        // Releer then refreshes all tables so the writer sees the new text.
        Sql(QStringLiteral("update %1 set %2 = '%3'").arg(QLatin1String(tabla), QLatin1String(campo), QString::fromUtf8(valor)));
        Releer();
    };
    for (const auto &c : casos) {
        poner(c.tabla, c.campo, c.valor);
        const ResultadoArchivo r = Generar();
        // Bad text gives codigo 3 with Falla::Datos, while the folder and disk cases below give
        // codigo 3 with Falla::Disco.
        EXPECT_EQ(r.codigo, 3);
        EXPECT_EQ(r.falla, ResultadoArchivo::Falla::Datos);
        // The message names the field by its label, the record by its code with the deed number
        // where there is one, and the character with its code point.
        EXPECT_EQ(r.motivo, QStringLiteral("\rNo se puede Generar el Archivo de la Declaración.\r\r") + QString::fromUtf8(c.donde)
                                + QStringLiteral(", que no puede escribirse en Windows-1252.\r\r"
                                                 "Corríjalo y vuelva a Generar el Archivo."));
        EXPECT_EQ(Leer(viejo.fileName()), "VIEJO\r\n");
        EXPECT_EQ(ArchivosEn(Destino()), QStringList{QStringLiteral("16871696459.dep")}) << "no temporary file left";
        poner(c.tabla, c.campo, c.antes);
    }
}

TEST_F(Archivo, WritingAgainOverwritesTheSameName)
{
    Ejemplo();
    const QByteArray primero = Escrito();
    QFile f(QDir(Destino()).filePath(QStringLiteral("16871696459.dep")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The filler is longer than the real file, so writing over the old bytes without truncating
    // would leave its tail behind and change the bytes read back.
    f.write("OTRA COSA MAS LARGA QUE EL ARCHIVO ......................................................"
            "............................................................................................."
            "............................................................................................."
            "............................................................................................."
            "............................................................................................."
            "............................................................................................");
    f.close();
    EXPECT_EQ(Escrito(), primero);
    EXPECT_EQ(ArchivosEn(Destino()).size(), 1);
}

TEST_F(Archivo, AFolderThatCannotTakeTheFileLeavesNoFile)
{
    Ejemplo();
    // A plain file named archivo, so that one case gives a file where a folder is expected.
    QFile(QDir(carpeta.path()).filePath(QStringLiteral("archivo"))).open(QIODevice::WriteOnly);
    const QString casos[] = {
        QDir(carpeta.path()).filePath(QStringLiteral("no/existe")),   // missing folder
        QDir(carpeta.path()).filePath(QStringLiteral("archivo")),     // a file, not a folder
        QStringLiteral("/proc/self"),                                 // refuses new files, even to root
        QString(),                                                    // no folder chosen
    };
    for (const QString &c : casos) {
        const ResultadoArchivo r = GenerarArchivoDeclaracion(CodigoControl(), c);
        EXPECT_EQ(r.codigo, 3) << c.toStdString();
        EXPECT_EQ(r.falla, ResultadoArchivo::Falla::Disco);
        EXPECT_TRUE(r.motivo.startsWith(QStringLiteral("\rNo se pudo Escribir el Archivo\r"))) << r.motivo.toStdString();
        // Whatever r.ruta holds, an empty path included, nothing may exist there after the
        // failure.
        EXPECT_FALSE(QFileInfo::exists(r.ruta)) << r.ruta.toStdString();
    }
}

TEST_F(Archivo, AFullDiskLeavesNoFileUnderTheFinalName)
{
    Ejemplo();
    const QString ruta = QDir(Destino()).filePath(QStringLiteral("16871696459.dep"));
    QFile viejo(ruta);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("VIEJO\r\n");
    viejo.close();

    // The disk fills up after 200 bytes: this process may not make a file any bigger (root
    // included). The signal that would end the process is ignored meanwhile.
    rlimit antes{};
    // RLIMIT_FSIZE caps the size of files this process writes; a write past it raises SIGXFSZ,
    // which ends the process by default, so it is ignored and the write fails instead.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
    rlimit lleno = antes;
    lleno.rlim_cur = 200;
    auto senal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lleno), 0);
    const ResultadoArchivo r = Generar();
    // The limit and the signal are put back right after the call, before any check, so later
    // writes in the test are not capped.
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);

    EXPECT_EQ(r.codigo, 3);
    EXPECT_EQ(r.falla, ResultadoArchivo::Falla::Disco);
    // The old file keeps its content, so the writer must not put anything under the final name
    // until the new file is complete.
    EXPECT_EQ(Leer(ruta), "VIEJO\r\n") << "the earlier file is not replaced by a partial one";
    EXPECT_EQ(ArchivosEn(Destino()), QStringList{QStringLiteral("16871696459.dep")}) << "no temporary file left";

    // Without a file before, none appears.
    QFile::remove(ruta);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lleno), 0);
    senal = std::signal(SIGXFSZ, SIG_IGN);
    const ResultadoArchivo r2 = Generar();
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    EXPECT_EQ(r2.codigo, 3);
    EXPECT_TRUE(ArchivosEn(Destino()).isEmpty()) << ArchivosEn(Destino()).join(' ').toStdString();
}
