#include "logic/WorkStation.h"
#include "data/LoginValues.h"
#include "data/services/MainFrame.h"
#include "data/services/Services.h"
#include "foundation/system/FileHelpers.h"
#include "logic/FormHelpers.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/dbsupport/FakeStatusBar.h"

namespace {

class WorkStationTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        WorkerLogin = QStringLiteral("anna");
        Exec(QStringLiteral("delete from workstation"));
    }
    // The workstation a case registered is not the next test's.
    void TearDown() override
    {
        WorkStationCode.clear();
        DMTestBase::TearDown();
    }
    int Rows() { return Value(QStringLiteral("select count(*) from workstation")).toInt(); }

    FakeStatusBar status;
};

} // namespace

// The first login of a computer adds its row with the name alone; later logins find it. A row whose name
// differs in letter case belongs to another computer, and so does another store's workstation of the same
// name, copied by the store synchronisation.
TEST_P(WorkStationTest, ComputerIsRegisteredOnceByItsExactName)
{
    const QString name = GetLocalComputerName();
    ASSERT_FALSE(name.isEmpty());
    Exec(QStringLiteral("insert into workstation (name) values (?)"),
         {name.toUpper() == name ? name.toLower() : name.toUpper()});
    const int store = Value(QStringLiteral("insert into workstation (name) values (?) returning workstationid"),
                            {name})
                          .toInt();
    Exec(QStringLiteral("insert into dbinfo (param, val) values ('storeworkstation', ?)"),
         {QString::number(store)});
    RegisterWorkstation();
    EXPECT_EQ(Rows(), 3);
    EXPECT_NE(CurrentWorkStationID, store) << "another store's";
    const int id = CurrentWorkStationID;
    EXPECT_EQ(Value(QStringLiteral("select name from workstation where workstationid = ?"), {id}), name);
    EXPECT_TRUE(Value(QStringLiteral("select code from workstation where workstationid = ?"), {id}).isNull());
    EXPECT_TRUE(
        Value(QStringLiteral("select saleslocid from workstation where workstationid = ?"), {id}).isNull());
    EXPECT_EQ(WorkStationName, name);
    EXPECT_EQ(WorkStationCode, "");
    EXPECT_EQ(CurrentSalesLocID, 0);
    EXPECT_EQ(CurrentStockLocID, 1);
    EXPECT_EQ(status.Text, "anna");

    RegisterWorkstation();
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(CurrentWorkStationID, id);
}

// The workstation's code and sales location, and the stock location that one takes stock from, are loaded and
// shown; a sales location that no longer exists leaves no stock location.
TEST_P(WorkStationTest, LocationsComeFromTheSalesLocation)
{
    Exec(QStringLiteral("insert into stockloc (stocklocid, name) values (77, 'Cellar')"));
    Exec(QStringLiteral("insert into salesloc (saleslocid, name, stocklocid) values (55, 'Bar', 77)"));
    const struct
    {
        int salesLoc;
        int stockLoc;
        const char *status;
    } cases[] = {{55, 77, "anna, sales: Bar, stock: Cellar"}, {56, 0, "anna"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.salesLoc);
        Exec(QStringLiteral("delete from workstation"));
        Exec(QStringLiteral("insert into workstation (name, code, saleslocid) values (?, 'W1', ?)"),
             {GetLocalComputerName(), c.salesLoc});
        RegisterWorkstation();
        EXPECT_EQ(WorkStationCode, "W1");
        EXPECT_EQ(CurrentSalesLocID, c.salesLoc);
        EXPECT_EQ(CurrentStockLocID, c.stockLoc);
        EXPECT_EQ(status.Text, c.status);
    }
}

KELTRO_DB_TESTS(WorkStationTest);
