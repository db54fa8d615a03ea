// The dataset rules the windows rely on.
#include "tests/engine/MotorFixture.h"

#include <stdexcept>

using eng::Dataset;
using State = eng::Dataset::State;

// An edit on an empty table has no row to change, so it starts an insertion; a second edit leaves
// that insertion and the value already typed in place.
TEST_F(Motor, EditOnEmptyInsertsAndEditWhileEditingDoesNothing)
{
    auto t = tabla("TPadre.DB");
    t->open();
    ASSERT_TRUE(t->isEmpty());
    t->edit();
    EXPECT_EQ(t->state(), State::Insert);
    t->field("Nombre")->setValue("ANA");
    t->edit();   // still inserting, value kept
    EXPECT_EQ(t->state(), State::Insert);
    EXPECT_EQ(t->field("Nombre")->asString(), "ANA");
    t->post();
    EXPECT_EQ(t->state(), State::Browse);
    EXPECT_EQ(t->recordCount(), 1);
    // Id is never set here, yet the first row written to the empty table reads Id 1, so the post
    // assigns it.
    EXPECT_EQ(t->field("Id")->asInteger(), 1);
    // post and cancel in browse do nothing
    t->post();
    t->cancel();
    EXPECT_EQ(t->state(), State::Browse);
    EXPECT_EQ(t->recordCount(), 1);
}

// A delete while inserting discards the row that was never posted instead of removing a written
// one; ANA is untouched.
TEST_F(Motor, DeleteWhileInsertingCancelsTheInsertion)
{
    auto t = tabla("TPadre.DB");
    t->open();
    agregar(*t, "ANA");
    t->insert();
    t->field("Nombre")->setValue("BETO");
    t->deleteRecord();
    EXPECT_EQ(t->state(), State::Browse);
    EXPECT_EQ(nombres(*t), QStringList({"ANA"}));
}

TEST_F(Motor, ScrollPostsAModifiedEditAndCancelsAnUnmodifiedOne)
{
    // ixNombre orders by Nombre, so first() is ANA and next() is BETO.
    auto t = tabla("TPadre.DB", "ixNombre");
    t->open();
    agregar(*t, "ANA");
    agregar(*t, "BETO");
    t->first();
    t->edit();
    t->field("Num")->setValue(7);
    // Leaving a row with a pending change posts it first, so ANA keeps Num 7, as re-reading it
    // with first() shows.
    t->next();   // posts
    EXPECT_EQ(t->state(), State::Browse);
    t->first();
    EXPECT_EQ(t->field("Num")->asInteger(), 7);

    // No field of the new row was set, so last() drops it instead of writing an empty record; the
    // count stays at the two rows added.
    t->insert();   // unmodified insertion: a scroll drops it
    t->last();
    EXPECT_EQ(t->recordCount(), 2);
}

TEST_F(Motor, ARefusedPostStopsTheScroll)
{
    auto t = tabla("TPadre.DB", "ixNombre");
    t->open();
    agregar(*t, "ANA");
    agregar(*t, "BETO");
    // A beforePost handler that throws Abort refuses the post; here it refuses any row whose Num
    // is 99.
    t->beforePost.add([](Dataset &d) {
        if (d.field("Num")->asInteger() == 99)
            throw eng::Abort();
    });
    t->first();
    t->edit();
    t->field("Num")->setValue(99);
    // next() must post the edit before moving, so the refusal reaches its caller and the move
    // never happens: the row stays in Edit on recNo 0, ANA.
    EXPECT_THROW(t->next(), eng::Abort);
    EXPECT_EQ(t->state(), State::Edit);
    EXPECT_EQ(t->recNo(), 0);
    t->cancel();
    // cancel drops the refused 99 and brings back the value ANA had before the edit, which the
    // test expects to be null.
    EXPECT_EQ(t->field("Num")->isNull(), true);
}

TEST_F(Motor, FieldsConvertCutAndRefuse)
{
    auto t = tabla("TPadre.DB");
    t->open();
    t->insert();
    EXPECT_EQ(t->field("Prov")->asString(), "MENDOZA") << "the table's default fills new records";
    // Sixteen letters go in and the first ten come back, the length the test expects of Nombre.
    t->field("Nombre")->setValue("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(t->field("Nombre")->asString(), "ABCDEFGHIJ");
    t->field("Num")->setValue(12);
    try {
        // 40000 is refused with ErrOutOfRange, and the field keeps 12, the last value it accepted.
        t->field("Num")->setAsString("40000");
        FAIL() << "out of range accepted";
    } catch (const eng::EngineError &e) {
        EXPECT_EQ(e.code(), eng::ErrOutOfRange);
        EXPECT_TRUE(e.message().contains("fuera del rango"));
    }
    EXPECT_EQ(t->field("Num")->asInteger(), 12);
    t->field("Fecha")->setAsString("05/03/2011");
    // The 31st of February is not a date, so this text is refused and 05/03/2011 stays; the text
    // is read day first, as asDate later gives 5 March 2011.
    EXPECT_THROW(t->field("Fecha")->setAsString("31/02/2011"), eng::EngineError);
    EXPECT_EQ(t->field("Fecha")->asString(), "05/03/2011");
    // An empty string stores null, not empty text; Nombre is given a value again before the post.
    t->field("Nombre")->setValue("");
    EXPECT_TRUE(t->field("Nombre")->isNull());
    t->field("Nombre")->setValue("X");
    t->field("Monto")->setValue(1234567.5);
    t->post();
    // refresh reads the row back from the table, so the date and 1234567.5 are checked as stored,
    // not as held in the record being edited.
    t->refresh();
    EXPECT_EQ(t->field("Fecha")->asDate(), QDate(2011, 3, 5));
    EXPECT_DOUBLE_EQ(t->field("Monto")->asFloat(), 1234567.5);
}

TEST_F(Motor, ValidateRefusesAndTheFieldKeepsItsValue)
{
    auto t = tabla("TPadre.DB");
    t->open();
    int changes = 0;
    // onValidate gets the proposed value before it is stored, so throwing there keeps the old
    // value.
    t->field("Nombre")->onValidate.add([](eng::Field &, const QVariant &v) {
        if (v.toString() == "MALO")
            throw eng::Abort();
    });
    t->field("Nombre")->onChange.add([&](eng::Field &) { ++changes; });
    t->insert();
    t->field("Nombre")->setValue("BUENO");
    // MALO is refused by the validate handler, so onChange has run only once, for BUENO, and BUENO
    // is still the field's value.
    EXPECT_THROW(t->field("Nombre")->setValue("MALO"), eng::Abort);
    EXPECT_EQ(t->field("Nombre")->asString(), "BUENO");
    EXPECT_EQ(changes, 1);
}

TEST_F(Motor, SettingAFieldInBrowseIsAnError)
{
    auto t = tabla("TPadre.DB");
    t->open();
    agregar(*t, "ANA");
    // No edit or insert was started, so the dataset is in Browse and setting a field throws
    // EngineError.
    EXPECT_THROW(t->field("Nombre")->setValue("X"), eng::EngineError);
}

TEST_F(Motor, DetailFollowsMasterInIndexOrderAndFillsTheLink)
{
    auto padre = tabla("TPadre.DB", "ixNombre");
    auto hijo = tabla("THijo.DB", "ixPadre");
    // The detail's IdPadre is tied to the master's Id: it shows only rows matching the current
    // master row and fills IdPadre on insert.
    hijo->setMaster(padre.get(), {"Id"}, {"IdPadre"});
    padre->open();
    hijo->open();
    EXPECT_TRUE(hijo->isEmpty());
    agregar(*padre, "ANA");
    agregar(*padre, "BETO");
    padre->first();
    // ZETA is written before ALFA, yet the detail later lists ALFA first, so its order comes from
    // ixPadre, not from arrival.
    for (const char *txt : {"ZETA", "ALFA"}) {
        hijo->insert();
        EXPECT_EQ(hijo->field("IdPadre")->asInteger(), padre->field("Id")->asInteger());
        hijo->field("Texto")->setValue(txt);
        hijo->post();
    }
    // On BETO the detail is empty until OTRO is inserted, which takes BETO's Id.
    padre->next();
    EXPECT_TRUE(hijo->isEmpty());
    hijo->insert();
    hijo->field("Texto")->setValue("OTRO");
    hijo->post();
    // ixNombre puts ANA first, so the detail shows ANA's two rows again.
    padre->first();
    EXPECT_EQ(nombres(*hijo, "Texto"), QStringList({"ALFA", "ZETA"}));
    padre->last();
    EXPECT_EQ(nombres(*hijo, "Texto"), QStringList({"OTRO"}));
}

TEST_F(Motor, IndexOrderFindKeyFilterAndRefresh)
{
    auto t = tabla("TPadre.DB", "ixNombre");
    t->open();
    for (auto [n, k] : std::initializer_list<std::pair<const char *, int>>{{"CARLOS", 3}, {"ANA", 1}, {"BETO", 2}, {"10", 4}, {"9", 5}})
        agregar(*t, n, k);
    // Nombre is compared as text: digits sort before letters and "10" before "9", since '1' sorts
    // before '9'.
    EXPECT_EQ(nombres(*t), QStringList({"10", "9", "ANA", "BETO", "CARLOS"}));
    EXPECT_TRUE(t->findKey({"BETO"}));
    EXPECT_EQ(t->field("Num")->asInteger(), 2);
    EXPECT_FALSE(t->findKey({"NADIE"}));
    EXPECT_EQ(t->field("Nombre")->asString(), "BETO") << "a failed search does not move";

    // Only BETO (2) and CARLOS (3) pass the filter, and recordCount counts only the rows that
    // pass.
    t->setFilter("Num >= 2 and Num <= 3");
    t->setFiltered(true);
    EXPECT_EQ(nombres(*t), QStringList({"BETO", "CARLOS"}));
    EXPECT_EQ(t->recordCount(), 2);
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 5);

    // Ordering by Num replaces ixNombre; ANA has Num 1, the smallest.
    t->setIndexFieldNames("Num");
    EXPECT_EQ(nombres(*t).first(), "ANA");

    // A change made behind the dataset's back shows after refresh.
    eng::Query q(session.get());
    q.setDatabaseName("prueba");
    q.setSql("delete from tpadre where num = :n");
    q.setParamType("n", eng::FieldType::Integer, 1);
    // execSql returns the number of rows it changed; the open dataset keeps its five rows until
    // refresh reads the table again.
    EXPECT_EQ(q.execSql(), 1);
    EXPECT_EQ(t->recordCount(), 5);
    t->refresh();
    EXPECT_EQ(t->recordCount(), 4);
}

TEST_F(Motor, LookupFieldsResolveByKeyAndAreEmptyWithoutMatch)
{
    auto padre = tabla("TPadre.DB");
    auto hijo = tabla("THijo.DB");
    hijo->setFieldsFrom(defHijo());
    // Each child row shows the parent's Nombre: its IdPadre is looked up in the Id field of padre,
    // and the result is at most 10 characters.
    hijo->addLookupField("NombrePadre", eng::FieldType::Text, 10, padre.get(), "Id", "Nombre", "IdPadre");
    padre->open();
    hijo->open();
    agregar(*padre, "ANA");
    hijo->insert();
    hijo->field("IdPadre")->setValue(1);
    EXPECT_EQ(hijo->field("NombrePadre")->asString(), "ANA");
    // No parent has Id 42, so the lookup becomes null instead of keeping ANA.
    hijo->field("IdPadre")->setValue(42);
    EXPECT_TRUE(hijo->field("NombrePadre")->isNull());
    hijo->post();
    // Row 0 is the posted child; a lookup with no match shows as empty text.
    EXPECT_EQ(hijo->displayTextAt(0, hijo->field("NombrePadre")), "");
}

TEST_F(Motor, KeyViolationIs9729AndThePostErrorHandlerCanAbort)
{
    auto t = tabla("TPadre.DB");
    t->open();
    agregar(*t, "ANA");
    t->append();
    t->field("Nombre")->setValue("ANA");
    // A second ANA is refused as a key violation with code 9729.
    EXPECT_EQ(codigoDeError([&] { t->post(); }), 9729);
    EXPECT_EQ(t->state(), State::Insert) << "a failed post leaves the row being edited";
    int seen = 0;
    // The handler sees the error and picks the outcome: here it cancels the insertion and asks for
    // Abort, so post throws Abort instead of the engine error, and the table is back in Browse
    // with one row.
    t->onPostError = [&](Dataset &d, const eng::EngineError &e, eng::PostErrorAction &a) {
        seen = e.code();
        d.cancel();
        a = eng::PostErrorAction::Abort;
    };
    EXPECT_THROW(t->post(), eng::Abort);
    EXPECT_EQ(seen, 9729);
    EXPECT_EQ(t->state(), State::Browse);
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_F(Motor, EachWriteSignalsOneRowChange)
{
    // Views hear of the one row a post or a delete changed, never of a whole re-read.
    auto t = tabla("TPadre.DB", "ixNombre");
    t->open();
    agregar(*t, "BETO");
    agregar(*t, "DIEGO");
    QStringList heard;
    QObject::connect(t.get(), &Dataset::dataReset, [&] { heard << "reset"; });
    QObject::connect(t.get(), &Dataset::rowInserted, [&](int r) { heard << QStringLiteral("inserted %1").arg(r); });
    QObject::connect(t.get(), &Dataset::rowRemoved, [&](int r) { heard << QStringLiteral("removed %1").arg(r); });
    QObject::connect(t.get(), &Dataset::rowMoved, [&](int f, int to) { heard << QStringLiteral("moved %1 %2").arg(f).arg(to); });
    QObject::connect(t.get(), &Dataset::rowChanged, [&](int r) { heard << QStringLiteral("changed %1").arg(r); });
    auto cambiar = [&](const char *desde, const char *hacia) {
        ASSERT_TRUE(t->locate({"Nombre"}, {desde}));
        t->edit();
        t->field("Nombre")->setValue(hacia);
        t->post();
    };
    // CARLOS sorts between BETO and DIEGO, so it is heard as inserted at row 1.
    agregar(*t, "CARLOS");   // between the two
    // With BETO, CARLOS, DIEGO in place, ERNESTO sorts after DIEGO, so the row moves from 0 to 2.
    cambiar("BETO", "ERNESTO");   // moves to the end
    // CARLA still sorts first, so it stays at row 0 and only a change is heard.
    cambiar("CARLOS", "CARLA");   // stays
    ASSERT_TRUE(t->locate({"Nombre"}, {"DIEGO"}));
    // The rows are now CARLOS, DIEGO, ERNESTO; DIEGO at row 1 gives removed 1.
    t->deleteRecord();
    EXPECT_EQ(heard, QStringList({"inserted 1", "moved 0 2", "changed 0", "removed 1"}));
    EXPECT_EQ(nombres(*t), QStringList({"CARLA", "ERNESTO"}));
}

TEST_F(Motor, DisabledControlsHearOnceWhereTheWalkEnded)
{
    // While a walk has the controls disabled (nested scopes counted) views hear nothing, the
    // details still follow; once the last scope ends, or is left by an exception, they hear
    // once that the rows were read again and where the cursor stands.
    auto padre = tabla("TPadre.DB", "ixNombre");
    auto hijo = tabla("THijo.DB", "ixPadre");
    hijo->setMaster(padre.get(), {"Id"}, {"IdPadre"});
    padre->open();
    hijo->open();
    for (const char *nombre : {"ANA", "BETO", "CARLOS"}) {
        agregar(*padre, nombre);
        agregarHijo(*hijo, QStringLiteral("%1-1").arg(nombre));
    }
    padre->first();
    QStringList heard;
    for (Dataset *d : {static_cast<Dataset *>(padre.get()), static_cast<Dataset *>(hijo.get())}) {
        const QString quien = d == padre.get() ? QStringLiteral("padre") : QStringLiteral("hijo");
        QObject::connect(d, &Dataset::dataReset, [&heard, quien] { heard << quien + " reset"; });
        QObject::connect(d, &Dataset::currentChanged, [&heard, quien] { heard << quien + " current"; });
    }
    try {
        // Scopes nest: the inner scope below ends with padre still silenced by this one.
        const eng::ControlsDisabled fuera({padre.get(), hijo.get()});
        {
            const eng::ControlsDisabled dentro({padre.get()});
            padre->next();
        }
        EXPECT_TRUE(heard.isEmpty()) << "the outer scope still holds them";
        // The master reaches CARLOS while silent, and the detail still follows, as its Texto
        // shows.
        padre->next();
        EXPECT_EQ(hijo->field("Texto")->asString(), QStringLiteral("CARLOS-1"));
        // The exception leaves the outer scope, which must still send the held notices.
        throw std::runtime_error("the walk failed");
    } catch (const std::runtime_error &) {
    }
    // Each dataset hears one reset and one current, master first, however many moves were made
    // while silent.
    EXPECT_EQ(heard, QStringList({"padre reset", "padre current", "hijo reset", "hijo current"}));
    EXPECT_FALSE(padre->controlsDisabled());
    heard.clear();
    padre->prior();
    EXPECT_TRUE(heard.contains(QStringLiteral("padre current"))) << "heard again as usual";
}

TEST_F(Motor, ARefusedDetailPostStopsTheMasterAndKeepsEveryDetailInStep)
{
    // One master, two details on it. Whatever the master is asked to do, a detail that
    // refuses its post keeps the master where it was, and both details keep showing the
    // master's current rows.
    auto padre = tabla("TPadre.DB", "ixNombre");
    auto hijo = tabla("THijo.DB", "ixPadre");
    auto otro = tabla("THijo.DB", "ixPadre");
    hijo->setMaster(padre.get(), {"Id"}, {"IdPadre"});
    otro->setMaster(padre.get(), {"Id"}, {"IdPadre"});
    padre->open();
    hijo->open();
    otro->open();
    for (const char *nombre : {"ANA", "BETO", "CARLOS"}) {
        agregar(*padre, nombre);
        agregarHijo(*hijo, QStringLiteral("%1-1").arg(nombre));
        agregarHijo(*hijo, QStringLiteral("%1-2").arg(nombre));
    }
    for (eng::Table *d : {hijo.get(), otro.get()})
        d->beforePost.add([](Dataset &ds) {
            if (ds.field("Texto")->asString().endsWith("MALO"))
                throw eng::Abort();
        });
    const std::vector<std::pair<const char *, std::function<void()>>> movimientos = {
        {"next", [&] { padre->next(); }},
        {"last", [&] { padre->last(); }},
        {"moveTo", [&] { padre->moveTo(2); }},
        {"locate", [&] { padre->locate({"Nombre"}, {"CARLOS"}); }},
        {"insert", [&] { padre->insert(); }},
        {"deleteRecord", [&] { padre->deleteRecord(); }},
        {"refresh", [&] { padre->refresh(); }},
        {"setFiltered", [&] { padre->setFilter("Nombre <> 'ANA'"); padre->setFiltered(true); }},
    };
    auto textos = [&](eng::Table &d) {
        QStringList out;
        for (int r = 0; r < d.recordCount(); ++r)
            out << d.displayTextAt(r, d.field("Texto"));
        return out;
    };
    for (const auto &[nombre, mover] : movimientos) {
        // Each master action is tried twice, once with each detail refusing, so the result does
        // not depend on which detail is asked to post first.
        for (eng::Table *refusing : {hijo.get(), otro.get()}) {
            padre->first();
            // The other detail has a pending good change, the refusing one a bad change.
            eng::Table *fine = refusing == hijo.get() ? otro.get() : hijo.get();
            fine->first();
            fine->edit();
            // The good change writes back the text the row already has, so the stored rows read
            // ANA-1, ANA-2 whether it is posted or not.
            fine->field("Texto")->setValue("ANA-1");
            refusing->last();
            refusing->edit();
            refusing->field("Texto")->setValue("ANA-MALO");
            // Each action has to post the pending detail changes before acting, and the refusal
            // aborts it before the master moves, inserts, deletes, re-reads or filters.
            EXPECT_THROW(mover(), eng::Abort) << nombre;
            EXPECT_EQ(padre->field("Nombre")->asString(), "ANA") << nombre;
            EXPECT_EQ(padre->state(), Dataset::State::Browse) << nombre;
            EXPECT_EQ(padre->recordCount(), 3) << nombre;
            EXPECT_EQ(refusing->state(), Dataset::State::Edit) << nombre;
            refusing->cancel();
            for (eng::Table *d : {hijo.get(), otro.get()}) {
                // Reading the table again shows what was stored: ANA-MALO never was.
                d->refresh();
                EXPECT_EQ(textos(*d), QStringList({"ANA-1", "ANA-2"})) << nombre;
            }
        }
    }
    // Without a refusal the master moves and both details follow it.
    padre->setFiltered(false);
    padre->first();
    padre->next();
    EXPECT_EQ(textos(*hijo), QStringList({"BETO-1", "BETO-2"}));
    EXPECT_EQ(textos(*otro), QStringList({"BETO-1", "BETO-2"}));
    padre->insert();   // a row not yet written has no details
    EXPECT_TRUE(hijo->isEmpty());
    EXPECT_TRUE(otro->isEmpty());
    // Cancelling the master's insertion brings back BETO, and the details show its rows again.
    padre->cancel();
    EXPECT_EQ(textos(*otro), QStringList({"BETO-1", "BETO-2"}));
}

TEST_F(Motor, LookupValuesFollowTheirTable)
{
    auto padre = tabla("TPadre.DB");
    auto hijo = tabla("THijo.DB");
    hijo->setFieldsFrom(defHijo());
    eng::Field *nombre = hijo->addLookupField("NombrePadre", eng::FieldType::Text, 10, padre.get(), "Id", "Nombre", "IdPadre");
    padre->open();
    hijo->open();
    agregar(*padre, "ANA");
    hijo->append();
    hijo->field("IdPadre")->setValue(1);
    hijo->post();
    EXPECT_EQ(hijo->displayTextAt(0, nombre), "ANA");
    // Changed through the lookup table itself, inside a transaction and after it.
    {
        // The transaction ends with this scope without a commit, so the rename to ANABEL is
        // undone.
        eng::Transaction tx(*session);
        padre->edit();
        padre->field("Nombre")->setValue("ANABEL");
        padre->post();
        EXPECT_EQ(hijo->displayTextAt(0, nombre), "ANABEL");
    }
    EXPECT_EQ(hijo->displayTextAt(0, nombre), "ANA") << "rolled back";
    // Changed by an SQL statement, and through another dataset on the same file.
    eng::Query q(session.get());
    q.setDatabaseName("prueba");
    // The statement bypasses both datasets, yet the lookup field reads the new name without a
    // refresh.
    q.setSql("update tpadre set nombre = 'ANITA'");
    q.execSql();
    EXPECT_EQ(nombre->value().toString(), "ANITA");
    auto otra = tabla("TPadre.DB");
    otra->open();
    otra->edit();
    otra->field("Nombre")->setValue("ANUSKA");
    otra->post();
    EXPECT_EQ(hijo->displayTextAt(0, nombre), "ANUSKA");
}

TEST_F(Motor, AWrittenRowTakesItsPlaceInTheOrder)
{
    // Every post must leave the rows exactly where a full re-read puts them, nulls first,
    // ties by arrival, with the cursor on the written row.
    auto t = tabla("TPadre.DB");
    // Rows are ordered by Num, then by Monto.
    t->setIndexFieldNames("Num;Monto");
    t->open();
    const QList<std::pair<QVariant, QVariant>> rows = {
        {5, 1.0}, {QVariant(), 2.0}, {5, QVariant()}, {1, 9.0}, {5, 1.0}, {QVariant(), QVariant()}, {3, 0.5}, {5, 0.0}};
    int n = 0;
    // Compares the live order with a newly opened dataset's full read, and checks that the cursor
    // stays on the row just written.
    auto check = [&](const QString &written) {
        QStringList seen;
        for (int r = 0; r < t->recordCount(); ++r)
            seen << t->displayTextAt(r, t->field("Nombre"));
        EXPECT_EQ(t->field("Nombre")->asString(), written);
        auto fresh = tabla("TPadre.DB");
        fresh->setIndexFieldNames("Num;Monto");
        fresh->open();
        EXPECT_EQ(seen, nombres(*fresh)) << "after writing " << written.toStdString();
    };
    for (const auto &[num, monto] : rows) {
        const QString name = QStringLiteral("F%1").arg(n++);
        t->append();
        t->field("Nombre")->setValue(name);
        t->field("Num")->setValue(num);
        t->field("Monto")->setValue(monto);
        t->post();
        check(name);
    }
    // Changing the ordering value moves the row.
    ASSERT_TRUE(t->locate({"Nombre"}, {"F3"}));
    t->edit();
    t->field("Num")->setValue(9);
    t->post();
    check("F3");
    EXPECT_EQ(t->recNo(), t->recordCount() - 1);
    // A row the filter does not hold leaves the list.
    t->setFilter("Num < 9");
    t->setFiltered(true);
    // The test counts five rows held: F0, F2, F4, F6 and F7; F1 and F5 with null Num and F3 at 9
    // are out, and first() lands on F6, with Num 3.
    t->first();
    t->edit();
    t->field("Num")->setValue(20);
    // Num 20 fails the filter, so F6 leaves the list when posted.
    t->post();
    EXPECT_EQ(t->recordCount(), 4);   // five rows held, one moved out
}
