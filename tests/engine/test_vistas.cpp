// What views see of the datasets: a grid model follows every written or deleted row by that
// row alone, stays a valid Qt model throughout, and shows what a fresh read shows.
#include "tests/engine/MotorFixture.h"
#include "ui/DBGrid.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

TEST_F(Motor, AGridFollowsWritesRowByRow)
{
    auto t = tabla("TPadre.DB", "ixNombre");
    t->open();
    for (const char *n : {"BETO", "DIEGO", "FABIAN"})
        agregar(*t, n);
    DBGridModel model(t.get(), {{"Nombre", "Nombre"}, {"Num", "Número"}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);

    auto mostrado = [&] {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r, 0), Qt::DisplayRole).toString();
        return out;
    };
    auto igualQueReleido = [&](const char *paso) {
        auto fresca = tabla("TPadre.DB", "ixNombre");
        fresca->setFilter(t->filter());
        fresca->setFiltered(t->filtered());
        fresca->open();
        EXPECT_EQ(mostrado(), nombres(*fresca)) << paso;
    };
    auto cambiar = [&](const char *desde, const char *hacia, int num) {
        ASSERT_TRUE(t->locate({"Nombre"}, {desde}));
        t->edit();
        t->field("Nombre")->setValue(hacia);
        t->field("Num")->setValue(num);
        t->post();
    };

    agregar(*t, "ANA");   // first
    igualQueReleido("insert first");
    agregar(*t, "ZOE");   // last
    agregar(*t, "CARLOS");   // middle
    igualQueReleido("insert middle");
    cambiar("ANA", "EMILIO", 1);   // down
    igualQueReleido("move down");
    cambiar("ZOE", "AARON", 2);   // to the top
    igualQueReleido("move up");
    cambiar("CARLOS", "CARLA", 3);   // same place, new values
    EXPECT_EQ(model.data(model.index(t->recNo(), 1), Qt::DisplayRole).toString(), "3");
    ASSERT_TRUE(t->locate({"Nombre"}, {"DIEGO"}));
    t->deleteRecord();
    igualQueReleido("delete");
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(removed.count(), 1);

    // A whole re-read (a filter) resets the model, once.
    t->setFilter("Nombre >= 'C'");
    t->setFiltered(true);
    igualQueReleido("filtered");
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_GE(resets.count(), 1);
    // A row written out of the filter leaves the grid.
    const int antes = model.rowCount();
    cambiar("CARLA", "BRUNO", 4);
    EXPECT_EQ(model.rowCount(), antes - 1);
    EXPECT_EQ(removed.count(), 2);
}
