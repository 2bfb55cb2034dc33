/*
 * Stores one receiving voucher with known amounts, renders it at a fixed print time and compares
 * its text with a golden file, then saves page 1 as an image for viewing.
 */
#include "reports/documents/VOrderLayout.h"
#include "data/SettingsGlobals.h"
#include "logic/VendorDocs.h"
#include "reports/engine/LayoutExport.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include "tests/reports/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>

namespace {

class VOrderLayoutTest : public DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp, so this one has to stop
        // by itself when the database could not be set up.
        if (HasFatalFailure()) return;
        PropertyName = QStringLiteral("Hotel Alpina");
        CalcTax = CalcTax3 = true;
        TaxName = QStringLiteral("VAT");
        TaxName3 = QStringLiteral("Eco levy");
    }
};

} // namespace

// A receiving voucher with a vendor, two lines, freight and two charged taxes, as the layout engine draws it.
TEST_P(VOrderLayoutTest, GoldenReceivingVoucher)
{
    const int vendor =
        Value(QStringLiteral("insert into Vendor (fname, lname, company, street1, zip, city) values "
                             "('Ann', 'Able', 'Mill & Co', 'Harbour 1', '1000', 'Portville') "
                             "returning vendorid"))
            .toInt();
    const int flour =
        Value(QStringLiteral("insert into Item (name) values ('Flour') returning itemid")).toInt();
    const int salt =
        Value(QStringLiteral("insert into Item (name) values ('Salt') returning itemid")).toInt();
    const int doc = NewVOrder(dm->co, TVendorDocKind::vkReceivingVoucher);
    Exec(QStringLiteral("insert into VOItem (vorderid, itemid, qty, cost) values (?, ?, 2, 10)"),
         {doc, flour});
    Exec(QStringLiteral("insert into VOItem (vorderid, itemid, qty, cost) values (?, ?, 1.5, 3)"),
         {doc, salt});
    // The amounts are written as they stand and agree with the lines: 2 x 10 + 1.5 x 3 = 24.5, and
    // 24.5 + 5 freight + 2.45 + 0.49 = 32.44. Change a line and these must change with it.
    Exec(QStringLiteral(
             "update VOrder set sdate = '2024-03-04', vendorid = ?, subtotal = 24.5, disc_perc = 0, "
             "discount = 0, freight = 5, fee = 0, tax1 = 2.45, tax3 = 0.49, total = 32.44, "
             "notes = 'Deliver to the back door' where vorderid = ?"),
         {vendor, doc});
    // The time is passed in as a constant, so the golden text does not depend on when the test
    // runs.
    const TRenderedLayout voucher = RenderVOrderLayout(dm->co, doc, QStringLiteral("Receiving Voucher"),
                                                       QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    ExpectGoldenText(voucher.GoldenText(), QStringLiteral("frxVOrder.txt"), "*VOrderLayout*");
    // The image is compared with nothing; the test only requires that it can be saved.
    const QString folder = TestBinDir() + QStringLiteral("/renderings");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(LayoutPageImage(voucher, 1, 100).save(folder + QStringLiteral("/layout-frxVOrder.png")));
}

INSTANTIATE_TEST_SUITE_P(Db, VOrderLayoutTest, ::testing::Values(Where::Embedded), WhereName);
