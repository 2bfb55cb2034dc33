/*
 * Shows the whole path of a report, from database rows to a finished HTML page, on a small sample
 * report and compares the page with golden files. The fixture script prepares the database, a test
 * adds its items, and ItemList creates the report and pins its date before GetHTML is called. The
 * items are chosen so that wrong escaping, rounding or filtering would change the page.
 */
#include "data/Dataset.h"
#include "logic/HtmlPage.h"
#include "reports/engine/Report.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/reports/GoldenFile.h"
#include <gtest/gtest.h>

namespace {

// A report as the report classes are written: rows from the database through a row template, every value
// escaped, "No data" for an empty result.
class TItemList : public TReport
{
public:
    explicit TItemList(Connection &co) : m_co(co) {}

    void Create() override
    {
        TReport::Create();
        Title = QStringLiteral("Items and Prices");
    }
    void BuildBody() override
    {
        TReport::BuildBody();
        AddDateForm();
        AddForDate();
        Dataset items(m_co);
        items.SetSQL(QStringLiteral("select code, name, price from Item where active = :active order by name"));
        items.ParamByName(QStringLiteral("active")).SetValue(QStringLiteral("1"));
        items.Open();
        // Checked before the table is opened, so an empty result leaves no table header behind.
        if (items.Eof()) {
            AddBody(QStringLiteral("<p>No data</p>"));
            return;
        }
        AddBody(QStringLiteral("<table>\n<tr><th>Code</th><th>Name</th><th>Price</th></tr>\n"));
        TTemplateEngine row(QStringLiteral("<tr><td>{$code}</td><td>{$name}</td><td>{$price}</td></tr>\n"));
        for (; !items.Eof(); items.Next()) {
            // The one template serves all rows, so it is reset before the next row's values are
            // assigned; WorkText then holds the filled row.
            row.Reset();
            row.Assign(QStringLiteral("code"), HtmlEscape(items.FieldByName(QStringLiteral("code")).AsString()));
            row.Assign(QStringLiteral("name"), HtmlEscape(items.FieldByName(QStringLiteral("name")).AsString()));
            // A formatted amount holds no markup and goes in unescaped, unlike the two text
            // columns.
            row.Assign(QStringLiteral("price"), items.FieldByName(QStringLiteral("price")).AsMoney().toText(2));
            AddBody(row.WorkText);
        }
        AddBody(QStringLiteral("</table>\n"));
    }

private:
    // Held by reference: the connection must outlive the report.
    Connection &m_co;
};

class ReportGolden : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        RunFixture(QStringLiteral("shop.sql"));
    }

    void ExpectGolden(const QString &Html, const QString &Name) { ExpectGoldenHtml(Html, Name, "*ReportGolden*"); }
};

std::unique_ptr<TItemList> ItemList(Connection &co)
{
    auto report = std::make_unique<TItemList>(co);
    report->Create();
    // A fixed date, as the page prints it and the golden file must not depend on the day of the
    // run.
    report->ForDate = QDateTime(QDate(2024, 3, 5), QTime(8, 15));
    return report;
}

} // namespace

TEST_P(ReportGolden, ItemListWithValuesThatLookLikeMarkup)
{
    co.ExecSQL(QStringLiteral(
        "insert into Item (itemid, code, name, price, active) values (1, 'F<1>', 'Fish & Chips', 12.5, '1')"));
    // The doubled apostrophes are SQL's way to write one, so the stored name contains alert('x').
    // The price has more decimals than the two shown.
    co.ExecSQL(QStringLiteral("insert into Item (itemid, code, name, price, active) values "
                              "(2, 'C2', '<script>alert(''x'')</script>', 0.0049, '1')"));
    co.ExecSQL(QStringLiteral("insert into Item (itemid, code, name, price, active) values "
                              "(3, 'E3', 'Caf\u00e9 \"cr\u00e8me\"', 3.125, '1')"));
    // Not active, so the query's filter must keep this item off the page.
    co.ExecSQL(QStringLiteral(
        "insert into Item (itemid, code, name, price, active) values (4, 'X4', 'Hidden', 1, '0')"));
    ExpectGolden(ItemList(co)->GetHTML(), QStringLiteral("item-list.htm"));
}

TEST_P(ReportGolden, EmptyResultSaysNoData)
{
    ExpectGolden(ItemList(co)->GetHTML(), QStringLiteral("item-list-empty.htm"));
}

INSTANTIATE_TEST_SUITE_P(Db, ReportGolden, ::testing::Values(Where::Embedded), WhereName);
