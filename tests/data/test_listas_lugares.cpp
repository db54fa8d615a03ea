// The two fixed pick lists of places.
#include "data/ListasLugares.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace {

// Alphabetical key: Ñ counts as N; a trailing blank ("SAN JUAN ") does not count.
QString claveOrden(QString s)
{
    s.replace(QChar(0x00D1), u'N');
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

bool caracterPermitido(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == QChar(0x00D1)
        || QStringLiteral(" ,.()*").contains(c);
}

// Properties every pick list shares: the last entry is the only empty one; the others are
// upper case, without accents (Ñ aside), distinct, in alphabetical order and fit the 40-character
// fields they are written into.
void comprobarLista(const QStringList &lista)
{
    ASSERT_FALSE(lista.isEmpty());
    EXPECT_EQ(lista.last(), QString());
    QSet<QString> vistas;
    for (int i = 0; i + 1 < lista.size(); ++i) {
        const QString &e = lista[i];
        EXPECT_FALSE(e.trimmed().isEmpty()) << "entry " << i << " is empty";
        EXPECT_EQ(e, e.toUpper()) << qPrintable(e);
        EXPECT_FALSE(e.startsWith(u' ')) << qPrintable(e);
        EXPECT_LE(e.size(), 40) << qPrintable(e);
        for (QChar c : e) {
            EXPECT_TRUE(caracterPermitido(c))
                << qPrintable(e) << " has U+" << std::hex << static_cast<int>(c.unicode());
        }
        EXPECT_FALSE(vistas.contains(claveOrden(e))) << "repeated: " << qPrintable(e);
        vistas.insert(claveOrden(e));
        if (i > 0) {
            EXPECT_LT(claveOrden(lista[i - 1]), claveOrden(e))
                << qPrintable(lista[i - 1]) << " before " << qPrintable(e);
        }
    }
}

TEST(ListaProvincias, VeinticincoEntradasOrdenadas)
{
    const QStringList &provincias = ddjj::ListaProvincias();
    ASSERT_EQ(provincias.size(), 25);
    comprobarLista(provincias);
    EXPECT_EQ(provincias.first(), "BUENOS AIRES");
    EXPECT_EQ(provincias[23], "TUCUMAN");
    EXPECT_TRUE(provincias.contains("ISLAS MALVINAS"));
    EXPECT_TRUE(provincias.contains("SANTIAGO DEL ESTERO"));
    EXPECT_TRUE(provincias.contains("TIERRA DEL FUEGO"));
}

TEST(ListaProvincias, SoloSanJuanLlevaBlancoFinal)
{
    QStringList conBlanco;
    for (const QString &p : ddjj::ListaProvincias())
        if (p.endsWith(u' '))
            conBlanco << p;
    EXPECT_EQ(conBlanco, QStringList{"SAN JUAN "});
    EXPECT_FALSE(ddjj::ListaProvincias().contains("SAN JUAN"));
}

TEST(ListaProvincias, SinCapitalFederal)
{
    for (const QString &p : ddjj::ListaProvincias()) {
        EXPECT_FALSE(p.contains("CAPITAL")) << qPrintable(p);
        EXPECT_FALSE(p.contains("CIUDAD")) << qPrintable(p);
        EXPECT_NE(p, "CABA");
    }
}

TEST(ListaLocalidades, TrescientasVeintiochoEntradasOrdenadas)
{
    const QStringList &localidades = ddjj::ListaLocalidades();
    ASSERT_EQ(localidades.size(), 328);
    comprobarLista(localidades);
    for (const QString &l : localidades)
        EXPECT_FALSE(l.endsWith(u' ')) << qPrintable(l);
}

TEST(ListaLocalidades, LlevaEnesPuntuacionYDigitos)
{
    // The order check above only means something for Ñ and punctuation if the list has them.
    const QString todas = ddjj::ListaLocalidades().join(u'|');
    for (const QString &marca : {QStringLiteral("Ñ"), QStringLiteral(","), QStringLiteral("."),
                                 QStringLiteral("("), QStringLiteral(")"), QStringLiteral("*")})
        EXPECT_TRUE(todas.contains(marca)) << qPrintable(marca);
    EXPECT_TRUE(todas.contains(QRegularExpression("[0-9]")));
    // Ñ sorts as N: ÑORQUINCO sits among the names in N.
    const QStringList &l = ddjj::ListaLocalidades();
    const int i = l.indexOf(QStringLiteral("ÑORQUINCO"));
    ASSERT_GT(i, 0);
    EXPECT_TRUE(l[i - 1].startsWith(u'N')) << qPrintable(l[i - 1]);
    EXPECT_TRUE(l[i + 1].startsWith(u'N')) << qPrintable(l[i + 1]);
}

} // namespace
