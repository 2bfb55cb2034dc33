#include "foundation/controls/KeltroPanel.h"
#include "pos/orders/TablesPlan.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/pos/PlanFrame.h"
#include "tests/support/TestSupport.h"
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

namespace {

const QColor Free(154, 255, 154), Busy(255, 154, 154);

class TablesPlanTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        Exec(QStringLiteral("delete from SOrder"));
        Exec(QStringLiteral("delete from RTable"));
        plan = std::make_unique<TfrmTablesPlan>(frame.Panel);
        plan->resize(1000, 640);
        plan->show();
    }
    void TearDown() override
    {
        plan.reset();
        DMTestBase::TearDown();
    }
    int Table(const char *Code, QVariant Left = {}, QVariant Top = {})
    {
        return Value(QStringLiteral("insert into RTable (code, posleft, postop) values (?, ?, ?) returning tableid"),
                     {QString::fromLatin1(Code), Left, Top})
            .toInt();
    }
    void Order(int TableId, int Status)
    {
        Exec(QStringLiteral("insert into SOrder (orderno, ordertype, tableid, status, workerid, sdate, persons, "
                            "partscount) values (1, 1, ?, ?, 1, current_timestamp, 1, 1)"),
             {TableId, Status});
    }
    void Build(quint8 Mode)
    {
        plan->PlanMode = Mode;
        plan->BuildTablesPlan();
    }
    TKeltroPanel *Tile(const char *Code)
    {
        for (TKeltroPanel *tile : plan->TablePanels())
            if (tile->Caption() == QLatin1String(Code)) return tile;
        ADD_FAILURE() << "no tile " << Code;
        return nullptr;
    }
    // Drops what Data carries on the background panel at At, as the drag and drop machinery delivers it.
    bool Drop(QMimeData &Data, QPoint At)
    {
        QDragEnterEvent enter(At, Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(plan->pnlPlan, &enter);
        QDropEvent drop(QPointF(At), Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(plan->pnlPlan, &drop);
        return drop.isAccepted();
    }
    // What a drag of the tile carries: its place in the page's list.
    static void TileData(QMimeData &Data, int Index)
    {
        Data.setData(QStringLiteral("application/x-keltro-table-tile"), QByteArray::number(Index));
    }
    QPoint Stored(int TableId)
    {
        return {Value(QStringLiteral("select posleft from RTable where tableid = ?"), {TableId}).toInt(),
                Value(QStringLiteral("select postop from RTable where tableid = ?"), {TableId}).toInt()};
    }

    PlanFrame frame;
    std::unique_ptr<TfrmTablesPlan> plan;
};

} // namespace

// Tiles stand at their stored places, or in the free cells of a grid from (10, 200) when either coordinate
// is missing; a dropped tile snaps down to the grid of 10 and its place is stored for every table of its
// code.
TEST_P(TablesPlanTest, ArrangeByDropping)
{
    const int placed = Table("1", 300, 40);
    const int noTop = Table("2", 120);
    const int noLeft = Table("3", QVariant(), 60);
    const int twinA = Table("7"), twinB = Table("7");
    Build(0);
    EXPECT_EQ(frame.Header, "Tables Plan: drag-n-drop tables into desired position");
    ASSERT_EQ(plan->TablePanels().size(), 5);
    EXPECT_EQ(Tile("1")->pos(), QPoint(300, 40));
    EXPECT_EQ(Tile("1")->size(), QSize(75, 75));
    EXPECT_EQ(Tile("1")->Color(), QColor(Qt::white));
    EXPECT_EQ(Tile("2")->pos(), QPoint(10, 200));
    EXPECT_EQ(Tile("3")->pos(), QPoint(95, 200));
    EXPECT_EQ(plan->TablePanels()[3]->pos(), QPoint(180, 200));
    EXPECT_EQ(plan->TablePanels()[4]->pos(), QPoint(265, 200));
    EXPECT_EQ(plan->pnlPlan->Role(), "tablesplan");

    const struct
    {
        const char *Name;
        int Index;
        QPoint At, Corner;
        int Table;
    } drops[] = {
        {"snapped down", 1, {37, 125}, {30, 120}, noTop},
        {"near the corner", 2, {9, 9}, {0, 0}, noLeft},
        {"on the grid", 0, {250, 310}, {250, 310}, placed},
    };
    for (const auto &d : drops) {
        SCOPED_TRACE(d.Name);
        QMimeData data;
        TileData(data, d.Index);
        EXPECT_TRUE(Drop(data, d.At));
        EXPECT_EQ(plan->TablePanels()[d.Index]->pos(), d.Corner);
        EXPECT_EQ(Stored(d.Table), d.Corner);
    }
    // Either twin dropped moves both.
    QMimeData twin;
    TileData(twin, 4);
    EXPECT_TRUE(Drop(twin, {401, 77}));
    EXPECT_EQ(Stored(twinA), QPoint(400, 70));
    EXPECT_EQ(Stored(twinB), QPoint(400, 70));
    EXPECT_EQ(plan->TablePanels()[3]->pos(), QPoint(400, 70));

    // Anything but a tile is refused, and nothing is dropped in choose mode.
    QMimeData text;
    text.setText(QStringLiteral("3"));
    EXPECT_FALSE(Drop(text, {500, 500}));
    QMimeData stale;
    TileData(stale, 5);
    EXPECT_FALSE(Drop(stale, {500, 500}));
    SaveRendering(QStringLiteral("tables-plan-arrange"), plan.get());
    Build(1);
    QMimeData late;
    TileData(late, 0);
    EXPECT_FALSE(Drop(late, {500, 500}));
    EXPECT_EQ(Stored(placed), QPoint(250, 310));
    EXPECT_EQ(prompt.ErrorTexts(), QStringList());
}

// A real drag starts from a tile only in arrange mode; a click chooses only in choose mode.
// Tables without a place fill the grid row by row, around the cells that placed tables cover, so that no
// tile hides another.
TEST_P(TablesPlanTest, TablesWithoutAPlaceTakeTheFreeCellsOfAGrid)
{
    Table("A", 100, 210);
    for (const char *code : {"B", "C", "D"})
        Table(code);
    Build(0);
    EXPECT_EQ(Tile("A")->pos(), QPoint(100, 210));
    EXPECT_EQ(Tile("B")->pos(), QPoint(10, 200));
    EXPECT_EQ(Tile("C")->pos(), QPoint(180, 200)) << "the cell under A is taken";
    EXPECT_EQ(Tile("D")->pos(), QPoint(265, 200));
    const QList<TKeltroPanel *> tiles = plan->TablePanels();
    for (qsizetype i = 0; i < tiles.size(); ++i)
        for (qsizetype j = i + 1; j < tiles.size(); ++j)
            EXPECT_FALSE(tiles[i]->geometry().intersects(tiles[j]->geometry())) << i << " " << j;
    SaveRendering(QStringLiteral("pos-tables-plan-grid"), plan.get());
}

TEST_P(TablesPlanTest, ClickChoosesInChooseMode)
{
    Table("A1", 20, 20);
    QStringList chosen;
    plan->OnTableChosen = [&](const QString &Code) { chosen << Code; };
    Build(0);
    QTest::mouseClick(Tile("A1"), Qt::LeftButton);
    EXPECT_TRUE(chosen.isEmpty());
    Build(1);
    EXPECT_EQ(frame.Header, "Tables Plan: click on a table to choose it");
    QTest::mouseClick(Tile("A1"), Qt::LeftButton);
    EXPECT_EQ(chosen, QStringList{"A1"});
    EXPECT_EQ(plan->ChosenTableCode, "A1");
}

// Choose mode colours each tile by its own table: busy with one open order or more, free when all its
// orders are closed; tiles built earlier keep following their own tables.
TEST_P(TablesPlanTest, ChooseColoursByTable)
{
    const int two = Table("1", 10, 10), one = Table("2", 100, 10), closed = Table("3", 190, 10);
    const int none = Table("4", 280, 10);
    Table("5", 370, 10);
    Order(two, 0);
    Order(two, 0);
    Order(one, 0);
    Order(closed, 1);
    Order(closed, 2);
    Build(1);
    const QList<TKeltroPanel *> tiles = plan->TablePanels();
    ASSERT_EQ(tiles.size(), 5);
    EXPECT_EQ(Tile("1")->Color(), Busy);
    EXPECT_EQ(Tile("2")->Color(), Busy);
    EXPECT_EQ(Tile("3")->Color(), Free);
    EXPECT_EQ(Tile("4")->Color(), Free);
    EXPECT_EQ(Tile("5")->Color(), Free);
    SaveRendering(QStringLiteral("tables-plan-choose"), plan.get());

    // A table is added and another removed; the tiles are kept, each showing its own table.
    Exec(QStringLiteral("delete from SOrder where tableid = ?"), {two});
    Exec(QStringLiteral("delete from RTable where tableid = ?"), {two});
    const int added = Table("0", 460, 10);
    Order(added, 0);
    Order(none, 0);
    Exec(QStringLiteral("update SOrder set status = 1 where tableid = ?"), {one});
    Build(1);
    EXPECT_EQ(plan->TablePanels(), tiles) << "choose mode reuses the tiles";
    EXPECT_EQ(Tile("1")->Color(), QColor(Qt::white)) << "its table is gone";
    EXPECT_EQ(Tile("2")->Color(), Free);
    EXPECT_EQ(Tile("3")->Color(), Free);
    EXPECT_EQ(Tile("4")->Color(), Busy);
    EXPECT_EQ(Tile("5")->Color(), Free);
    Build(0);
    EXPECT_EQ(plan->TablePanels().size(), 5) << "arrange mode builds the tiles again";
    EXPECT_EQ(Tile("0")->Color(), QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(Db, TablesPlanTest, ::testing::Values(Where::Embedded), WhereName);
