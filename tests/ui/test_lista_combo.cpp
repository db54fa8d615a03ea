// The lookup combo over a long list kept in name order (a registry of thousands of persons): it
// shows the entry of the record's key, finds entries by typed letters (blanks included) as a
// combo box does, and follows the list as rows are added to it.
#include "ui/DBCombos.h"
#include "data/engine/Session.h"
#include "tests/support/Carpeta.h"
#include "tests/support/Conductor.h"
#include "tests/support/FakeMessages.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

eng::TableDef defNombres()
{
    using eng::FieldType;
    return {QStringLiteral("TNombres"), QStringLiteral("TNombres.DB"),
            {{"Id", FieldType::AutoInc, 0, {}}, {"Nombre", FieldType::Text, 40, {}}},
            {{QString(), {"Id"}, true, true}, {"ixNombre", {"Nombre"}, false, false}}};
}

eng::TableDef defFicha()
{
    using eng::FieldType;
    return {QStringLiteral("TFicha"), QStringLiteral("TFicha.DB"),
            {{"Id", FieldType::AutoInc, 0, {}}, {"IdNombre", FieldType::Integer, 0, {}}},
            {{QString(), {"Id"}, true, true}}};
}

class ListaCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<eng::Session>("Lista", carpeta.config());
        session->addStandardAlias("c", carpeta.base(), "STANDARD");
        session->addPassword("x");
        session->createTable(carpeta.base(), defNombres(), "x");
        session->createTable(carpeta.base(), defFicha(), "x");
        nombres = tabla("TNombres.DB");
        nombres->setIndexName("ixNombre");
        ficha = tabla("TFicha.DB");
        nombres->open();
        ficha->open();
        eng::Transaction tx(*session);
        for (int i = 0; i < 3000; ++i)
            agregar(QStringLiteral("PERSONA %1").arg(i, 4, 10, QLatin1Char('0')));
        for (const char *n : {"JUANA", "JUAN PEREZ", "JUAN CARLOS"})
            agregar(QString::fromLatin1(n));
        tx.commit();
        ficha->append();
        ficha->post();

        window.setLayout(new QVBoxLayout);
        window.layout()->addWidget(&combo);
        window.layout()->addWidget(&otro);
        combo.bind(ficha.get(), "IdNombre", nombres.get(), "Id", "Nombre");
        window.show();
        QApplication::setActiveWindow(&window);
    }

    std::unique_ptr<eng::Table> tabla(const QString &archivo)
    {
        auto t = std::make_unique<eng::Table>(session.get());
        t->setDatabaseName("c");
        t->setTableName(archivo);
        return t;
    }

    qint64 agregar(const QString &nombre)
    {
        nombres->append();
        nombres->field("Nombre")->setValue(nombre);
        nombres->post();
        return nombres->field("Id")->asInteger();
    }

    qint64 id(const QString &nombre)
    {
        nombres->locate({"Nombre"}, {nombre});
        return nombres->field("Id")->asInteger();
    }

    Carpeta carpeta;
    FakeMessages msgs;
    std::unique_ptr<eng::Session> session;
    std::unique_ptr<eng::Table> nombres, ficha;
    QWidget window;
    DBLookupCombo combo;
    QLineEdit otro;
};

} // namespace

TEST_F(ListaCombo, ShowsTheEntryOfTheKey)
{
    EXPECT_EQ(combo.count(), 3003);
    EXPECT_EQ(combo.currentIndex(), -1) << "no key yet";
    ficha->edit();
    ficha->field("IdNombre")->setValue(id("PERSONA 2718"));
    EXPECT_EQ(combo.currentText(), "PERSONA 2718");
    EXPECT_EQ(combo.currentIndex(), 3 + 2718) << "the three JUAN come first";
    ficha->field("IdNombre")->setValue(999999);
    EXPECT_EQ(combo.currentIndex(), -1) << "a key the list does not hold";
}

TEST_F(ListaCombo, TypedLettersFindTheEntryAndStoreItsKey)
{
    combo.setFocus();
    QTest::keyClicks(&combo, "JUAN P");
    EXPECT_EQ(combo.currentText(), "JUAN PEREZ") << "the blank is part of the search";
    EXPECT_EQ(ficha->field("IdNombre")->asInteger(), id("JUAN PEREZ"));
    EXPECT_EQ(ficha->state(), eng::Dataset::State::Edit);

    otro.setFocus();   // coming back into the box starts a new search
    combo.setFocus();
    QTest::keyClicks(&combo, "persona 15");
    EXPECT_EQ(combo.currentText(), "PERSONA 1500");
    otro.setFocus();
    combo.setFocus();
    QTest::keyClicks(&combo, "ZZZ");
    EXPECT_EQ(combo.currentText(), "PERSONA 1500") << "nothing begins so: nothing moves";

    // Each letter narrows the search.
    otro.setFocus();
    combo.setFocus();
    QStringList vistos;
    for (const char *letra : {"J", "U", "A", "N", "A"}) {
        QTest::keyClicks(&combo, letra);
        vistos << combo.currentText();
    }
    EXPECT_EQ(vistos, QStringList({"JUAN CARLOS", "JUAN CARLOS", "JUAN CARLOS", "JUAN CARLOS", "JUANA"}));
    EXPECT_EQ(ficha->field("IdNombre")->asInteger(), id("JUANA"));
}

// The entry picked from the dropped-down list is the one stored and shown, whether the box
// already had the focus or gets it with the click: neither the focus coming back from the list
// nor coming into the box moves the choice.
TEST_F(ListaCombo, TheEntryPickedFromTheListIsTheOneStored)
{
    for (const QString nombre : {"PERSONA 0001", "JUAN PEREZ", "JUAN CARLOS", "PERSONA 2999"}) {
        SCOPED_TRACE(nombre.toStdString());
        if (nombre.startsWith(QLatin1String("JUAN")))
            otro.setFocus();
        Elegir(&combo, nombre);
        EXPECT_EQ(combo.currentText(), nombre);
        EXPECT_EQ(ficha->field("IdNombre")->asInteger(), id(nombre));
    }
}

TEST_F(ListaCombo, FollowsTheListAsItChanges)
{
    const qint64 nuevo = agregar("ANA NUEVA");
    EXPECT_EQ(combo.count(), 3004);
    ficha->edit();
    ficha->field("IdNombre")->setValue(nuevo);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), "ANA NUEVA");
    nombres->locate({"Nombre"}, {"ANA NUEVA"});
    nombres->deleteRecord();
    EXPECT_EQ(combo.count(), 3003);
}
