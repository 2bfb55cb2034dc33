/*
 * Checks the physical inventory report in its two forms, the HTML table and the printed count
 * sheets, against golden files. Both are fed by the same small dataset, which is built from
 * constants in SQL, so no stock has to be set up. The rows belong to the test and are only lent to
 * the report.
 */
#include "reports/inventory/PhysInvReports.h"
#include "data/Dataset.h"
#include "data/SettingsGlobals.h"
#include "reports/engine/LayoutExport.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include "tests/reports/GoldenFile.h"
#include <QDir>
#include <QFile>
#include <memory>

namespace {

class PhysInvReportsTest : public DocumentTestBase
{
protected:
    // The page's rows as its grid has them: a counted drink, one not counted and one whose name needs
    // escaping.
    std::unique_ptr<Dataset> PageRows(bool Empty)
    {
        // rdb$database is Firebird's table of exactly one row, so each select yields one row of
        // constants. In the union the first row's casts and aliases give the columns their types
        // and names; the later rows supply values only.
        const auto row = [](const char *values) {
            return QStringLiteral("select %1 from rdb$database").arg(QLatin1String(values));
        };
        auto rows = std::make_unique<Dataset>(dm->co);
        const QString all =
            row("cast('A1' as varchar(20)) as code, cast('4006' as varchar(20)) as barcode, "
                "cast('Cola' as varchar(50)) as name, cast(6 as double precision) as physqty, "
                "cast(4.5 as double precision) as onhqty, cast(1.5 as double precision) as physdiff, "
                "cast('bottle' as varchar(20)) as unitname, cast(2.5 as decimal(18,4)) as avgonhcost") +
            QStringLiteral(" union all ") + row("'B2', '', 'Water', null, 2, null, 'bottle', 0.75") +
            QStringLiteral(" union all ") + row("'C3', null, 'Salt <fine> & dry', 1, 0, 1, 'kg', null");
        // The condition that is never true keeps all columns but returns no row, which is how the
        // empty case is made.
        rows->SetSQL(Empty ? QStringLiteral("select * from (%1) where 1 = 0").arg(all) : all);
        rows->Open();
        return rows;
    }
};

} // namespace

TEST_P(PhysInvReportsTest, VisibleColumnsAsHtml)
{
    auto report = NewReport<TPhysInv>();
    auto rows = PageRows(false);
    // The report holds a plain pointer, so rows must live until GetHTML has run.
    report->Rows = rows.get();
    // One flag for each of the eight columns; the second and seventh are switched off.
    report->Shown = {true, false, true, true, true, true, false, true};
    ExpectGoldenHtml(report->GetHTML(), QStringLiteral("PhysInv.htm"), "*PhysInvReports*");
    auto empty = NewReport<TPhysInv>();
    auto none = PageRows(true);
    empty->Rows = none.get();
    EXPECT_TRUE(empty->GetHTML().contains(QStringLiteral("<p>No data</p>")));
    EXPECT_FALSE(empty->GetHTML().contains(QStringLiteral("<table>")));
}

TEST_P(PhysInvReportsTest, CountSheets)
{
    PropertyName = QStringLiteral("Hotel Alpina");
    auto rows = PageRows(false);
    // A fixed print time keeps the golden text the same on every run.
    const QDateTime printed(QDate(2024, 3, 4), QTime(9, 0));
    const TRenderedLayout sheet =
        RenderPhysInvSheet(3, *rows, QStringLiteral("Physical Inventory: Drinks"), printed);
    ExpectGoldenText(sheet.GoldenText(), QStringLiteral("frxPhysInvCost.txt"), "*PhysInvReports*");
    const QString folder = TestBinDir() + QStringLiteral("/renderings");
    ASSERT_TRUE(QDir().mkpath(folder));
    // All four sheet choices, 0 to 3, are drawn and saved as pictures; only choice 3 is also
    // compared as text above.
    for (int choice = 0; choice < 4; ++choice)
        EXPECT_TRUE(
            LayoutPageImage(RenderPhysInvSheet(choice, *rows, QStringLiteral("Physical Inventory"), printed),
                            1, 100)
                .save(folder + QStringLiteral("/layout-physinv-%1.png").arg(choice)));
}

INSTANTIATE_TEST_SUITE_P(Db, PhysInvReportsTest, ::testing::Values(Where::Embedded), WhereName);
