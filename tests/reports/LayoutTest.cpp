/*
 * Takes report layouts from their stored or hand-built form through rendering to golden files,
 * pictures, exports, the preview window and report mail, and checks what comes out. The LayoutTest
 * fixture loads fixed rows and sets the global settings before a test, then puts globals back
 * afterwards, so a test that needs another setting changes it before it prepares or renders a
 * layout. Render joins a layout to its master and detail queries and returns the drawn objects,
 * and most checks then pick texts out of that result by object name. The tests of number patterns
 * and of malformed layout files need no rows and run without the fixture.
 */
#include "reports/engine/Layout.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "reports/engine/LayoutExport.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/LayoutPreview.h"
#include "reports/engine/LayoutRender.h"
#include "reports/engine/Report.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/support/TestSupport.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImageReader>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// DATE is a reserved word in SQL, so the column is quoted; the alias is the name layouts ask for
// as [Date]. The order matters: the tests that look at the first row count on 2024-03-01 with 12
// orders and a subtotal of 340.50.
const QString SalesSql =
    QStringLiteral("select \"DATE\" as \"Date\", Orders, Subtotal, Total from RepSales order by 1");
const QString ClientsSql = QStringLiteral("select clientid, Name from RepClient order by clientid");
// The parameter :clientid takes its value from the current row of the master query, so ClientsSql
// has to keep a column of that name.
const QString ClientItemsSql = QStringLiteral("select ItemName, \"DATE\" as \"Date\", Qty, Subtotal from "
                                              "RepClientItem where clientid = :clientid order by ItemName");
// Ordered by name because the expected lists of quantities and costs are compared position by
// position.
const QString StockSql =
    QStringLiteral("select ItemName, invqty, avgcost, invcost from RepStock order by ItemName");

// Designed reports filled from the rows of tests/fixtures/data/layouts.sql, with the property's settings of a
// small hotel and a fixed print date.
class LayoutTest : public DbTest
{
protected:
    // Globals are reset first and given their test values afterwards; the other way round the
    // reset would undo them. SetCurrencyPrecision follows the assignment of MoneyFormat because it
    // takes the new pattern as its argument, and a test that changes MoneyFormat has to call it
    // again.
    void SetUp() override
    {
        DbTest::SetUp();
        RunFixture(QStringLiteral("layouts.sql"));
        // Kept before the next line overwrites it, so that TearDown can put the old folder back.
        m_savedAppFolder = AppFolder;
        AppFolder = ProgramDir() + QLatin1Char('/');
        ResetSettingsGlobals();
        PropertyName = QStringLiteral("Harbour View Hotel");
        MoneyFormat = QStringLiteral("0.00");
        SetCurrencyPrecision(MoneyFormat);
        CurrencySign = QStringLiteral("$");
        CurrencyAlign = 1;
        ShowChart = true;
        Prefs = std::make_unique<TPrefs>();
        SetPeriodText(QStringLiteral("From 2024-03-01 to 2024-03-04"));
    }
    // These globals outlive the fixture object, so what SetUp gave them is taken back here;
    // otherwise the next test in the same process would start with this hotel's settings, period
    // and folder.
    void TearDown() override
    {
        Prefs.reset();
        ResetSettingsGlobals();
        SetPeriodText(QString());
        AppFolder = m_savedAppFolder;
    }

    // Makes a dataset that the fixture owns; callers get a plain pointer and must not delete it. A
    // master is opened at once. A detail stays closed here, because its parameter has no value
    // until the master stands on a row.
    Dataset *Query(const QString &Sql, Dataset *Master = nullptr)
    {
        auto data = std::make_unique<Dataset>(co);
        data->SetSQL(Sql);
        data->SetMasterSource(Master);
        if (!Master) data->Open();
        m_datasets.push_back(std::move(data));
        return m_datasets.back().get();
    }

    // Binds the queries under the dataset names that the bands of the layouts carry, frDBDataSet
    // for the master and Details for the detail; an empty DetailSql binds no detail. Callers pass
    // temporary layouts and read Object->Name from the result later, so the result must not depend
    // on the caller's layout staying alive.
    TRenderedLayout Render(const TLayout &Layout, const QString &MasterSql,
                           const QString &DetailSql = QString())
    {
        TLayoutRenderer renderer(Layout);
        Dataset *master = Query(MasterSql);
        renderer.SetDataset(QStringLiteral("frDBDataSet"), master);
        if (!DetailSql.isEmpty()) renderer.SetDataset(QStringLiteral("Details"), Query(DetailSql, master));
        // The print date is drawn in the report, so the current time would make each run differ
        // from the golden file. The export test expects exactly this day and 08:15.
        renderer.PrintDate = QDateTime(QDate(2024, 3, 5), QTime(8, 15));
        return renderer.Render();
    }

    // The values are placed by position, so they depend on the order of the members in
    // TCatalogueChoices.
    static TCatalogueChoices Choices(const QString &Caption)
    {
        return {Caption, QStringLiteral("All sales locations"), QStringLiteral("Main store"),
                QStringLiteral("Day")};
    }

    // Compares with the checked-in expected file; KELTRO_UPDATE_GOLDEN=1 writes the file instead. The first
    // page goes to the build's renderings folder as a picture.
    static void ExpectGolden(const TRenderedLayout &Report, const QString &Name)
    {
        const QString path = FixturePath(QStringLiteral("reports/") + Name + QStringLiteral(".txt"));
        // In update mode the comparison below still runs, against the file just written. The inner
        // block matters: leaving it destroys the QFile, which flushes and closes it before the
        // text is read back.
        if (qEnvironmentVariableIntValue("KELTRO_UPDATE_GOLDEN") == 1) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(Report.GoldenText().toUtf8());
        }
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run after a missing file.
        ASSERT_TRUE(QFile::exists(path))
            << path.toStdString()
            << " is missing; create it with: KELTRO_UPDATE_GOLDEN=1 build/tests/test_reports "
            << "--gtest_filter='*LayoutTest*Golden*'";
        // Line ends are brought to a bare line feed, so a checkout that turned them into CR LF
        // still compares equal.
        EXPECT_EQ(Report.GoldenText(),
                  QString::fromUtf8(ReadTestFile(path)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        SaveRendering(Name, LayoutPageImage(Report, 1, 100));
    }

    // The picture is for looking at and is compared with nothing; the test fails only if the
    // folder or the file cannot be written.
    static void SaveRendering(const QString &Name, const QImage &Image)
    {
        const QString folder = TestBinDir() + QStringLiteral("/renderings");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(Image.save(folder + QStringLiteral("/layout-") + Name + QStringLiteral(".png")));
    }

    // A layout of one master band over frDBDataSet with a text object of each text and pattern, named m0, m1...
    static TLayout MasterTexts(const QList<std::pair<QString, QString>> &TextsAndFormats)
    {
        TLayout layout;
        layout.Name = QStringLiteral("frxTexts");
        TLayoutBand band;
        band.Name = QStringLiteral("MasterData1");
        band.Height = 6;
        // Has to be the name under which Render binds the master query, or the band would have no
        // rows.
        band.DatasetName = QStringLiteral("frDBDataSet");
        for (const auto &[text, format] : TextsAndFormats) {
            TLayoutObject object;
            // The number is the count before the append, so the first object is m0 and the second
            // m1. No position is set, as the tests using this layout look at values and not at
            // places.
            object.Name = QStringLiteral("m%1").arg(band.Objects.size());
            object.Text = text;
            object.Format = format;
            object.W = 30;
            object.H = 6;
            band.Objects.append(object);
        }
        layout.Bands.append(band);
        return layout;
    }

    // One entry for each time the object was drawn, in drawing order: an object in the master band
    // gives one per row, a grand total one in all. An object that was drawn empty gives an empty
    // string, while one that was not drawn gives no entry, so comparing whole lists also catches
    // objects drawn too often.
    static QStringList Texts(const TRenderedLayout &Report, const QString &ObjectName)
    {
        QStringList texts;
        for (const TDrawnObject &o : Report.Objects)
            if (o.Object->Name == ObjectName) texts.append(o.Text);
        return texts;
    }

private:
    // Holds the datasets until the test object is destroyed. Growing the vector moves the
    // unique_ptrs but not the datasets, so pointers that Query returned earlier stay valid.
    std::vector<std::unique_ptr<Dataset>> m_datasets;
    QString m_savedAppFolder;
};

TEST_P(LayoutTest, GoldenGeneralReportByDayWithChart)
{
    // Set before the layout is prepared, so that the logo is there to go into its picture object.
    LogoPath = FixturePath(QStringLiteral("pictures/checker-30x15-icon-65.png"));
    const TRenderedLayout report =
        Render(PrepareCatalogueLayout(0, Choices(QStringLiteral("Sales by Day"))), SalesSql);
    ExpectGolden(report, QStringLiteral("frReport"));
    EXPECT_EQ(Texts(report, QStringLiteral("mmoGrandTotal")), QStringList{QStringLiteral("$1650.33")});
}

TEST_P(LayoutTest, GoldenCollectedTaxWithOnlyTheSecondTax)
{
    // Switched on before the layout is prepared, as the settings decide which tax lines remain.
    // Only the second tax is turned on here, although both have names.
    CalcTax2 = true;
    TaxName = QStringLiteral("VAT");
    TaxName2 = QStringLiteral("City tax");
    const TRenderedLayout report =
        Render(PrepareCatalogueLayout(11, Choices(QStringLiteral("Collected sales tax"))),
               QStringLiteral("select * from RepTaxes"));
    ExpectGolden(report, QStringLiteral("frTaxTips"));
    // One line, the second tax's, directly under the captions; the band closes up over the other five.
    QRectF caption, line;
    // The check inside the loop runs for each tax name that was drawn, so a line of another tax
    // fails the test by its name. If neither the caption nor a line were drawn, both boxes would
    // stay empty with a top of 0, and the comparison of 0 with 0 + 7 below would still fail.
    for (const TDrawnObject &o : report.Objects) {
        if (o.Object->Name == QLatin1String("lblTaxName")) caption = o.Box;
        if (o.Object->Name.startsWith(QLatin1String("mmoTaxName"))) {
            EXPECT_EQ(o.Object->Name, QStringLiteral("mmoTaxName2"));
            line = o.Box;
        }
    }
    EXPECT_DOUBLE_EQ(line.top(), caption.top() + 7);
    EXPECT_EQ(Texts(report, QStringLiteral("mmoTax2")), QStringList{QStringLiteral("$4.20")});
    EXPECT_EQ(Texts(report, QStringLiteral("mmoGrandTotal")), QStringList{QStringLiteral("24.70")});
}

TEST_P(LayoutTest, GoldenItemsByClientWithDetailsAndSumsOverTwoPages)
{
    // The rows of ClientItemsSql are fetched anew for each client, which is what the three sums
    // further down prove: 405.00, 287.50 and 0.00 rather than one running total.
    const TRenderedLayout report = Render(
        PrepareCatalogueLayout(32, Choices(QStringLiteral("Items by client"))), ClientsSql, ClientItemsSql);
    ExpectGolden(report, QStringLiteral("frxItemsByClient"));
    EXPECT_EQ(report.PageCount, 2);
    // Per client: the sums of its own items; the client without items gets zeros.
    EXPECT_EQ(Texts(report, QStringLiteral("mmoFooterSumSubtotal")),
              (QStringList{QStringLiteral("405.00"), QStringLiteral("287.50"), QStringLiteral("0.00")}));
    // Values that look like markup are drawn as they stand.
    EXPECT_TRUE(
        Texts(report, QStringLiteral("mmoClientName")).contains(QStringLiteral("Bob <b>Smith</b> & Co")));
    // ExpectGolden saves only the first page, so the second one is saved here under a name of its
    // own.
    SaveRendering(QStringLiteral("frxItemsByClient-2"), LayoutPageImage(report, 2, 100));
}

TEST_P(LayoutTest, GoldenStockOnHandWithQuantityAndMoneyFormats)
{
    // Quantities and money have separate patterns, and giving them different decimals shows if one
    // is used for the other: 12 has none, 0.812 has three. Both are set before the layout is
    // prepared, and the currency precision is renewed with the new MoneyFormat.
    Prefs->InvQtyFormat = QStringLiteral("0");
    MoneyFormat = QStringLiteral("0.000");
    SetCurrencyPrecision(MoneyFormat);
    const TRenderedLayout report =
        Render(PrepareCatalogueLayout(25, Choices(QStringLiteral("Inventory on hand"))), StockSql);
    ExpectGolden(report, QStringLiteral("frxInvOnHand"));
    EXPECT_EQ(Texts(report, QStringLiteral("mmoInvqty")),
              (QStringList{QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("8")}));
    EXPECT_EQ(Texts(report, QStringLiteral("mmoAvgcost")),
              (QStringList{QStringLiteral("0.812"), QStringLiteral("4.333"), QStringLiteral("1.100")}));
    EXPECT_EQ(Texts(report, QStringLiteral("mmoSumInvcost")), QStringList{QStringLiteral("31.600")});
}

TEST_P(LayoutTest, CountsAveragesAndGrandTotalsOfDetails)
{
    // The aliases give the item columns the field names that the layout of code 54 asks for. Total
    // is twice Subtotal so that a sum over the wrong field is noticed: the first client has 405.00
    // in one and 810.00 in the other, the second 287.50 and 575.00.
    const QString typeItems = QStringLiteral(
        "select ItemName as Name, Qty as Orders, Subtotal, Subtotal * 2 as Total from RepClientItem "
        "where clientid = :clientid");
    // Each case names one object and the texts expected from it, in drawing order. The grand total
    // of the details runs over all masters, 405.00 + 287.50 + 0.00 = 692.50, while the footer sums
    // start again for each master. The clause rows 0 leaves the master query its columns but no
    // rows, and the total must then read 0.00 instead of being empty.
    const struct
    {
        const char *Case;
        int Code;
        QString Master, Detail;
        const char *Object;
        QStringList Expected;
    } cases[] = {
        {"grand total of every master's details", 54, ClientsSql, typeItems, "mmoSumSubtotal", {"692.50"}},
        {"per master, its own details",
         54,
         ClientsSql,
         typeItems,
         "mmoFooterSumTotal",
         {"810.00", "575.00", "0.00"}},
        {"no master rows: zero",
         54,
         ClientsSql + QStringLiteral(" rows 0"),
         typeItems,
         "mmoSumTotal",
         {"0.00"}},
        {"count of the master rows",
         55,
         QStringLiteral("select Orders as OrderNo, Total as TotalPaid from RepSales"),
         {},
         "lblGrandTotal",
         {"TOTALS ORDERS: 4"}},
        {"average of the master rows, exact",
         20,
         QStringLiteral("select Orders as Shifts, Subtotal as avghours from RepSales"),
         {},
         "mmoAvgOfAvgHours",
         {"368.3762"}},
    };
    // A case without a detail query hands Render an empty string, and no Details dataset is bound.
    for (const auto &c : cases) {
        const TRenderedLayout report =
            Render(PrepareCatalogueLayout(c.Code, Choices(QString())), c.Master, c.Detail);
        EXPECT_EQ(Texts(report, QLatin1String(c.Object)), c.Expected) << c.Case;
    }
}

TEST_P(LayoutTest, FirstColumnCaptionAndFieldByReportCode)
{
    TCatalogueChoices choices = Choices(QStringLiteral("Report"));
    // Differs from the Day that Choices gives, to tell captions taken from the chosen unit from
    // fixed ones: code 0 must still say Day, while code 41 must say Month.
    choices.PeriodUnit = QStringLiteral("Month");
    const struct
    {
        int Code;
        // A null Caption means that the layout must have no m1Column object at all. An empty Field
        // means that the field of the first column is not checked for that code.
        const char *Caption, *Field;
    } cases[] = {
        {0, "Day", "[Date]"},
        {4, "Year", "[Date]"},
        {7, "Table", "[TableName]"},
        {18, "Name", "[Name]"},
        {67, "Year-Month", "[Date]"},
        {68, "Sales Location", "[Name]"},
        {10, "Payment method", ""},
        {29, "Menu Category", ""},
        {41, "Month", ""},
        {25, "Inventory Item", ""},
        {14, nullptr, ""}, // the layout keeps its own caption
    };
    for (const auto &c : cases) {
        TLayout layout = PrepareCatalogueLayout(c.Code, choices);
        // FindObject gives null for a name the layout lacks; the check below turns that into an
        // empty text, so a missing caption is reported with its code instead of crashing the run.
        const TLayoutObject *caption = layout.FindObject(QStringLiteral("m1Column"));
        if (c.Caption)
            EXPECT_EQ(caption ? caption->Text : QString(), QLatin1String(c.Caption)) << c.Code;
        else
            EXPECT_FALSE(caption) << c.Code;
        if (*c.Field) {
            EXPECT_EQ(layout.FindObject(QStringLiteral("mmo1Column"))->Text, QLatin1String(c.Field))
                << c.Code;
        }
    }
    // A code that has no report to prepare has to end in an error, not in an empty layout.
    EXPECT_THROW(PrepareCatalogueLayout(12, choices), AppError);
}

// The width is the count of characters before the point, separators included, and the decimals are
// the count after it: #,##0 is five characters long, so #,##0.00 becomes %5.2f. An empty pattern
// gives the same result as 0, since the width never falls below one in these cases.
TEST(LayoutHelpers, MemoDecimalsFromNumberFormats)
{
    const struct
    {
        const char *Format, *Expected;
    } cases[] = {
        {"0.00", "%1.2f"},     // two decimals
        {"#,##0.00", "%5.2f"}, // the characters before the point give the width
        {"0", "%1.0f"},        // no point: no decimals, at least one character
        {"0.000", "%1.3f"},    {"", "%1.0f"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MemoDecimalsFormat(QLatin1String(c.Format)), QLatin1String(c.Expected)) << c.Format;
}

TEST_P(LayoutTest, ItemPriceIsZeroWhenNoItemWasCounted)
{
    // The second item has a count of zero, and its price has to come out as 0.00 instead of
    // failing on the division. The order by Code fixes which of the two prices comes first.
    const TRenderedLayout report = Render(PrepareCatalogueLayout(8, Choices(QStringLiteral("Menu items"))),
                                          QStringLiteral("select * from RepMenuItems order by Code"));
    EXPECT_EQ(Texts(report, QStringLiteral("mmoItemPrice")),
              (QStringList{QStringLiteral("4.50"), QStringLiteral("0.00")}));
    EXPECT_EQ(Texts(report, QStringLiteral("m1Column")), QStringList{QStringLiteral("Menu Item")});
    // Formatted amounts take the system's decimal separator.
    SetDecimalSeparator(u',');
    // Rendered again because the texts are formed while rendering; the first report keeps its
    // points.
    const TRenderedLayout comma = Render(PrepareCatalogueLayout(8, Choices(QStringLiteral("Menu items"))),
                                         QStringLiteral("select * from RepMenuItems order by Code"));
    // A null character ends the override. It is global, so this comes right after the rendering
    // that needs it.
    SetDecimalSeparator(QChar());
    EXPECT_EQ(Texts(comma, QStringLiteral("mmoItemPrice")),
              (QStringList{QStringLiteral("4,50"), QStringLiteral("0,00")}));
}

TEST_P(LayoutTest, ChartOnlyForItsCodesAndOnlyWithShowChart)
{
    // The codes whose layout shows a chart when ShowChart is on. A new report with a chart has to
    // be added here, or the loop below fails for its code.
    const QList<int> chartCodes{0, 1, 2, 3, 4, 5, 6, 8, 10, 14, 41, 63, 67};
    for (bool show : {true, false}) {
        ShowChart = show;
        for (int code = 0; code <= 75; ++code) {
            // Not each number in the range is a report; codes without a layout name are passed
            // over, as they cannot be prepared.
            if (CatalogueLayoutName(code).isEmpty()) continue;
            TLayout layout = PrepareCatalogueLayout(code, Choices(QString()));
            const TLayoutObject *chart = layout.FindObject(QStringLiteral("Chart1"));
            // A layout without a chart object and one with a hidden chart count the same here:
            // neither shows a chart. With ShowChart off the right side is false for each code,
            // whatever the list says.
            EXPECT_EQ(chart && chart->Visible, show && chartCodes.contains(code))
                << "code " << code << " " << show;
        }
    }
    // Loaded directly, without the preparing step, so this looks at the stored layouts themselves:
    // they hold no chart object, not merely a hidden one.
    for (int code : {16, 17, 23})
        EXPECT_FALSE(LoadLayout(CatalogueLayoutName(code)).FindObject(QStringLiteral("Chart1")));
    // A hidden chart is not drawn and its band closes up.
    ShowChart = false;
    const TRenderedLayout report = Render(PrepareCatalogueLayout(0, Choices(QString())), SalesSql);
    for (const TDrawnObject &o : report.Objects) {
        EXPECT_NE(o.Object->Name, QStringLiteral("Chart1"));
        // Only the content moves up when the chart's band closes; the page footer has to keep its
        // place low on the page.
        if (o.Band == QLatin1String("PageFooter1")) {
            EXPECT_GT(o.Box.top(), 250);
        }
    }
}

TEST_P(LayoutTest, MissingLogoLeavesThePictureEmpty)
{
    QTemporaryDir dir;
    // Three ways of having no logo: a file that does not exist, a path that exists but is a
    // folder, and no path at all.
    for (const QString &path : {dir.filePath(QStringLiteral("none.png")), dir.path(), QString()}) {
        LogoPath = path;
        // Loaded afresh in each round, because filling writes into the layout and a picture or
        // name from the round before would hide a failure. The name must be filled in even though
        // the logo is not.
        TLayout layout = LoadLayout(QStringLiteral("frReport"));
        FillReportLogoAndName(layout);
        EXPECT_TRUE(layout.FindObject(QStringLiteral("mHotelLogo"))->Picture.isNull()) << path.toStdString();
        EXPECT_EQ(layout.FindObject(QStringLiteral("mHotelName"))->Text, PropertyName);
    }
}

TEST_P(LayoutTest, EveryLayoutRendersFromAnEmptyAndAOneRowDataset)
{
    // One row with the fields that many layouts share; layouts that ask for others must cope with
    // their absence. The table rdb$database is Firebird's system table of exactly one row, so
    // selecting constants from it yields one row.
    const QString oneRow = QStringLiteral(
        "select 1 as clientid, 'A' as Name, cast('2024-03-01' as date) as \"Date\", 3 as Orders, "
        "cast(2.5 as decimal(18,4)) as Total, cast(2 as decimal(18,4)) as Subtotal, 1.5 as Qty, 2 as invqty "
        "from rdb$database");
    const QStringList names = LayoutNames();
    // A guard for the loop below: a layout that drops out of the list would otherwise go untested
    // unnoticed. Adding or removing a layout means changing this number.
    EXPECT_EQ(names.size(), 47);
    // The built-in folio, the invoice, the purchase document and the count sheets are documents over their
    // own datasets, each with a golden test of its own.
    const QStringList documents{QStringLiteral("frxFolio"),         QStringLiteral("frxInvoice"),
                                QStringLiteral("frxVOrder"),        QStringLiteral("frxPhysInv"),
                                QStringLiteral("frxPhysInvOnHand"), QStringLiteral("frxPhysInvDiff"),
                                QStringLiteral("frxPhysInvCost")};
    for (const QString &name : names) {
        if (documents.contains(name)) continue;
        // The condition 1 = 0 keeps the columns and their types but returns no rows, so each
        // layout is tried empty first and then with one row.
        for (const QString &sql : {oneRow + QStringLiteral(" where 1 = 0"), oneRow}) {
            TLayout layout = LoadLayout(name);
            EXPECT_EQ(layout.Name, name);
            for (const char *object :
                 {"mHotelLogo", "mHotelName", "mRepName", "mPeriod", "mSalesLocation", "mmoDocProduced"})
                EXPECT_TRUE(layout.FindObject(QLatin1String(object))) << name.toStdString() << " " << object;
            // Only the page header may be missing, and only in a layout that has lblTaxName, where
            // the column captions are. For the other three kinds the second half of the condition
            // is false, so the band itself must exist.
            for (TBandKind kind :
                 {TBandKind::Title, TBandKind::PageHeader, TBandKind::Master, TBandKind::PageFooter})
                EXPECT_TRUE(layout.FindBand(kind) || (kind == TBandKind::PageHeader &&
                                                      layout.FindObject(QStringLiteral("lblTaxName"))))
                    << name.toStdString();
            try {
                // A layout with a detail band gets the same query again as its detail. It has no
                // parameter, so it gives the same rows whatever the master row is.
                const bool details = layout.FindBand(TBandKind::Detail);
                const TRenderedLayout report = Render(layout, sql, details ? sql : QString());
                // Even without rows a report has one page, for its title and footer.
                EXPECT_EQ(report.PageCount, 1) << name.toStdString();
                EXPECT_FALSE(LayoutPageImage(report, 1, 30).isNull());
            } catch (const AppError &error) {
                // Caught inside the loop so that the failing layout is named and the remaining
                // ones are still tried.
                ADD_FAILURE() << name.toStdString() << ": " << error.message().toStdString();
            }
        }
    }
}

TEST_P(LayoutTest, FieldsTheQueryDoesNotReturnLeaveTheirObjectsEmpty)
{
    TLayout layout = LoadLayout(QStringLiteral("frReport"));
    // Mixes plain words, an unknown field and a known one, to show that one unknown field empties
    // the whole text and not just its own part.
    layout.FindObject(QStringLiteral("mmo1Column"))->Text = QStringLiteral("Day [Nothing] of [Date]");
    TLayoutRenderer renderer(layout);
    renderer.SetDataset(QStringLiteral("frDBDataSet"), Query(SalesSql));
    int asked = 0;
    // Called for names that the dataset does not have: Date is in the same text, yet the handler
    // must be asked for Nothing alone. With four sales rows that makes four calls, each with an
    // open dataset. Returning nullopt says that the caller does not know the name either.
    renderer.OnGetValue = [&](const QString &Name, Dataset *Current) -> std::optional<QString> {
        ++asked;
        EXPECT_EQ(Name, QStringLiteral("Nothing"));
        EXPECT_TRUE(Current && Current->Active());
        return std::nullopt;
    };
    const TRenderedLayout report = renderer.Render();
    EXPECT_EQ(Texts(report, QStringLiteral("mmo1Column")), QStringList(4, QString()));
    EXPECT_EQ(asked, 4);
    // A name the caller knows is shown.
    renderer.OnGetValue = [](const QString &Name, Dataset *Current) -> std::optional<QString> {
        // Reads from the dataset passed in, which stands on the row being drawn, so the first text
        // must carry the 12 orders of the first row.
        return Name + QLatin1Char(':') + Current->FieldByName(QStringLiteral("Orders")).AsString();
    };
    // The same renderer runs a second time and must begin again at the first row, although the run
    // before went through the whole dataset.
    EXPECT_EQ(Texts(renderer.Render(), QStringLiteral("mmo1Column")).first(),
              QStringLiteral("Day Nothing:12 of 2024-03-01"));
}

// Each object's pattern over the first sales row: fixed decimals and width for "%B.Af" alone (amounts and
// counts alike, halves to the even neighbour), the shortest form for any other pattern, a day alone at
// midnight; sums and aggregates. A number alone is kept as the number its text reads as.
TEST_P(LayoutTest, ObjectPatternsShapeTheirValues)
{
    // Worked values from the first row: 340.50 takes six characters, so %9.2f puts three blanks
    // before it; 340.50 * 0.001 is 0.3405, a half that goes to the even 0.340; 12 / 7 without
    // fixed decimals shows 15 significant digits. SUM(Orders) gives 40 although the row itself has
    // 12, so it is not a running sum. The date has to stay the last case, because the checks after
    // the loop take the last object.
    const struct
    {
        const char *Text, *Format, *Expected;
    } cases[] = {
        {"[Subtotal]", "%1.2f", "340.50"},
        {"[Subtotal]", "%.3f", "340.500"},
        {"[Subtotal]", "%9.2f", "   340.50"},
        {"[Subtotal]", "%1.6f", "340.500000"},
        {"[Orders]", "%1.2f", "12.00"},
        {"[Orders]", "%5.0f", "   12"},
        {"[Orders]", "%g", "12"},
        {"[Orders]", "%x.2f", "12"},
        {"[Orders]", "%1.f", "12"},
        {"[Orders]", "%1.2F", "12"},
        {"[Orders]", "%f", "12"},
        {"[Orders + Orders]", "%1.1f", "24.0"},
        {"[Subtotal * 0.001]", "%1.3f", "0.340"},
        {"[Subtotal * 0.001]", "%g", "0.3405"},
        {"[Subtotal / 7]", "%1.2f", "48.64"},
        {"[0 - Subtotal]", "%1.2f", "-340.50"},
        {"[Orders / 7]", "%1.3f", "1.714"},
        {"[Orders / 7]", "%g", "1.71428571428571"},
        {"[0 * -1]", "%g", "0"},
        {"[SUM(Orders)]", "%g", "40"},
        {"[Date]", "yyyy-mm-dd hh:nn", "2024-03-01 00:00"},
    };
    QList<std::pair<QString, QString>> objects;
    for (const auto &c : cases)
        objects.append({QLatin1String(c.Text), QLatin1String(c.Format)});
    const TRenderedLayout report = Render(MasterTexts(objects), SalesSql);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The objects of the first row come first and in the order of the cases, so the index of a
        // case is also the index of its drawn object.
        const TDrawnObject &first = report.Objects.at(qsizetype(i));
        EXPECT_EQ(first.Text, QLatin1String(cases[i].Expected)) << cases[i].Text << " " << cases[i].Format;
        bool number = false;
        // Blanks that only fill the width are cut off before reading. A text that does not read as
        // a number, such as the date, must have no Number either.
        const double read = first.Text.trimmed().toDouble(&number);
        EXPECT_EQ(first.Number.has_value(), number) << cases[i].Text << " " << cases[i].Format;
        if (number && first.Number) {
            EXPECT_EQ(*first.Number, read) << cases[i].Text << " " << cases[i].Format;
            // Compared separately because 0 and -0 are equal as doubles: 0 * -1 has to be kept as
            // a plain 0, in agreement with its text.
            EXPECT_EQ(std::signbit(*first.Number), std::signbit(read)) << cases[i].Text << " " << cases[i].Format;
        }
    }
    const TDrawnObject &day = report.Objects.at(qsizetype(std::size(cases)) - 1);
    EXPECT_TRUE(day.DateOnly);
    EXPECT_EQ(day.Date.date(), QDate(2024, 3, 1));
    EXPECT_EQ(day.Date.time(), QTime(0, 0));
}

// Each row shows its own day and time, also where the row before showed the same day at another time or the
// same time on another day.
TEST_P(LayoutTest, EveryRowShowsItsOwnTime)
{
    QString sql;
    for (const char *when : {"2024-03-01 08:00", "2024-03-01 09:30", "2024-03-01 09:30", "2024-03-02 09:30"})
        sql += (sql.isEmpty() ? QString() : QStringLiteral(" union all ")) +
               QStringLiteral("select timestamp '%1' as T, cast(timestamp '%1' as date) as D from rdb$database")
                   .arg(QLatin1String(when));
    // In these patterns mm is the month and nn the minutes.
    const QString minutes = QStringLiteral("yyyy-mm-dd hh:nn");
    const TRenderedLayout report =
        Render(MasterTexts({{QStringLiteral("[T]"), minutes}, {QStringLiteral("[D]"), minutes}}), sql);
    EXPECT_EQ(Texts(report, QStringLiteral("m0")),
              QStringList({QStringLiteral("2024-03-01 08:00"), QStringLiteral("2024-03-01 09:30"),
                           QStringLiteral("2024-03-01 09:30"), QStringLiteral("2024-03-02 09:30")}));
    EXPECT_EQ(Texts(report, QStringLiteral("m1")),
              QStringList({QStringLiteral("2024-03-01 00:00"), QStringLiteral("2024-03-01 00:00"),
                           QStringLiteral("2024-03-01 00:00"), QStringLiteral("2024-03-02 00:00")}));
    // D is a date without a time and is marked as such, although its pattern prints 00:00 behind
    // it; T has a time and is not.
    for (const TDrawnObject &o : report.Objects)
        EXPECT_EQ(o.DateOnly, o.Object->Name == QLatin1String("m1")) << o.Text.toStdString();
}

TEST(LayoutFile, MalformedFilesNameTheFileAndTheObject)
{
    // A fragment without its outer braces, to which each case adds its bands; the loop puts the
    // braces around it.
    const QString page = QStringLiteral(R"("name": "x", "page": {"size": "A4"}, )");
    // Expected is a part of the message, enough to show that it names the object or band at fault
    // and the reason. The case of the name used twice has its two objects in different bands and
    // in different letter case, so names must be unique over the whole layout and regardless of
    // case.
    const struct
    {
        const char *Case;
        QString Json;
        const char *Expected;
    } cases[] = {
        {"not JSON", QStringLiteral("{\"name\": "), "offset"},
        {"unknown object type",
         page + QStringLiteral(R"("bands": [{"kind": "master", "dataset": "d", "height": 5,
            "objects": [{"name": "mmoTotal", "type": "circle", "x": 1, "y": 1, "w": 1, "h": 1}]}])"),
         "object mmoTotal: unknown type \"circle\""},
        {"missing width", page + QStringLiteral(R"("bands": [{"kind": "summary", "height": 5,
            "objects": [{"name": "lblGrandTotal", "x": 1, "y": 1, "h": 1}]}])"),
         "object lblGrandTotal: \"w\" must be"},
        {"master band without dataset",
         page + QStringLiteral(R"("bands": [{"name": "MasterData1", "kind": "master",
            "height": 5}])"),
         "band MasterData1: a master or detail band needs"},
        {"chart without value", page + QStringLiteral(R"("bands": [{"kind": "summary", "height": 5,
            "objects": [{"name": "Chart1", "type": "chart", "x": 1, "y": 1, "w": 1, "h": 1, "category": "c"}]}])"),
         "object Chart1: a chart needs"},
        {"unknown band kind",
         page + QStringLiteral(R"("bands": [{"name": "B", "kind": "side", "height": 5}])"),
         "band B: unknown kind \"side\""},
        {"a name used twice", page + QStringLiteral(R"("bands": [{"kind": "title", "height": 5, "objects": [
            {"name": "mHotelName", "x": 1, "y": 1, "w": 1, "h": 1}]}, {"kind": "summary", "height": 5, "objects": [
            {"name": "MHOTELNAME", "x": 1, "y": 1, "w": 1, "h": 1}]}])"),
         "object MHOTELNAME: the name is used twice"},
        {"unknown page size", QStringLiteral(R"("name": "x", "page": {"size": "A5"}, "bands": [])"),
         "unknown size"},
    };
    for (const auto &c : cases) {
        // The first case is broken JSON that brings its own opening brace and must stay as it is;
        // the others are fragments and get both braces.
        const QString json = c.Json.startsWith(u'{') ? c.Json : u'{' + c.Json + u'}';
        try {
            // The second argument only serves the message; the text is parsed from memory, and the
            // error must still name this file.
            ParseLayout(json.toUtf8(), QStringLiteral("custom/frBroken.json"));
            ADD_FAILURE() << c.Case << ": no error";
        } catch (const EConvertError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String("custom/frBroken.json"))) << c.Case;
            EXPECT_TRUE(error.message().contains(QLatin1String(c.Expected)))
                << c.Case << ": " << error.message().toStdString();
        }
    }
    // A layout that does not exist is an EFileError, distinct from the EConvertError of one that
    // exists but cannot be understood.
    EXPECT_THROW(LoadLayout(QStringLiteral("frNoSuchLayout")), EFileError);
}

TEST_P(LayoutTest, PdfExportHoldsTheCaptionsAndTheGrandTotal)
{
    const TRenderedLayout report =
        Render(PrepareCatalogueLayout(0, Choices(QStringLiteral("Sales by Day"))), SalesSql);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sales.pdf"));
    ExportLayout(report, TLayoutExport::Pdf, pdf);
    const QString text = PdfText(pdf);
    for (const char *expected : {"Day", "Orders", "SubTotal", "Total", "Grand Total", "$1650.33",
                                 "Harbour View Hotel", "Sales by Day", "2024-03-04", "1012.76"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // Printing draws the same pages on the printer.
    QPrinter printer(QPrinter::HighResolution);
    // The printer writes to a PDF file, so the test needs no real printer and the text of the
    // printed pages can be compared with that of the export.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    PaintLayout(printer, report);
    EXPECT_EQ(PdfText(dir.filePath(QStringLiteral("printed.pdf"))), text);
}

TEST_P(LayoutTest, ExportsWriteEveryFormat)
{
    const TRenderedLayout report = Render(
        PrepareCatalogueLayout(32, Choices(QStringLiteral("Items by client"))), ClientsSql, ClientItemsSql);
    QTemporaryDir dir;
    // A date alone in its text keeps its date for the spreadsheet, the print date with its time; no other
    // text has one.
    int dates = 0;
    for (const TDrawnObject &o : report.Objects)
        if (o.Object->Name == QLatin1String("dmmoDate")) {
            EXPECT_TRUE(o.DateOnly) << o.Text.toStdString();
            EXPECT_EQ(o.Date.date(), QDate::fromString(o.Text, Qt::ISODate)) << o.Text.toStdString();
            ++dates;
        } else if (o.Object->Name == QLatin1String("mPrintDate")) {
            EXPECT_FALSE(o.DateOnly);
            EXPECT_EQ(o.Date, QDateTime(QDate(2024, 3, 5), QTime(8, 15)));
        } else {
            EXPECT_FALSE(o.Date.isValid() || o.DateOnly)
                << o.Object->Name.toStdString() << " " << o.Text.toStdString();
        }
    // Without this the loop would also pass if no item date had been drawn at all.
    EXPECT_GT(dates, 0);
    ExportLayout(report, TLayoutExport::Html, dir.filePath(QStringLiteral("r.htm")));
    const QString html = QString::fromUtf8(ReadTestFile(dir.filePath(QStringLiteral("r.htm"))));
    // Client names are data, so their angle brackets and ampersands must reach the page escaped
    // and not act as markup.
    EXPECT_TRUE(html.contains(QLatin1String("Bob &lt;b&gt;Smith&lt;/b&gt; &amp; Co")));
    EXPECT_EQ(html.count(QLatin1String("class=\"page\"")), 2);

    ExportLayout(report, TLayoutExport::Csv, dir.filePath(QStringLiteral("r.csv")));
    const QString csv = QString::fromUtf8(ReadTestFile(dir.filePath(QStringLiteral("r.csv"))));
    // Starts and ends with CR LF, so the whole line has to match: no extra cells and no blanks
    // used for layout. The quantity keeps its short form, 0.5, beside an amount with two decimals.
    EXPECT_TRUE(csv.contains(QLatin1String("\r\nItem 01,2024-03-01,0.5,2.50\r\n"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QLatin1String("\r\nTotal,40.5,405.00\r\n"))) << csv.toStdString();

    ExportLayout(report, TLayoutExport::Text, dir.filePath(QStringLiteral("r.txt")));
    const QString text = QString::fromUtf8(ReadTestFile(dir.filePath(QStringLiteral("r.txt"))));
    // Columns are lined up with blanks in this format, so any number of them is accepted between
    // the values.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\r\n *Item 01 +2024-03-01 +0.5 +2.50\r\n"))))
        << text.toStdString();

    for (auto [format, suffix] : {std::pair{TLayoutExport::Png, "png"}, std::pair{TLayoutExport::Jpeg, "jpg"},
                                  std::pair{TLayoutExport::Tiff, "tif"}}) {
        ExportLayout(report, format, dir.filePath(QStringLiteral("r.") + QLatin1String(suffix)));
        // Picture formats hold one page per file: the first page takes the given name and the
        // second gets -2 before the suffix. The report has two pages, so a file with -3 must not
        // appear.
        for (const QString &file : {QStringLiteral("r."), QStringLiteral("r-2.")}) {
            const QImage page(dir.filePath(file + QLatin1String(suffix)));
            // An A4 page is 210 mm wide, which at 150 dots per inch gives 210 * 150 / 25.4 =
            // 1240.16, rounded to 1240 pixels.
            EXPECT_EQ(page.width(), qRound(210 * 150 / 25.4)) << suffix;
        }
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("r-3.") + QLatin1String(suffix))));
    }
    // An export that cannot be written says so, naming the file.
    const QString blocked = dir.filePath(QStringLiteral("missing/folder/r.csv"));
    // Creates an empty file where the path needs a folder, so the export cannot succeed even if it
    // tries to create the missing folders.
    QFile(dir.filePath(QStringLiteral("missing"))).open(QIODevice::WriteOnly);
    try {
        ExportLayout(report, TLayoutExport::Csv, blocked);
        ADD_FAILURE() << "no error";
    } catch (const EFileError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("r.csv"))) << error.message().toStdString();
    }
}

TEST_P(LayoutTest, PreviewShowsPagesAtTheChosenZoom)
{
    const TRenderedLayout report = Render(
        PrepareCatalogueLayout(32, Choices(QStringLiteral("Items by client"))), ClientsSql, ClientItemsSql);
    // Pages are drawn in the packaged face, so renderings look the same on every machine.
    ASSERT_EQ(QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family(), QStringLiteral("DejaVu Sans"))
        << "the Debian package fonts-dejavu-core is missing";
    TfrmLayoutPreview form(report);
    form.resize(900, 700);
    form.show();
    EXPECT_EQ(form.edtPage->maximum(), 2);
    EXPECT_FALSE(form.btnSendMail->isEnabled()); // the mail of reports is not there
    // Taken at the zoom the window opens with. Double the width at 200 shows that this is 100; two
    // pixels of tolerance allow for rounding.
    const int width = form.imgPage->pixmap().width();
    form.cmbZoom->setCurrentIndex(form.cmbZoom->findData(200));
    EXPECT_NEAR(form.imgPage->pixmap().width(), width * 2, 2);
    // Back to 100 before the two pages are compared, so that the pictures differ by their content
    // and not by their size.
    form.cmbZoom->setCurrentIndex(form.cmbZoom->findData(100));
    SaveRendering(QStringLiteral("preview"), form.grab().toImage());
    const QImage first = form.imgPage->pixmap().toImage();
    form.edtPage->setValue(2);
    EXPECT_NE(form.imgPage->pixmap().toImage(), first);
    QTemporaryDir dir;
    EXPECT_TRUE(form.ExportTo(TLayoutExport::Pdf, dir.filePath(QStringLiteral("p.pdf"))));
    EXPECT_TRUE(
        PdfText(dir.filePath(QStringLiteral("p.pdf"))).contains(QLatin1String("Carla Without Orders")));
}

TEST_P(LayoutTest, SendMailMailsTheReportAsAPage)
{
    // What the mail window would send: the viewer's work file, as it is when the window opens.
    struct TMailWindow : TReportMail
    {
        // Filled while the call is running, because the work file is only known to be there at
        // that moment; the test looks at the text later.
        QString Mailed;
        void ShowSendMail() override { Mailed = QString::fromUtf8(ReadTestFile(GetReportFilePath())); }
        void StartNotification(const QString &, const QString &) override {}
    } mail;
    QTemporaryDir appData;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Moves the user's data folder into a temporary one before the window exists, so the work file
    // does not land among real data. The old value is put back once the window is gone.
    qputenv("XDG_DATA_HOME", appData.path().toUtf8());
    // Registered before the window is created: with a mail service present the button is enabled,
    // while in the preview test above, which registers none, it is disabled.
    Services::Register<TReportMail>(&mail);
    {
        TfrmLayoutPreview form(
            Render(PrepareCatalogueLayout(0, Choices(QStringLiteral("Sales by Day"))), SalesSql));
        form.show();
        ASSERT_TRUE(form.btnSendMail->isEnabled());
        form.btnSendMail->click();
    }
    // Comes after the inner block, so the window is already destroyed when the service goes away.
    // The service is a local object, and its pointer must not stay registered beyond this test.
    Services::Register<TReportMail>(nullptr);
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_TRUE(mail.Mailed.contains(QLatin1String("$1650.33"))) << mail.Mailed.left(500).toStdString();
}

// Without this line the TEST_P cases would have no parameter and would not run. With the one value
// Embedded each of them runs once, and Db becomes the front part of its name, which is why the
// filter shown for a missing golden file begins with a star.
INSTANTIATE_TEST_SUITE_P(Db, LayoutTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace
