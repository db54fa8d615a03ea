// The data-aware controls, driven with real key and mouse input.
#include "ui/DBCombos.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "data/engine/Session.h"
#include "tests/support/Carpeta.h"
#include "tests/support/FakeMessages.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Nombre holds 8 characters, the limit the name box must report and cut to; the unnamed index is
// on Id and ixNombre is on Nombre.
eng::TableDef defFicha()
{
    using eng::FieldType;
    return {QStringLiteral("TFicha"), QStringLiteral("TFicha.DB"),
            {{"Id", FieldType::AutoInc, 0, {}}, {"Nombre", FieldType::Text, 8, {}}, {"Anio", FieldType::SmallInt, 0, {}},
             {"Fecha", FieldType::Date, 0, {}}, {"Monto", FieldType::Float, 0, {}}, {"Lugar", FieldType::Text, 12, {}},
             {"IdTipo", FieldType::Integer, 0, {}}},
            {{QString(), {"Id"}, true, true}, {"ixNombre", {"Nombre"}, false, false}}};
}

// The lookup table; the lookup test expects its two rows appended in SetUp to get keys 1 and 2.
eng::TableDef defTipo()
{
    using eng::FieldType;
    return {QStringLiteral("TTipo"), QStringLiteral("TTipo.DB"),
            {{"IdTipo", FieldType::AutoInc, 0, {}}, {"Desc", FieldType::Text, 20, {}}},
            {{QString(), {"IdTipo"}, true, true}}};
}

class Controles : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<eng::Session>("Ctl", carpeta.config());
        session->addStandardAlias("c", carpeta.base(), "STANDARD");
        session->addPassword("x");
        // Both tables are created in the folder behind alias "c" before any Table object opens
        // them.
        session->createTable(carpeta.base(), defFicha(), "x");
        session->createTable(carpeta.base(), defTipo(), "x");
        ficha = std::make_unique<eng::Table>(session.get());
        ficha->setDatabaseName("c");
        ficha->setTableName("TFicha.DB");
        // Ordered by ixNombre, so ANA comes before BETO though appended second, and first() lands
        // on ANA, as the first test expects.
        ficha->setIndexName("ixNombre");
        ficha->setFieldsFrom(defFicha());
        // The tests expect 1234567.5 shown as "$ 1 234 567.50" and 10 as "$ 10.00".
        ficha->field("Monto")->displayFormat = "$ #,##0.00";
        // A date mask of digits between slashes: typing 05032011 shows "05/03/2011".
        ficha->field("Fecha")->editMask = "!99/99/0000;1;_";
        tipo = std::make_unique<eng::Table>(session.get());
        tipo->setDatabaseName("c");
        tipo->setTableName("TTipo.DB");
        ficha->open();
        tipo->open();
        for (const char *d : {"COMPRAVENTA", "DONACION"}) {
            tipo->append();
            tipo->field("Desc")->setValue(d);
            tipo->post();
        }
        // Two records, BETO with 10 and ANA with 1234567.5, both with Anio 2011; Fecha, Lugar and
        // IdTipo stay empty.
        for (auto [n, m] : std::initializer_list<std::pair<const char *, double>>{{"BETO", 10}, {"ANA", 1234567.5}}) {
            ficha->append();
            ficha->field("Nombre")->setValue(n);
            ficha->field("Monto")->setValue(m);
            ficha->field("Anio")->setValue(2011);
            ficha->post();
        }
        ficha->first();

        window.setLayout(new QVBoxLayout);
        for (QWidget *w : {static_cast<QWidget *>(&nombre), static_cast<QWidget *>(&anio),
                           static_cast<QWidget *>(&fecha), static_cast<QWidget *>(&monto),
                           static_cast<QWidget *>(&lugar), static_cast<QWidget *>(&tipoCombo),
                           static_cast<QWidget *>(&otro)})
            window.layout()->addWidget(w);
        nombre.bind(ficha.get(), "Nombre");
        nombre.setUpperCase(true);
        anio.bind(ficha.get(), "Anio");
        fecha.bind(ficha.get(), "Fecha");
        monto.bind(ficha.get(), "Monto");
        // "SAN JUAN " keeps its trailing space when stored, and the empty entry is expected to
        // store null.
        lugar.bind(ficha.get(), "Lugar", {"MENDOZA", "SAN JUAN ", ""});
        // The combo stores tipo's IdTipo into ficha's IdTipo and shows tipo's Desc.
        tipoCombo.bind(ficha.get(), "IdTipo", tipo.get(), "IdTipo", "Desc");
        window.show();
        // The tests check hasFocus and rely on focus leaving a box, which needs the window to be
        // active.
        QApplication::setActiveWindow(&window);
    }

    // Select-all and Backspace clear the box first, so the typed text replaces the old value
    // rather than joining it; moving focus to otro then makes the box write the field.
    void escribir(QWidget *w, const QString &text)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClicks(w, text);
        otro.setFocus();   // leaving the box writes it
    }

    Carpeta carpeta;
    std::unique_ptr<eng::Session> session;
    std::unique_ptr<eng::Table> ficha, tipo;
    QWidget window;
    DBEdit nombre, anio, fecha, monto;
    DBPickCombo lugar;
    DBLookupCombo tipoCombo;
    // A plain box outside the data, used only as the place focus moves to.
    QLineEdit otro;
    FakeMessages msgs;
};

} // namespace

TEST_F(Controles, EditShowsTheCurrentRecordAndFollowsTheCursor)
{
    EXPECT_EQ(nombre.text(), "ANA");
    EXPECT_EQ(monto.text(), "$ 1 234 567.50");
    EXPECT_EQ(nombre.limite(), 8);
    // Moving the table's cursor is enough for the boxes to show the new record.
    ficha->next();
    EXPECT_EQ(nombre.text(), "BETO");
    EXPECT_EQ(monto.text(), "$ 10.00");
}

TEST_F(Controles, TypingEditsTheRecordInUpperCaseAndLeavingWritesTheField)
{
    escribir(&nombre, "carla");
    EXPECT_EQ(ficha->state(), eng::Dataset::State::Edit);
    EXPECT_EQ(ficha->field("Nombre")->asString(), "CARLA");
    ficha->post();
    EXPECT_TRUE(ficha->findKey({"CARLA"}));
    // Twelve letters into the 8-character field keep only the first eight.
    escribir(&nombre, "abcdefghijkl");
    EXPECT_EQ(ficha->field("Nombre")->asString(), "ABCDEFGH") << "cut to the field's size";
}

TEST_F(Controles, RefusedValuesKeepTheFieldAndTheFocus)
{
    struct Caso {
        DBEdit *edit;
        const char *typed;
        const char *field;
        QString before;
    };
    // 40000 is beyond a small integer's range of up to 32767, 31 February is no date, and "12x" is
    // no number; Fecha has no stored date, so its text is empty before and after.
    const QList<Caso> casos = {
        {&anio, "40000", "Anio", "2011"},
        {&fecha, "31022011", "Fecha", ""},
        {&anio, "12x", "Anio", "2011"},
    };
    for (const Caso &c : casos) {
        msgs.shown.clear();
        c.edit->setFocus();
        // Without Backspace here, the typed text replaces the selected text.
        QTest::keyClick(c.edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.edit, c.typed);
        otro.setFocus();
        EXPECT_EQ(ficha->field(c.field)->asString(), c.before) << c.typed;
        ASSERT_EQ(msgs.shown.size(), 1u) << c.typed;
        EXPECT_EQ(msgs.shown[0].kind, Messages::Kind::Error);
        EXPECT_FALSE(msgs.shown[0].text.isEmpty());
        EXPECT_TRUE(c.edit->hasFocus()) << c.typed;
        // msgs is cleared at the start of each case, so a notice raised by this second leave is
        // not counted against the next case.
        otro.setFocus();
    }
}

TEST_F(Controles, DateMaskTakesDigitsAndStoresADate)
{
    fecha.setFocus();
    EXPECT_FALSE(fecha.inputMask().isEmpty());
    // Home puts the cursor at the mask's first position, so the digits fill it from the start.
    QTest::keyClick(&fecha, Qt::Key_Home);
    QTest::keyClicks(&fecha, "05032011");
    otro.setFocus();
    EXPECT_EQ(ficha->field("Fecha")->asDate(), QDate(2011, 3, 5));
    EXPECT_EQ(fecha.text(), "05/03/2011");
}

TEST_F(Controles, PickComboStoresEntriesEmptiesOnTheEmptyOneAndTakesFreeText)
{
    lugar.setFocus();
    // setCurrentIndex alone does not emit activated, which Qt sends only on a user's choice, so
    // the test emits it to act as one.
    lugar.setCurrentIndex(1);
    emit lugar.activated(1);
    EXPECT_EQ(ficha->field("Lugar")->asString(), "SAN JUAN ");
    emit lugar.activated(2);
    // The third entry is the empty text, which stores null rather than an empty string.
    EXPECT_TRUE(ficha->field("Lugar")->isNull());
    lugar.setFocus();
    QTest::keyClicks(lugar.lineEdit(), "GODOY CRUZ");
    otro.setFocus();
    EXPECT_EQ(ficha->field("Lugar")->asString(), "GODOY CRUZ");
    EXPECT_EQ(lugar.findText("GODOY CRUZ"), -1) << "free text is not added to the list";
    // Clearing the selection leaves the field as it was.
    lugar.clearSelection();
    EXPECT_EQ(lugar.currentIndex(), -1);
    EXPECT_EQ(ficha->field("Lugar")->asString(), "GODOY CRUZ");
}

TEST_F(Controles, LookupComboListsTheTableAndStoresTheKey)
{
    ASSERT_EQ(tipoCombo.count(), 2);
    EXPECT_EQ(tipoCombo.itemText(1), "DONACION");
    // Row 1 is DONACION, appended second, so its key 2 is stored.
    emit tipoCombo.activated(1);
    EXPECT_EQ(ficha->field("IdTipo")->asInteger(), 2);
    EXPECT_EQ(tipoCombo.currentText(), "DONACION");
}

TEST_F(Controles, GridShowsRowsWithTitlesAndMovesTheCursor)
{
    DBGrid grid(&window);
    // Each pair is a field and the title of its column.
    grid.bind(ficha.get(), {{"Nombre", "Apellido Nombre / Razón Social"}, {"Monto", "Monto"}});
    grid.show();
    ASSERT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Apellido Nombre / Razón Social");
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "$ 1 234 567.50");
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    ficha->last();
    EXPECT_EQ(grid.currentIndex().row(), 1);
    const QRect r = grid.visualRect(grid.model()->index(0, 0));
    // A click on row 0 moves the table's cursor back to ANA.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(ficha->recNo(), 0);
    EXPECT_EQ(ficha->field("Nombre")->asString(), "ANA");
    ficha->append();
    ficha->field("Nombre")->setValue("CARLOS");
    ficha->post();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    // CARLOS sorts after ANA and BETO under ixNombre, so the new row is row 2 and becomes current.
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

// The row markers show their numbers whole, also from row 10 on.
TEST_F(Controles, RowMarkersShowTheirNumbersWhole)
{
    DBGrid grid(&window);
    grid.bind(ficha.get(), {{"Nombre", "Nombre"}});
    grid.show();
    // 120 rows plus the two from SetUp make 122.
    for (int i = 0; i < 120; ++i) {
        ficha->append();
        ficha->field("Nombre")->setValue(QStringLiteral("N%1").arg(i));
        ficha->post();
    }
    ASSERT_EQ(grid.model()->rowCount(), 122);
    // Lets the grid lay out its row markers before their width is measured.
    QApplication::processEvents();
    QHeaderView *marcas = grid.verticalHeader();
    ASSERT_TRUE(marcas->isVisible());
    // Rows 9, 99 and 121 show 10, 100 and 122: the first two-digit and three-digit numbers, and
    // the last row.
    for (int fila : {9, 99, 121}) {
        const QString numero = grid.model()->headerData(fila, Qt::Vertical).toString();
        EXPECT_EQ(numero, QString::number(fila + 1));
        // The marker column must fit the number's drawn width plus 4 pixels.
        EXPECT_GE(marcas->width(), marcas->fontMetrics().horizontalAdvance(numero) + 4) << fila;
    }
}

// A value stored before the text rule existed, with a character the rule refuses, is shown as
// it is; typing beside it is not met by a notice at every key.
TEST_F(Controles, AStoredRefusedCharacterIsNotAnnouncedAtEveryKey)
{
    ficha->edit();
    // Set through the field, not typed, so no rule of the box judges it.
    ficha->field("Nombre")->setValue(QStringLiteral("ŁA"));   // this test table has no rule
    ficha->post();
    EXPECT_EQ(nombre.text(), "ŁA");
    nombre.setFocus();
    QTest::keyClick(&nombre, Qt::Key_End);
    QTest::keyClicks(&nombre, "b");
    EXPECT_EQ(nombre.text(), "ŁAb") << "the box takes the key; the field's rule judges the value";
    EXPECT_TRUE(msgs.shown.empty());
    QTest::keyClick(&nombre, Qt::Key_Home);
    QTest::keyClick(&nombre, Qt::Key_Delete);   // the user removes it
    QTest::keyClicks(&nombre, "c");
    // After the stored character is deleted and "c" typed, the box shows "CAB", the earlier "b"
    // now in upper case.
    EXPECT_EQ(nombre.text(), "CAB");
    EXPECT_TRUE(msgs.shown.empty());
}
