// The named queries as the windows reach them: names, parameters with their types and
// initial values, result fields, data sources, and the selects opened with the tables.
#include "tests/data/ModuloFixture.h"

namespace {

using eng::FieldType;

// A named query and its parameters in declaration order, each with its expected type.
struct Consulta {
    const char *nombre;
    std::vector<std::pair<const char *, FieldType>> params;
};

// One-letter aliases keep the catalogue below on one line per query.
const FieldType T = FieldType::Text, I = FieldType::Integer, S = FieldType::SmallInt;

// Every named query the windows reach, with its exact parameter list. QMarcoddjjaPresentar takes
// year and advance twice, as SmallInt and as Text.
const Consulta kCatalogo[] = {
    {"QBuscoPersona", {{"p_razon", T}}},
    {"QBuscoMartilleroVendedor", {{"p_razon", T}}},
    {"QBuscoEscrituraxNro", {{"p_nroescritura", T}}},
    {"QBuscoPersonaxCuitCuil", {{"p_cuitcuil", T}}},
    {"QPersonaEnPartesActos", {{"p_id_persona", I}}},
    {"QMartilleroenEscritura", {{"p_id_persona", I}}},
    {"QVendedorenEscritura", {{"p_id_persona", I}}},
    {"QControlPartesxActosxEscritura", {{"p_id_escritura", I}}},
    {"QMarcaActos", {{"p_id_escritura", I}}},
    {"QMarcaPartes", {{"p_id_escritura", I}}},
    {"QMarcaInmuebles", {{"p_id_escritura", I}}},
    {"QMarcaMartilleros", {{"p_id_escritura", I}}},
    {"QMarcaVendedores", {{"p_id_escritura", I}}},
    {"QBajaActos", {{"p_id_escritura", I}}},
    {"QBajaPartes", {{"p_id_escritura", I}}},
    {"QBajaInmuebles", {{"p_id_escritura", I}}},
    {"QBajaMartilleros", {{"p_id_escritura", I}}},
    {"QBajaVendedores", {{"p_id_escritura", I}}},
    {"QBajaPartesxActo", {{"p_id_acto", I}}},
    {"QBajaInmueblesxActo", {{"p_id_acto", I}}},
    {"QBajaPartesxEscritura", {{"p_id_escritura", I}}},
    {"QBajaInmueblesxEscritura", {{"p_id_escritura", I}}},
    {"QBajaActosxEscritura", {{"p_id_escritura", I}}},
    {"QBajaMartillerosxEscritura", {{"p_id_escritura", I}}},
    {"QBajaVendedoresxEscritura", {{"p_id_escritura", I}}},
    {"QTotalesddjjSinPresentar", {{"p_anticipo", T}, {"p_anio", T}}},
    {"QTotalesMartillerosDj", {{"p_anticipo", T}, {"p_anio", T}}},
    {"QTotalesVendedoresDj", {{"p_anticipo", T}, {"p_anio", T}}},
    {"QMarcoddjjaPresentar", {{"p_anio", S}, {"p_anticipo", S}, {"p_anticipoS", T}, {"p_anioS", T}}},
    {"QDesmarcoDDJJ", {{"p_anio", I}, {"p_anticipo", I}}},
    {"QRepDdjj", {{"p_anio", S}, {"p_anticipo", S}}},
};

// The queries that return rows, in the order ConsultasSelect must list them, since the test
// compares them index by index; the rest of kCatalogo are only executed.
const char *const kSelects[] = {"QBuscoPersona",          "QPersonaEnPartesActos",          "QBuscoMartilleroVendedor",
                                "QMartilleroenEscritura", "QVendedorenEscritura",           "QTotalesddjjSinPresentar",
                                "QBuscoPersonaxCuitCuil", "QControlPartesxActosxEscritura", "QBuscoEscrituraxNro",
                                "QTotalesMartillerosDj",  "QTotalesVendedoresDj",           "QRepDdjj"};

} // namespace

// Each catalogue query is looked up by name and must match its catalogue entry: its object name,
// its parameter count, and each parameter's name and type, in order.
TEST_F(Modulo, CadaConsultaConSusParametros)
{
    for (const Consulta &c : kCatalogo) {
        SCOPED_TRACE(c.nombre);
        eng::Query *q = dm->Consulta(QLatin1String(c.nombre));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->objectName(), QLatin1String(c.nombre));
        // The count is asserted first, so the indexed loop below cannot read past params().
        ASSERT_EQ(q->params().size(), qsizetype(c.params.size()));
        for (size_t i = 0; i < c.params.size(); ++i) {
            const eng::Param &p = q->params()[qsizetype(i)];
            EXPECT_EQ(p.name, QLatin1String(c.params[i].first));
            EXPECT_EQ(p.type, c.params[i].second) << p.name.toStdString();
        }
    }
    // Initial values, before any query has been run: empty text or 0.
    for (const Consulta &c : kCatalogo)
        for (const eng::Param &p : dm->Consulta(QLatin1String(c.nombre))->params())
            EXPECT_EQ(p.value, p.type == T ? QVariant(QStringLiteral("")) : QVariant(0)) << c.nombre;
}

TEST_F(Modulo, SeleccionesSeAbrenYCierranConLasTablas)
{
    // The count is checked first, then each select's position and whether it is open right after
    // AbrirTablas.
    ASSERT_EQ(dm->ConsultasSelect().size(), qsizetype(std::size(kSelects)));
    for (size_t i = 0; i < std::size(kSelects); ++i) {
        EXPECT_EQ(dm->ConsultasSelect()[qsizetype(i)]->objectName(), QLatin1String(kSelects[i]));
        EXPECT_TRUE(dm->ConsultasSelect()[qsizetype(i)]->isActive()) << kSelects[i];
    }
    for (const Consulta &c : kCatalogo) {
        eng::Query *q = dm->Consulta(QLatin1String(c.nombre));
        // Any catalogue query outside ConsultasSelect must be closed, since it is only executed
        // and never opened.
        if (!dm->ConsultasSelect().contains(q)) {
            EXPECT_FALSE(q->isActive()) << c.nombre << " is only executed";
        }
    }

    // Opened with their initial parameters: the totals are one row of empty sums.
    EXPECT_EQ(dm->QTotalesddjjSinPresentar->recordCount(), 1);
    // With the initial empty parameters the total is null, not zero.
    EXPECT_TRUE(dm->QTotalesddjjSinPresentar->field(QStringLiteral("total_escritura"))->isNull());
    EXPECT_EQ(dm->QPersonaEnPartesActos->field(QStringLiteral("cantidad"))->asInteger(), 0);

    // The selects follow the tables: CerrarTablas closes every one of them and AbrirTablas reopens
    // them.
    dm->CerrarTablas();
    for (eng::Query *q : dm->ConsultasSelect())
        EXPECT_FALSE(q->isActive()) << q->objectName().toStdString();
    dm->AbrirTablas();
    for (eng::Query *q : dm->ConsultasSelect())
        EXPECT_TRUE(q->isActive()) << q->objectName().toStdString();
}

TEST_F(Modulo, FuentesDeLasConsultas)
{
    // Data-source names as Fuente knows them; two of them lack the Q that the others carry.
    const std::pair<const char *, eng::Query *> fuentes[] = {
        {"DQBuscoPersona", dm->QBuscoPersona},
        {"DQPersonaEnPartesActos", dm->QPersonaEnPartesActos},
        {"DQBuscoMartilleroVendedor", dm->QBuscoMartilleroVendedor},
        {"DMartilleroenEscritura", dm->QMartilleroenEscritura},
        {"DVendedorenEscritura", dm->QVendedorenEscritura},
        {"DQTotalesddjjSinPresentar", dm->QTotalesddjjSinPresentar},
        {"DQControlPartesxActosxEscritura", dm->QControlPartesxActosxEscritura},
        {"DQBuscoEscrituraxNro", dm->QBuscoEscrituraxNro},
        {"DQTotalesMartillerosDj", dm->QTotalesMartillerosDj},
        {"DQTotalesVendedoresDj", dm->QTotalesVendedoresDj},
        {"DQRepDdjj", dm->QRepDdjj},
    };
    for (const auto &[nombre, q] : fuentes)
        EXPECT_EQ(dm->Fuente(QLatin1String(nombre)), q) << nombre;
}

TEST_F(Modulo, CamposDeResultadoTipados)
{
    struct Campo {
        eng::Query *q;
        const char *nombre;
        FieldType tipo;
        const char *formato;
    };
    // Every amount is a Float with the currency format "$ #,##0.00"; the other fields have an
    // empty display format.
    const Campo campos[] = {
        {dm->QBuscoPersona, "Razon_social", T, ""},
        {dm->QBuscoMartilleroVendedor, "Razon_social", T, ""},
        {dm->QBuscoEscrituraxNro, "nro_escritura_str", T, ""},
        {dm->QBuscoPersonaxCuitCuil, "id_persona", I, ""},
        {dm->QPersonaEnPartesActos, "cantidad", I, ""},
        {dm->QMartilleroenEscritura, "cantidad", I, ""},
        {dm->QVendedorenEscritura, "cantidad", I, ""},
        {dm->QControlPartesxActosxEscritura, "Cantidad", I, ""},
        {dm->QTotalesddjjSinPresentar, "total_escritura", FieldType::Float, "$ #,##0.00"},
        {dm->QTotalesddjjSinPresentar, "total_retenido", FieldType::Float, "$ #,##0.00"},
        {dm->QTotalesMartillerosDj, "total_retenido", FieldType::Float, "$ #,##0.00"},
        {dm->QTotalesMartillerosDj, "total_sujeto_retencion", FieldType::Float, "$ #,##0.00"},
        {dm->QTotalesVendedoresDj, "total_retenido", FieldType::Float, "$ #,##0.00"},
        {dm->QTotalesVendedoresDj, "total_sujeto_retencion", FieldType::Float, "$ #,##0.00"},
        {dm->QRepDdjj, "anio", S, ""},
        {dm->QRepDdjj, "anticipo", S, ""},
    };
    for (const Campo &c : campos) {
        SCOPED_TRACE(c.q->objectName().toStdString() + "." + c.nombre);
        eng::Field *f = c.q->findField(QLatin1String(c.nombre));
        // A null field means the query has no field by that name; ASSERT stops before it is
        // dereferenced.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name(), QLatin1String(c.nombre));
        EXPECT_EQ(f->type(), c.tipo);
        EXPECT_EQ(f->displayFormat, QLatin1String(c.formato));
    }
}
