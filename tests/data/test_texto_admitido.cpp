// What a text field may hold: every text field of every table refuses characters that
// Windows-1252 cannot write and control characters, naming them, and keeps its value; the
// pieces the text boxes share (upper case within the code page, one-line text).
#include "data/TextoAdmitido.h"
#include "tests/data/ModuloFixture.h"

#include <QSet>
#include <QStringEncoder>

namespace {

QString Rechazo(const QString &caracter, const QString &codigo)
{
    return QStringLiteral("\rEl Carácter \"%1\" (%2) no es Admitido en este Dato.\r\rVerifique.").arg(caracter, codigo);
}

QString RechazoControl(const QString &codigo)
{
    return QStringLiteral("\rEl Carácter de Control %1 no es Admitido en este Dato.\r\rVerifique.").arg(codigo);
}

} // namespace

TEST_F(Modulo, TodoCampoDeTextoRechazaLoQueLaDeclaracionNoPuedeEscribir)
{
    struct Caso {
        QString texto;
        QString mensaje;
    };
    const Caso casos[] = {
        // The refused character comes first: the engine cuts a text to the field's size.
        {QStringLiteral("ŁUKASZ"), Rechazo("Ł", "U+0141")},
        {QStringLiteral("ŹRÓDŁO"), Rechazo("Ź", "U+0179")},
        {QStringLiteral("王"), Rechazo("王", "U+738B")},
        {QStringLiteral("😀 JOSE"), Rechazo("😀", "U+1F600")},
        {QStringLiteral("μ GRIEGA"), Rechazo("μ", "U+03BC")},   // Greek mu, not the micro sign
        {QStringLiteral("\tB"), RechazoControl("U+0009")},
        {QStringLiteral("\r\nB"), RechazoControl("U+000D")},
        {QChar(0x7) + QStringLiteral("B"), RechazoControl("U+0007")},
        {QString(QChar(0x81)), RechazoControl("U+0081")},
    };
    int campos = 0;
    QSet<QString> tablas;
    for (eng::Table *t : dm->Tablas()) {
        if (!t->isEmpty())
            t->first();
        t->edit();   // an empty table inserts
        for (eng::Field *f : t->fields()) {
            if (f->type() != eng::FieldType::Text || f->isLookup())
                continue;
            ++campos;
            tablas.insert(t->objectName());
            const QVariant antes = f->value();
            for (const Caso &c : casos) {
                if (f->size() == 1 && c.texto.front().isHighSurrogate())
                    continue;   // a one-character field takes half of the pair: see below
                SCOPED_TRACE((t->objectName() + "." + f->name() + " " + c.texto).toStdString());
                EXPECT_THROW(f->setValue(c.texto), eng::Abort);
                ASSERT_NO_FATAL_FAILURE(UnAviso(c.mensaje));
                EXPECT_EQ(f->value(), antes) << "the field keeps its value";
            }
        }
        t->cancel();
    }
    // A one-character field (the confirmation mark) holds half of an emoji's pair once the
    // engine has cut it to size: refused too, named by its code.
    dm->TPartesActo->insert();
    EXPECT_THROW(dm->TPartesActo->field("Marca")->setValue(QStringLiteral("😀")), eng::Abort);
    UnAviso(RechazoControl("U+D83D"));
    dm->TPartesActo->cancel();

    // Every table with text: all but the acts and the deed auctioneers, whose texts are
    // lookups; the month names included, whose fields come from the table's file.
    EXPECT_EQ(tablas.size(), 11);
    EXPECT_TRUE(tablas.contains("TMeses"));
    EXPECT_GT(campos, 30);

    // What Windows-1252 holds goes in as it is, the euro sign, the micro sign and ß included.
    dm->TPersonas->insert();
    const QString bien = QStringLiteral("ÑANDÚ µ ß € ŠŽŒŸ ‰ «»");
    dm->TPersonas->field("Razon_social")->setValue(bien);
    EXPECT_EQ(dm->TPersonas->field("Razon_social")->asString(), bien);
    dm->TPersonas->cancel();
    EXPECT_TRUE(msgs.shown.empty());
}

TEST(TextoAdmitido, LoQueAdmiteEsLoQueWindows1252Escribe)
{
    QStringEncoder cp1252("windows-1252");
    ASSERT_TRUE(cp1252.isValid());
    int admitidos = 0;
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        if (QChar::isSurrogate(c) || (c >= 0x7F && c <= 0x9F))
            continue;
        QStringEncoder e("windows-1252");
        const QChar ch(static_cast<char16_t>(c));
        const QByteArray escrito = e.encode(QStringView(&ch, 1));
        ASSERT_EQ(ddjj::CaracterAdmitido(c), !e.hasError()) << std::hex << uint(c);
        if (!e.hasError())
            ++admitidos;
    }
    EXPECT_EQ(admitidos, 0x7F - 0x20 + 27 + 0x60) << "ASCII, the 27 letters and signs at 0x80-0x9F, Latin-1";
    for (char32_t c : {0x0u, 0x9u, 0xAu, 0xDu, 0x1Fu, 0x7Fu, 0x81u, 0x9Fu, 0xD83Du, 0x1F600u})
        EXPECT_FALSE(ddjj::CaracterAdmitido(c)) << std::hex << uint(c);
}

TEST(TextoAdmitido, MayusculasDentroDeWindows1252)
{
    struct Caso {
        QString entrada, salida;
    };
    const Caso casos[] = {
        {"ab ß cd", "AB ß CD"},       // ß has no one-letter capital: it stays
        {"µ", "µ"},                   // the micro sign's capital is Greek, outside the code page
        {"ñandú ÿ š ž œ", "ÑANDÚ Ÿ Š Ž Œ"},
        {"çà 1-2 ¿?", "ÇÀ 1-2 ¿?"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(ddjj::MayusculasWindows1252(c.entrada), c.salida);
        EXPECT_EQ(ddjj::MayusculasWindows1252(c.entrada).size(), c.entrada.size());
    }
}

TEST(TextoAdmitido, UnaLineaConvierteSaltosYTabuladoresEnBlancos)
{
    struct Caso {
        QString entrada;
        int cursor;
        QString salida;
        int cursorDespues;
    };
    const Caso casos[] = {
        {"SAN\nMARTIN", 10, "SAN MARTIN", 10},
        {"SAN\r\nMARTIN 1200", 15, "SAN MARTIN 1200", 14},   // the pair is one blank
        {"A\r\nB\r\nC", 2, "A B C", 2},                      // between the pair's halves: after the blank
        {"A\r\nB\r\nC", 6, "A B C", 4},
        {"A\tB\rC", 0, "A B C", 0},
        {QStringLiteral("A") + QChar::LineSeparator + "B" + QChar::ParagraphSeparator, 4, "A B ", 4},
    };
    for (const Caso &c : casos) {
        int cursor = c.cursor;
        EXPECT_EQ(ddjj::EnUnaLinea(c.entrada, &cursor), c.salida);
        EXPECT_EQ(cursor, c.cursorDespues) << c.entrada.toStdString();
    }
}
