#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/controls/PageCommands.h"
#include "data/services/ReportServices.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "reports/catalogue/DMReports.h"
#include "reports/catalogue/Reports.h"
#include "reports/catalogue/ReportsTree.h"
#include "reports/documents/BillLayout.h"
#include "reports/engine/LayoutPreview.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include "logic/TransferSlips.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportPeriod.h"
#include "reports/hotel/HotelReports.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include "tests/dbsupport/FakeReportViewer.h"
#include "tests/hotel/StayFixture.h"
#include "tests/reports/DrawnText.h"
#include "tests/reports/GoldenFile.h"
#include "tests/reports/SalesSetUp.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <tuple>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The Reports page docked in a main window's panel over sales at the bar (workstation 1) and in the
// restaurant (workstation 2) of March 2024: on Tuesday the 5th at the bar, Burger 2 x 30.00 and Cola 1
// x 35.00 sold by the worker as hostess, paid in Cash 50.00 and Card 45.00; on Sunday the 10th in the
// restaurant, Burger 1 x 40.00 paid in Cash. Two stock locations.
class ReportsPageTest : public DocumentTestBase
{
public:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        if (HasFatalFailure()) return;
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", appData.path().toUtf8());
        for (const char *table : {"OrderPmnt", "MenuMod", "MenuItem", "SOrder", "InvChange", "Item",
                                  "ItemCat", "WorkStation", "SalesLoc", "StockLoc"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        Exec(QStringLiteral("insert into StockLoc (stocklocid, name) values (1, 'Cellar')"));
        Exec(QStringLiteral("insert into StockLoc (stocklocid, name) values (2, 'Kitchen')"));
        WriteSalesSetUp(dm->co);
        worker = Value(QStringLiteral("select min(workerid) from Worker")).toInt();
        Exec(QStringLiteral("update Worker set fname = 'Ann', lname = 'Lee' where workerid = ?"), {worker});
        const int first = Order(1, QDateTime(QDate(2024, 3, 5), QTime(20, 0)), "95");
        Line(first, 1, 2, 30);
        Line(first, 2, 1, 35);
        Payment(first, 1, "50");
        Payment(first, 2, "45");
        const int second = Order(2, QDateTime(QDate(2024, 3, 10), QTime(13, 0)), "40");
        Line(second, 1, 1, 40);
        Payment(second, 1, "40");

        frame = std::make_unique<DockingFrame>();
        RegisterReportsCatalogue();
        Services::Get<TReportsCatalogue>().CreateReportsModule();
        dmReports->PrintDate = QDateTime(QDate(2024, 4, 1), QTime(9, 30));
    }
    void TearDown() override
    {
        if (frame) qDeleteAll(frame->Panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        frame.reset();
        dmReports.reset();
        Services::Register<TReportsCatalogue>(nullptr);
        IsAdmin = false;
        qputenv("XDG_DATA_HOME", m_savedData);
        QLocale::setDefault(m_locale);
        DocumentTestBase::TearDown();
    }

    static QVariant M(const char *Text)
    {
        return QVariant::fromValue(Money::fromText(QString::fromLatin1(Text)));
    }
    int Order(int Workstation, const QDateTime &End, const char *Total)
    {
        return Value(QStringLiteral("insert into SOrder (orderno, status, sdate, edate, subtotal, total, "
                                    "partscount, workstationid, workerid) values (1, 1, ?, ?, ?, ?, 1, ?, ?) "
                                    "returning orderid"),
                     {End.addSecs(-3600), End, M(Total), M(Total), Workstation, worker})
            .toInt();
    }
    void Line(int OrderId, int ItemId, int Qty, int Price)
    {
        Exec(QStringLiteral(
                 "insert into MenuItem (orderid, itemid, qty, price, status, hostessid) values (?, ?, "
                 "?, ?, 1, ?)"),
             {OrderId, ItemId, Qty, Price, worker});
    }
    void Payment(int OrderId, int PayOptionId, const char *Net)
    {
        Exec(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, "
                            "workerid) values (?, 0, ?, ?, ?, 0, ?)"),
             {OrderId, PayOptionId, M(Net), M(Net), worker});
    }

    // The page as the Reports command opens it.
    TfrmReports *Open()
    {
        Services::Get<TReportsCatalogue>().OpenReportsPage();
        auto *page = frame->Shown<TfrmReports>();
        EXPECT_NE(page, nullptr);
        return page;
    }
    static QTreeWidgetItem *Node(TfrmReports *Page, int Code)
    {
        for (QTreeWidgetItemIterator it(Page->trwReports); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).isValid() && (*it)->data(0, Qt::UserRole).toInt() == Code)
                return *it;
        return nullptr;
    }
    static void Choose(TfrmReports *Page, int Code)
    {
        QTreeWidgetItem *node = Node(Page, Code);
        ASSERT_NE(node, nullptr) << "no node of code " << Code;
        Page->trwReports->setCurrentItem(node);
    }
    static void Between(TfrmReports *Page, QDate From, QDate To)
    {
        Page->radBetween->setChecked(true);
        Page->dtFromDate->setDate(From);
        Page->dtToDate->setDate(To);
    }
    // The designed report that Preview shows, as the engine's golden text; Rendering names the picture of the
    // preview written on the way.
    static QString PreviewedText(TfrmReports *Page, const QString &Rendering = QString())
    {
        QString text;
        OnModal<TfrmLayoutPreview>([&](TfrmLayoutPreview *Preview) {
            text = Preview->Report().GoldenText();
            if (!Rendering.isEmpty()) SaveRendering(Rendering, Preview);
            Preview->close();
        });
        Page->btnPreview->click();
        return text;
    }
    // The texts shown by the objects named Name, in print order.
    static QStringList Shown(const QString &Golden, const QString &Name)
    {
        QStringList texts;
        for (const QString &line : Golden.split(u'\n'))
            if (line.section(u' ', 2, 2) == Name) texts << line.section(u'"', 1, 1);
        return texts;
    }

    QTemporaryDir appData;
    std::unique_ptr<DockingFrame> frame;
    int worker = 0;

private:
    QLocale m_locale;
    QByteArray m_savedData;
};

// Clicks Button, which is to show no window: one that it shows fails the test and is closed.
void ClickShowingNothing(QPushButton *Button)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a window was shown: " << modal->metaObject()->className();
            modal->close();
        }
    });
    guard.start(2000);
    Button->click();
}

} // namespace

// Per code, the option panels and lists that the page shows; the locations have enough entries.
TEST_P(ReportsPageTest, OptionRulesShowWhatTheReportTakes)
{
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    page->cbxStockLocation->setCurrentIndex(1);
    const struct
    {
        int code;
        const char *shown;
    } cases[] = {
        {8, "pnlPeriod radForLast pnlOrderBy cbxSalesLocation"},
        {61, "pnlPeriod cbxStockLocation"},
        {25, "pnlPeriod radForLast pnlForDate radForDate chkShowNegOnHQty chkShowROPoint cbxStockLocation"},
        {26, "pnlPeriod radForLast pnlForDate radForDate chkShowNegOnHQty cbxStockLocation"},
        {41, "pnlPeriod radForLast pnlDatePeriod cbxSalesLocation"},
        {74, "pnlPeriod radForLast cbxSalesLocation cbxWorker btnChooseEvents"},
        {73, "pnlPeriod radForLast cbxSalesLocation cbxStockLocation btnChooseCats btnChooseItems"},
        {77, "pnlForDate"},
        {21, ""},
        {13, "pnlPeriod radForLast"},
        {43, "pnlPeriod radForLast"},
    };
    const char *const controls[] = {
        "pnlPeriod",     "radForLast",       "pnlDatePeriod",  "pnlForDate",       "radForDate",
        "pnlOrderBy",    "chkShowNegOnHQty", "chkShowROPoint", "cbxSalesLocation", "cbxStockLocation",
        "btnChooseCats", "btnChooseItems",   "cbxWorker",      "btnChooseEvents"};
    for (const auto &c : cases) {
        Choose(page, c.code);
        EXPECT_TRUE(page->btnPreview->isEnabled()) << c.code;
        QStringList shown;
        for (const char *name : controls) {
            auto *control = page->findChild<QWidget *>(QLatin1String(name));
            ASSERT_TRUE(control) << name;
            if (control->isVisibleTo(page)) shown << QLatin1String(name);
        }
        EXPECT_EQ(shown.join(u' '), QLatin1String(c.shown)) << "code " << c.code;
    }
    // The reorder point only with a stock location chosen; a group node disables Preview.
    Choose(page, 25);
    page->cbxStockLocation->setCurrentIndex(0);
    EXPECT_FALSE(page->chkShowROPoint->isVisibleTo(page));
    page->trwReports->setCurrentItem(page->trwReports->topLevelItem(0));
    EXPECT_FALSE(page->btnPreview->isEnabled());
    EXPECT_EQ(page->lblRepName->text(), TranslateText(567, QStringLiteral("Inventory On Hand by Items")));
}

// The lists stay hidden without enough entries: the sales locations need one besides "all", the stock
// locations two.
TEST_P(ReportsPageTest, LocationListsNeedEnoughEntries)
{
    Exec(QStringLiteral("delete from WorkStation"));
    Exec(QStringLiteral("delete from SalesLoc"));
    Exec(QStringLiteral("delete from StockLoc where stocklocid = 2"));
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->cbxSalesLocation->count(), 1);
    EXPECT_EQ(page->cbxStockLocation->count(), 2);
    for (int code : {8, 25, 73}) {
        Choose(page, code);
        EXPECT_FALSE(page->cbxSalesLocation->isVisibleTo(page)) << code;
        EXPECT_FALSE(page->cbxStockLocation->isVisibleTo(page)) << code;
    }
}

// The page as the command opens it: no report, the last 30 days, the first units, workers after "All
// workers", the locations after their "all" entries.
TEST_P(ReportsPageTest, OpensWithTheLastThirtyDays)
{
    Prefs->WorkerLogggingEvents = QStringLiteral("1,4");
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(page->ReportCode, 0);
    EXPECT_EQ(page->dtFromDate->date(), today.addDays(-30));
    EXPECT_EQ(page->dtToDate->date(), today);
    EXPECT_EQ(page->dtForDate->date(), today);
    // The days as the program writes them, whatever the locale.
    for (QDateEdit *box : {page->dtFromDate, page->dtToDate, page->dtForDate})
        EXPECT_EQ(box->text(), box->date().toString(Qt::ISODate)) << box->objectName().toStdString();
    EXPECT_EQ(page->cbxLast->currentIndex(), 0);
    EXPECT_EQ(page->cbxThis->currentIndex(), 0);
    EXPECT_FALSE(page->btnPreview->isEnabled());
    EXPECT_EQ(page->trwReports->currentItem(), page->trwReports->topLevelItem(0));
    EXPECT_EQ(page->cbxWorker->itemText(0), QStringLiteral("All workers"));
    EXPECT_EQ(page->cbxWorker->itemData(1).toInt(), worker);
    EXPECT_TRUE(page->cbxWorker->itemText(1).startsWith(QStringLiteral("Ann Lee (")));
    EXPECT_EQ(page->cbxSalesLocation->count(), 3);
    EXPECT_EQ(page->cbxSalesLocation->currentData().toInt(), 0);
    EXPECT_EQ(page->cbxStockLocation->count(), 3);
    EXPECT_EQ(page->WorkerEvents, QStringLiteral("1,4"));
    // The period controls write the reports period.
    Between(page, QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(ReportsPeriod().Kind, TReportPeriod::TKind::Between);
    EXPECT_EQ(ReportsPeriod().FromDate, QDate(2024, 3, 1));
    EXPECT_EQ(ReportsPeriod().ToDate, QDate(2024, 3, 31));
    // Each period mode shows its own controls.
    const struct
    {
        QRadioButton *TfrmReports::*radio;
        const char *name;
        std::vector<QWidget *> shown, hidden;
    } modes[] = {
        {&TfrmReports::radAllDates, "all-dates", {}, {page->dtFromDate, page->seLast, page->cbxThis}},
        {&TfrmReports::radBetween,
         "between",
         {page->dtFromDate, page->dtToTime},
         {page->seLast, page->cbxThis}},
        {&TfrmReports::radForLast,
         "for-last",
         {page->seLast, page->cbxLast},
         {page->dtFromDate, page->cbxThis}},
        {&TfrmReports::radThis, "this", {page->cbxThis}, {page->dtFromDate, page->seLast}},
    };
    Choose(page, 8);
    for (const auto &m : modes) {
        (page->*m.radio)->setChecked(true);
        for (QWidget *w : m.shown)
            EXPECT_TRUE(w->isVisibleTo(page)) << m.name << " " << w->objectName().toStdString();
        for (QWidget *w : m.hidden)
            EXPECT_FALSE(w->isVisibleTo(page)) << m.name << " " << w->objectName().toStdString();
        SaveRendering(QStringLiteral("reports-page-") + QLatin1String(m.name), page);
    }
}

// Escape keeps the page's placement under its name and closes it; Help shows with the help buttons.
TEST_P(ReportsPageTest, EscapeKeepsThePlacementAndClosesThePage)
{
    for (const bool help : {false, true}) {
        Prefs->ShowHelpButtons = help;
        TfrmReports page(&frame->Panel);
        EXPECT_EQ(page.btnHelp->isVisibleTo(&page), help);
    }
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_FALSE(page->isVisible());
    const QString section = QStringLiteral("frmReports");
    EXPECT_EQ(MemIni->ReadInteger(section, QStringLiteral("Width"), 0), page->width());
    EXPECT_EQ(MemIni->ReadInteger(section, QStringLiteral("Height"), 0), page->height());
    EXPECT_EQ(MemIni->ReadInteger(section, QStringLiteral("WindState"), -1), 0);
    EXPECT_EQ(page->trwReports->topLevelItemCount(), 0) << "the tree is cleared with the page hidden";
}

// What the tree offers follows the settings and the login; the restaurant edition's reports never show.
TEST_P(ReportsPageTest, TreeFollowsTheSettings)
{
    const struct
    {
        const char *name;
        bool inventory, tables, tickets, admin;
        std::vector<int> offered, absent;
    } cases[] = {
        {"plain",
         false,
         false,
         false,
         false,
         {0, 13, 21, 22, 77, 78, 79, 80},
         {7, 25, 28, 58, 12, 15, 19, 37, 39}},
        {"inventory and tables", true, true, false, false, {7, 25, 71, 73, 28, 70, 58, 60}, {}},
        {"tickets", false, false, true, false, {21, 79}, {22, 80}},
        {"tickets, administrator", false, false, true, true, {21, 22, 79, 80}, {}},
    };
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    for (const auto &c : cases) {
        Prefs->UseInventoryModule = c.inventory;
        Prefs->UseTables = c.tables;
        Prefs->UseTickets = c.tickets;
        IsAdmin = c.admin;
        DockFormInMain(page); // shown again: the tree is rebuilt
        for (int code : c.offered) {
            EXPECT_NE(Node(page, code), nullptr) << c.name << ": " << code;
            EXPECT_TRUE(CatalogueOffers(code)) << c.name << ": " << code;
        }
        for (int code : c.absent) {
            EXPECT_EQ(Node(page, code), nullptr) << c.name << ": " << code;
            EXPECT_FALSE(CatalogueOffers(code)) << c.name << ": " << code;
        }
        const bool inventoryGroup = std::ranges::any_of(CatalogueTree(), [](const TCatalogueGroup &g) {
            return g.Caption == QLatin1String("Inventory");
        });
        EXPECT_EQ(inventoryGroup, c.inventory) << c.name;
    }
    EXPECT_EQ(page->trwReports->topLevelItem(0)->text(0), QStringLiteral("Hotel"));
    Prefs->UseInventoryModule = true;
    DockFormInMain(page);
    ASSERT_NE(Node(page, 71), nullptr);
    EXPECT_EQ(Node(page, 71)->text(0), QStringLiteral("Inventory On Hand by Items Details"));
}

// A node shown before the settings changed does not run a report they now hide.
TEST_P(ReportsPageTest, PreviewChecksTheCodeAgainstTheSettings)
{
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    Choose(page, 22);
    Prefs->UseTickets = true;
    ClickShowingNothing(page->btnPreview);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 18601);
    EXPECT_FALSE(page->btnPreview->isEnabled());
}

TEST_P(ReportsPageTest, BetweenWithToBeforeFromRunsNothing)
{
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    Choose(page, 8);
    Between(page, QDate(2024, 3, 31), QDate(2024, 3, 1));
    ClickShowingNothing(page->btnPreview);
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList{QStringLiteral("Specified period in Between condition is invalid")});
    EXPECT_FALSE(dmReports->qryReports.Active());
    // The clients' account totals take no period.
    Choose(page, 45);
    EXPECT_FALSE(PreviewedText(page).isEmpty());
    EXPECT_EQ(prompt.Errors.size(), 1);
}

// Sales by menu item at the bar in March, by name: the item column's caption, the period and the location.
TEST_P(ReportsPageTest, PreviewsMenuItemsAtTheChosenSalesLocation)
{
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    Choose(page, 8);
    Between(page, QDate(2024, 3, 1), QDate(2024, 3, 31));
    page->cbxSalesLocation->setCurrentIndex(page->cbxSalesLocation->findText(QStringLiteral("Bar")));
    const QString text = PreviewedText(page, QStringLiteral("reports-preview-menu-items"));
    EXPECT_EQ(Shown(text, QStringLiteral("m1Column")), QStringList{QStringLiteral("Menu Item")});
    EXPECT_EQ(Shown(text, QStringLiteral("mSalesLocation")), QStringList{QStringLiteral("Bar")});
    EXPECT_TRUE(
        Shown(text, QStringLiteral("mPeriod")).value(0).startsWith(QStringLiteral("Period: between")));
    ExpectGoldenText(text, QStringLiteral("catalogue-menu-items.txt"), "*PreviewsMenuItems*");
    EXPECT_FALSE(dmReports->qryReports.Active()) << "closed with the preview";
    ASSERT_FALSE(page->lblRepName->text().isEmpty());
    EXPECT_EQ(MailSubject, page->lblRepName->text() + QStringLiteral(" from ") + GetPropertyName())
        << "the subject the preview's Send Mail offers";
}

// Sales by month and by day of week name their periods: March, and Sunday for weekday 0.
TEST_P(ReportsPageTest, PreviewsNameMonthsAndWeekdays)
{
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    Between(page, QDate(2024, 3, 1), QDate(2024, 3, 31));
    Choose(page, 2);
    EXPECT_EQ(Shown(PreviewedText(page), QStringLiteral("mmo1Column")), QStringList{QStringLiteral("March")});
    Choose(page, 6);
    EXPECT_EQ(Shown(PreviewedText(page), QStringLiteral("mmo1Column")),
              (QStringList{QStringLiteral("Sunday"), QStringLiteral("Tuesday")}));
}

// The journal lists the payment names of each order on every row of it.
TEST_P(ReportsPageTest, JournalShowsThePaymentsOfEachOrder)
{
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    Choose(page, 13);
    Between(page, QDate(2024, 3, 1), QDate(2024, 3, 31));
    const QString text = PreviewedText(page, QStringLiteral("reports-preview-journal"));
    EXPECT_EQ(
        Shown(text, QStringLiteral("mmoPmnt")),
        (QStringList{QStringLiteral("Cash,Card"), QStringLiteral("Cash,Card"), QStringLiteral("Cash")}));
    ExpectGoldenText(text, QStringLiteral("catalogue-journal.txt"), "*JournalShowsThePayments*");
}

// The inventory journal names each change's type and stock location, the reversal of a deleted transfer slip
// as the moves it undoes; it writes its dates in the program's format, its quantities in one format, and every
// text fits its column.
TEST_P(ReportsPageTest, InventoryJournalNamesTheChangeAndTheLocation)
{
    for (auto [item, qty, type, location, day] : {std::tuple{1, -2.0, 8, 1, 5}, std::tuple{2, 1.5, 16, 2, 6}})
        Exec(QStringLiteral("insert into InvChange (itemid, sdate, qty, cost, changetypeid, stocklocid) values "
                            "(?, ?, ?, 2, ?, ?)"),
             {item, QDateTime(QDate(2024, 3, day), QTime(10, 0)), qty, type, location});
    // A slip from the cellar to the kitchen, closed and then deleted.
    const int slip = NewTSlip(dm->co, 1);
    Exec(QStringLiteral("update TSlip set tostocklocid = 2 where tslipid = ?"), {slip});
    AddTSlipLine(dm->co, slip, 1);
    CloseTSlip(dm->co, slip);
    DeleteTSlip(dm->co, slip);
    Exec(QStringLiteral("update InvChange set sdate = '2024-03-07 11:00' where changetypeid in (16, 17) and "
                        "orderitemid is not null"));
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    Choose(page, 57);
    Between(page, QDate(2024, 3, 1), QDate(2024, 3, 31));
    QString text;
    OnModal<TfrmLayoutPreview>([&](TfrmLayoutPreview *Preview) {
        text = Preview->Report().GoldenText();
        SaveRendering(QStringLiteral("reports-preview-inventory-journal"), Preview);
        // The landscape page shows its whole width, the costs at its right edge included.
        EXPECT_LE(Preview->imgPage->width(), Preview->scrPage->viewport()->width());
        for (const TDrawnObject &o : Preview->Report().Objects) {
            if (o.Object->Type == TObjectType::Text && o.Band != QLatin1String("ReportTitle1")) {
                EXPECT_LE(DrawnTextWidth(o), o.Box.width()) << o.Object->Name.toStdString();
            }
        }
        Preview->close();
    });
    page->btnPreview->click();
    EXPECT_EQ(Shown(text, QStringLiteral("lblChangeType")), QStringList{QStringLiteral("Change Type")});
    EXPECT_EQ(Shown(text, QStringLiteral("mmoChangeType")),
              (QStringList{QStringLiteral("Sale"), QStringLiteral("Transfer in"), QStringLiteral("Transfer out"),
                           QStringLiteral("Transfer in"), QStringLiteral("Transfer in undone"),
                           QStringLiteral("Transfer out undone")}));
    EXPECT_EQ(Shown(text, QStringLiteral("mmoStockLocation")),
              (QStringList{QStringLiteral("Cellar"), QStringLiteral("Kitchen"), QStringLiteral("Cellar"),
                           QStringLiteral("Kitchen"), QStringLiteral("Kitchen"), QStringLiteral("Cellar")}));
    EXPECT_EQ(Shown(text, QStringLiteral("mmoSDate")).value(0), QStringLiteral("2024-03-05 10:00:00"));
    EXPECT_EQ(Shown(text, QStringLiteral("mmoQty")).mid(0, 2), (QStringList{QuantityText(-2), QuantityText(1.5)}));
    ExpectGoldenText(text, QStringLiteral("catalogue-inventory-journal.txt"), "*InventoryJournalNames*");
}

// Sales by hostess with the hostess's items under her.
TEST_P(ReportsPageTest, HostessDetailsFollowTheirHostess)
{
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    Choose(page, 23);
    Between(page, QDate(2024, 3, 1), QDate(2024, 3, 31));
    const QString text = PreviewedText(page);
    EXPECT_EQ(Shown(text, QStringLiteral("dmmoQty")),
              (QStringList{QStringLiteral("3.000"), QStringLiteral("1.000")}));
    ExpectGoldenText(text, QStringLiteral("catalogue-hostess-details.txt"), "*HostessDetailsFollow*");
}

// A database error while the queries open is shown; the queries are closed and the page works on.
TEST_P(ReportsPageTest, DatabaseErrorLeavesThePageUsable)
{
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    Choose(page, 40);
    // The price list's query then names a column that is not there.
    Exec(QStringLiteral("drop trigger ITEMID_BI"));
    Exec(QStringLiteral("alter table Item alter column name to itemname"));
    ClickShowingNothing(page->btnPreview);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_FALSE(dmReports->qryReports.Active());
    Exec(QStringLiteral("alter table Item alter column itemname to name"));
    EXPECT_TRUE(Shown(PreviewedText(page), QStringLiteral("mmoName")).contains(QStringLiteral("Burger")));
}

// The hotel's pages go to the viewer for the For Date's day, without printing.
TEST_P(ReportsPageTest, HtmlReportsShowInTheViewer)
{
    RegisterHotelReports();
    FakeReportViewer viewer;
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    Choose(page, 48);
    page->dtForDate->setDate(QDate(2024, 3, 5));
    page->btnPreview->click();
    ASSERT_EQ(viewer.Shown.size(), 1);
    EXPECT_TRUE(viewer.Shown[0].contains(QStringLiteral("2024-03-05"))) << viewer.Shown[0].toStdString();
}

// The Z-out codes go to the X/Z-out builder as reprints: printed without asking with tickets, else only
// shown.
TEST_P(ReportsPageTest, ZOutCodesReachTheXZOutBuilder)
{
    const struct
    {
        int code;
        bool tickets;
        TXZOutKind kind;
        int printChoice;
    } cases[] = {{21, false, TXZOutKind::xzoCashDrawer, 2},
                 {22, false, TXZOutKind::xzoPropertyClose, 2},
                 {79, true, TXZOutKind::xzoStatus, 1},
                 {80, true, TXZOutKind::xzoMonthly, 1}};
    for (const auto &c : cases) {
        Prefs->UseTickets = c.tickets;
        const std::optional<TXZOutRequest> request = XZOutRequestOf(c.code);
        ASSERT_TRUE(request) << c.code;
        EXPECT_EQ(request->Kind, c.kind) << c.code;
        EXPECT_EQ(request->PrintChoice, c.printChoice) << c.code;
        EXPECT_TRUE(request->IsCopy) << c.code;
    }
    EXPECT_FALSE(XZOutRequestOf(13));
    Prefs->UseTickets = false;
    BillPrinter = new TPOSPrinter;
    RegisterBillPreview();
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    Choose(page, 21);
    QString shown;
    OnModal<TfrmLayoutPreview>([&](TfrmLayoutPreview *Preview) {
        for (const TDrawnObject &o : Preview->Report().Objects)
            shown += o.Text + QLatin1Char('\n');
        Preview->close();
    });
    page->btnPreview->click();
    delete BillPrinter;
    BillPrinter = nullptr;
    EXPECT_TRUE(shown.contains(XZOutTitle(TXZOutKind::xzoCashDrawer))) << shown.toStdString();
    EXPECT_TRUE(prompt.YesNoQuestions.isEmpty()) << "print mode 2 asks nothing";
}

INSTANTIATE_TEST_SUITE_P(Db, ReportsPageTest, ::testing::Values(Where::Embedded), WhereName);

// As a new user tries it on the server's database: Reports, "Sales by menu item", Between two dates, Preview,
// then the preview's export to PDF; the file holds the items and the grand total.
class ReportsPageEndToEndTest : public ReportsPageTest
{
};

TEST_P(ReportsPageEndToEndTest, SalesByMenuItemExportedToPdf)
{
    TfrmReports *page = Open();
    ASSERT_TRUE(page);
    const QList<QTreeWidgetItem *> found = page->trwReports->findItems(QStringLiteral("Sales by menu item"),
                                                                       Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    const QRect node = page->trwReports->visualItemRect(found[0]);
    QTest::mouseClick(page->trwReports->viewport(), Qt::LeftButton, {}, node.center());
    EXPECT_EQ(page->lblRepName->text(), QStringLiteral("Sales by menu item"));
    QTest::mouseClick(page->radBetween, Qt::LeftButton);
    page->dtFromDate->setDate(QDate(2024, 3, 1));
    page->dtToDate->setDate(QDate(2024, 3, 31));
    const QString pdf = appData.filePath(QStringLiteral("menu-items.pdf"));
    OnModal<TfrmLayoutPreview>([&](TfrmLayoutPreview *Preview) {
        Preview->cmbExport->setCurrentIndex(Preview->cmbExport->findData(int(TLayoutExport::Pdf)));
        OnModal<QFileDialog>([&](QFileDialog *Dialog) {
            Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(pdf);
            QMetaObject::invokeMethod(Dialog, "accept");
        });
        QTest::mouseClick(Preview->btnExport, Qt::LeftButton);
        Preview->close();
    });
    QTest::mouseClick(page->btnPreview, Qt::LeftButton);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(u'\n').toStdString();
    const QString text = PdfText(pdf);
    for (const char *shown : {"Sales by menu item", "Burger", "Cola", "Grand Total", "135.00"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << " in:\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, ReportsPageEndToEndTest, ::testing::Values(Where::Server), WhereName);
