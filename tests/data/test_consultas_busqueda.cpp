// The searches by text and by CUIT/CUIL: the pattern built from the search box, the rows
// each search finds, and search texts that are only ever data.
#include "tests/data/ModuloFixture.h"

#include <algorithm>

namespace {

// Collects one field's text from every row of the query and sorts it, so a test can compare rows
// found without depending on the order the query returns them. The cursor is left at eof
// afterwards.
QStringList ordenadas(eng::Query *q, const char *campo)
{
    QStringList out;
    // On an empty query the loop is never started and the result is an empty list, which is what
    // the "no rows" cases expect.
    if (q->isEmpty())
        return out;
    for (q->first(); !q->eof(); q->next())
        out << q->field(QLatin1String(campo))->asString();
    // The sort is plain string order, so expected lists must be written sorted: "JUAN CARLOS
    // PEREZ" comes before "PEREZ JUAN".
    std::sort(out.begin(), out.end());
    return out;
}

// Fixture with names chosen to split the patterns. "JUAN PEREZ" should find "JUAN CARLOS PEREZ"
// but not "PEREZ JUAN", and "JUAN%PERE" should also reach "JUANA PEREYRA".
class Busquedas : public Modulo {
protected:
    void SetUp() override
    {
        Modulo::SetUp();
        for (const char *nombre : {"JUAN CARLOS PEREZ", "PEREZ JUAN", "MARIA GOMEZ", "JUANA PEREYRA"})
            Agregar(dm->TPersonas, {{"Razon_social", nombre}});
        // Only this person has a CUIT/CUIL, and its id is kept to check which row the exact CUIT
        // search returns.
        idConCuit = Agregar(dm->TPersonas, {{"Razon_social", "CON CUIT"}, {"Cuit_Cuil", "20123456786"}});
        for (const char *nombre : {"JUAN CARLOS PEREZ", "PEREZ JUAN", "MARTILLERO SA"})
            Agregar(dm->TMartillerosVendedores, {{"Razon_social", nombre}});
        // Three of the deed numbers contain "12" and the fourth does not. No deed number contains
        // "8".
        for (int numero : {12, 112, 120, 7})
            Escritura(numero, QDate(2011, 3, 5));
    }
    qint64 idConCuit = 0;
};

struct CasoBusqueda {
    const char *texto;
    QStringList esperadas;
};

} // namespace

TEST_F(Busquedas, PersonasPorNombre)
{
    // Each case pairs a typed text with the sorted names it must find. An empty list also means
    // that Buscar must return false.
    const CasoBusqueda casos[] = {
        {"JUAN PEREZ", {"JUAN CARLOS PEREZ"}},           // in that order only
        {"   PEREZ", {"JUAN CARLOS PEREZ", "PEREZ JUAN"}}, // leading blanks dropped
        {"\tPEREZ JUAN", {"PEREZ JUAN"}},                 // so are leading control characters
        {"G_MEZ", {"MARIA GOMEZ"}},                       // "_" typed by the user stays a wildcard
        {"JUAN%PERE", {"JUAN CARLOS PEREZ", "JUANA PEREYRA"}},
        {"ZZZ", {}},
    };
    for (const CasoBusqueda &c : casos) {
        SCOPED_TRACE(c.texto);
        // Buscar's result is checked against whether any row was expected, so it reports whether
        // the search found something.
        const bool hay = dm->Buscar(dm->QBuscoPersona, QStringLiteral("p_razon"), QString::fromUtf8(c.texto));
        EXPECT_EQ(hay, !c.esperadas.isEmpty());
        EXPECT_EQ(ordenadas(dm->QBuscoPersona, "Razon_social"), c.esperadas);
    }
    // After the loop the parameter still holds the last case's pattern. This shows the typed text
    // is wrapped in '%' before it reaches the query.
    EXPECT_EQ(dm->QBuscoPersona->param(QStringLiteral("p_razon")).value.toString(), "%ZZZ%");
}

TEST_F(Busquedas, TextoVacioNoEjecutaNada)
{
    // A successful search runs first, so that there is earlier state that an empty search must
    // leave alone.
    ASSERT_TRUE(dm->Buscar(dm->QBuscoPersona, QStringLiteral("p_razon"), QStringLiteral("GOMEZ")));
    // Blank, blanks only, and blanks with a tab all reduce to no text once the leading characters
    // are dropped.
    for (const char *texto : {"", "   ", " \t "}) {
        SCOPED_TRACE(testing::PrintToString(texto));
        EXPECT_FALSE(dm->Buscar(dm->QBuscoPersona, QStringLiteral("p_razon"), QString::fromUtf8(texto)));
        // The query was not run again: it still holds the previous search.
        EXPECT_EQ(dm->QBuscoPersona->param(QStringLiteral("p_razon")).value.toString(), "%GOMEZ%");
        EXPECT_EQ(ordenadas(dm->QBuscoPersona, "Razon_social"), QStringList{"MARIA GOMEZ"});
    }
}

TEST_F(Busquedas, TextoConSqlEsSoloDato)
{
    // The row count is taken straight from the database before the search, to prove that the text
    // only ever acted as a pattern.
    const qint64 antes = Contar(QStringLiteral("select count(*) from tpersonas"));
    EXPECT_FALSE(dm->Buscar(dm->QBuscoPersona, QStringLiteral("p_razon"),
                            QStringLiteral("'; DELETE FROM tpersonas; --")));
    EXPECT_TRUE(dm->QBuscoPersona->isEmpty());
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from tpersonas")), antes);
    // The open table is refreshed too, so that its row count is read from the database rather than
    // from rows cached before the search.
    dm->TPersonas->refresh();
    EXPECT_EQ(dm->TPersonas->recordCount(), antes);

    // A quote inside a name is found like any other character.
    Agregar(dm->TPersonas, {{"Razon_social", "O'HIGGINS BERNARDO"}});
    // A name holding a quote must be stored and then found through the same parameter path as any
    // other text.
    EXPECT_TRUE(dm->Buscar(dm->QBuscoPersona, QStringLiteral("p_razon"), QStringLiteral("O'HIGGINS")));
    EXPECT_EQ(ordenadas(dm->QBuscoPersona, "Razon_social"), QStringList{"O'HIGGINS BERNARDO"});
}

TEST_F(Busquedas, MartillerosVendedoresPorNombre)
{
    // Auctioneers and sellers follow the same word-order pattern as people. "GOMEZ" exists only in
    // the people table, so this search finds nothing.
    EXPECT_TRUE(dm->Buscar(dm->QBuscoMartilleroVendedor, QStringLiteral("p_razon"), QStringLiteral("JUAN PEREZ")));
    EXPECT_EQ(ordenadas(dm->QBuscoMartilleroVendedor, "Razon_social"), QStringList{"JUAN CARLOS PEREZ"});
    EXPECT_FALSE(dm->Buscar(dm->QBuscoMartilleroVendedor, QStringLiteral("p_razon"), QStringLiteral("GOMEZ")));
}

TEST_F(Busquedas, EscriturasPorNumero)
{
    EXPECT_TRUE(dm->Buscar(dm->QBuscoEscrituraxNro, QStringLiteral("p_nroescritura"), QStringLiteral("12")));
    // Numbers are matched as text, so "12" is found inside 112, 12 and 120 but not inside 7. The
    // expected order is string order, not numeric order.
    EXPECT_EQ(ordenadas(dm->QBuscoEscrituraxNro, "nro_escritura_str"), QStringList({"112", "12", "120"}));
    EXPECT_FALSE(dm->Buscar(dm->QBuscoEscrituraxNro, QStringLiteral("p_nroescritura"), QStringLiteral("8")));
}

TEST_F(Busquedas, PersonaPorCuitCuil)
{
    Abrir(dm->QBuscoPersonaxCuitCuil, {{"p_cuitcuil", "20123456786"}});
    ASSERT_EQ(dm->QBuscoPersonaxCuitCuil->recordCount(), 1);
    EXPECT_EQ(dm->QBuscoPersonaxCuitCuil->field(QStringLiteral("id_persona"))->asInteger(), idConCuit);

    // Exact equality: neither a part of it nor a pattern matches.
    for (const char *texto : {"2012345678", "%", "20123456786 "}) {
        // A shorter number, a bare wildcard and a trailing blank each miss, because this query
        // compares for equality rather than with a pattern.
        Abrir(dm->QBuscoPersonaxCuitCuil, {{"p_cuitcuil", texto}});
        EXPECT_TRUE(dm->QBuscoPersonaxCuitCuil->isEmpty()) << texto;
    }
}
