#include "reports/endofday/GeneralJournalExport.h"
#include "foundation/system/AtomicFile.h"
#include "data/DM.h"
#include "tests/reports/XZOutTestBase.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestSupport.h"
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using enum TXZOutKind;

// An end of day of one order (subtotal 100.00, tax 10.00, tips 5.00, total 115.00) paid in cash, with a cash
// deposit of 50.00 into a client's account, and the accounts of the export set.
class GeneralJournalExportTest : public XZOutTestBase
{
protected:
    void SetUp() override
    {
        XZOutTestBase::SetUp();
        if (HasFatalFailure()) return;
        Prefs->AccExportType = AccExportQuickBooks;
        Prefs->UseClientAccounts = true;
        Prefs->AccountSales = QStringLiteral("Sales");
        Prefs->AccountTax = QStringLiteral("Tax Payable");
        // Separators of the format in a name become blanks.
        Prefs->TaxVendorName = QStringLiteral("State\tRevenue");
        Prefs->AccountServiceCharge = QStringLiteral("Service\nCharge");
        Prefs->AccountAP = QStringLiteral("Guest Deposits");
        Prefs->AccountInvAsset = QStringLiteral("Inventory");
        Prefs->AccountCOGS = QStringLiteral("Cost of Goods");
        CalcTax = true;
        CalcTips = true;
        Exec(QStringLiteral("update PayOption set depaccount = 'Cash in Drawer' where payoptionid = ?"),
             {Cash});
        m_sdate = QDateTime(QDate(2024, 3, 5), QTime(23, 10));
        m_site = ZSite(m_sdate);
    }

    // The order of the day, its payment and the deposit; the line sold two units of stock at cost 2.50.
    void DayWithPayments()
    {
        const int order = Order(1, "100", "115", m_site, 1, "10", "5");
        const int line = Line(order, Item(QStringLiteral("Wine"), QStringLiteral("W")), 2, "50");
        Exec(QStringLiteral(
                 "insert into InvChange (qty, cost, changetypeid, orderitemid) values (-2, 2.5, 1, ?)"),
             {line});
        Payment(order, Cash, "115", m_site);
        Payment(order, Cash, "50", m_site, 2);
    }
    // The export as the end-of-day Z-out collects it.
    TGeneralJournalExport Collect()
    {
        TGeneralJournalExport e;
        e.SetDate(m_sdate);
        e.AddSales(ReadXZOutSums(dm->co, xzoPropertyClose, m_site, TXZOutPass::Net));
        e.AddDeposits(ReadXZOutDeposits(dm->co, xzoPropertyClose, m_site));
        for (const TXZOutPayment &p : ReadXZOutPayments(dm->co, xzoPropertyClose, m_site))
            e.AddPayment(p);
        return e;
    }
    QString Written(const TGeneralJournalExport &e)
    {
        const QString file = m_out.filePath(QStringLiteral("day.IIF"));
        e.WriteFile(dm->co, m_site, file);
        return QString::fromUtf8(ReadTestFile(file));
    }

    QDateTime m_sdate;
    int m_site = 0;
    QTemporaryDir m_out;
};

} // namespace

// The Preferences store 2 for their "QuickBooks" entry: that choice makes the export.
TEST_P(GeneralJournalExportTest, PreferencesEntryMakesTheExport)
{
    for (int stored : {0, 1, 2}) {
        Prefs->AccExportType = stored;
        EXPECT_EQ(TGeneralJournalExport::IsChosen(), stored == 2) << stored;
    }
}

TEST_P(GeneralJournalExportTest, GoldenFileWithTaxTipsDepositsAndCost)
{
    DayWithPayments();
    Prefs->UseInventoryModule = true;
    const QString expected =
        QString::fromUtf8(ReadTestFile(FixturePath(QStringLiteral("reports/end-of-day-export.IIF"))));
    EXPECT_EQ(Written(Collect()), expected);
}

TEST_P(GeneralJournalExportTest, LinesFollowTheSettings)
{
    const QString headers =
        QStringLiteral("!TRNS\tTRNSTYPE\tDATE\tACCNT\tAMOUNT\r\n!SPL\tSPLID\tTRNSTYPE\tDATE\tACCNT\t"
                       "NAME\tAMOUNT\r\n!ENDTRNS\r\n");
    // Taxes off and no tips; no inventory module: the option's split alone.
    CalcTax = false;
    CalcTips = false;
    const int order = Order(1, "100", "100", m_site);
    Payment(order, Cash, "100", m_site);
    EXPECT_EQ(Written(Collect()),
              headers + QStringLiteral("TRNS\tGENERAL JOURNAL\t03/05/2024\tSales\t-100.00\r\n"
                                       "SPL\t101\tGENERAL JOURNAL\t03/05/2024\tCash in Drawer\t\t"
                                       "100.00\r\nENDTRNS\r\n"));
    // No payments: the transaction line alone.
    Exec(QStringLiteral("delete from OrderPmnt"));
    EXPECT_EQ(Written(Collect()),
              headers + QStringLiteral("TRNS\tGENERAL JOURNAL\t03/05/2024\tSales\t-100.00\r\nENDTRNS\r\n"));
}

// No, or a cancelled dialog, writes nothing; Yes and a file name write it and say so.
TEST_P(GeneralJournalExportTest, OfferAsksAndWritesOnlyWhenAgreed)
{
    DayWithPayments();
    const QString file = m_out.filePath(QStringLiteral("books/export.IIF"));
    const TGeneralJournalExport e = Collect();

    prompt.Answer = false;
    TGeneralJournalExport(e).Offer(dm->co, m_site);
    EXPECT_EQ(prompt.YesNoQuestions,
              QStringList{QStringLiteral("Do you want to export financial information into QuickBooks?")});

    prompt.Answer = true;
    OnModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    TGeneralJournalExport(e).Offer(dm->co, m_site);
    EXPECT_TRUE(QDir(m_out.path()).isEmpty());
    EXPECT_TRUE(prompt.Messages.isEmpty());

    OnModal<QFileDialog>([&file](QFileDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select location of export file"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("IIF Files (*.IIF)")});
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("IIF"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("export.IIF"));
        QDir().mkpath(QFileInfo(file).path());
        name->setText(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    TGeneralJournalExport(e).Offer(dm->co, m_site);
    EXPECT_TRUE(ReadTestFile(file).endsWith("ENDTRNS\r\n"));
    EXPECT_EQ(FileMode(file), DataFileMode) << "the day's takings are the owner's";
    EXPECT_EQ(prompt.Messages,
              QStringList{QStringLiteral("Successfully exported financial information to file")});
}

// A file that cannot be written is not left half written, and the error names it.
TEST_P(GeneralJournalExportTest, FailedWriteNamesTheFile)
{
    DayWithPayments();
    const QString folder = m_out.filePath(QStringLiteral("taken"));
    QDir().mkpath(folder);
    try {
        Collect().WriteFile(dm->co, m_site, folder);
        ADD_FAILURE() << "a folder was written as a file";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.fullText().contains(folder)) << e.fullText().toStdString();
    }
    EXPECT_TRUE(QDir(folder).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, GeneralJournalExportTest, ::testing::Values(Where::Embedded), WhereName);
