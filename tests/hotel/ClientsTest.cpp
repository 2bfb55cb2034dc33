/*
 * Drives the clients page and the rules behind it against a database: searching, choosing a client
 * for an order, account movements, stored files, scanning, import, export and printing. A test
 * usually writes its rows with SQL, opens the page through Show, clicks the page's own buttons and
 * then reads both the widgets and the tables back. The page works on the shared dataset
 * dm->qryClients and is shaped by globals such as Prefs, WorkerRights, IsAdmin and ClientsChanged,
 * so these are set before it is shown. Screens outside the page are replaced by fakes, and
 * questions, messages and errors are collected in prompt. A handler for a modal window is
 * installed before the click that opens it, because that click returns only when the window has
 * closed.
 */
#include "hotel/Clients.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "hotel/ChooseClientType.h"
#include "hotel/ChooseSOrder.h"
#include "hotel/ChooseStay.h"
#include "hotel/ClientFiles.h"
#include "hotel/ClientRules.h"
#include "hotel/DMHotel.h"
#include "hotel/ImageScanner.h"
#include "hotel/ScanSource.h"
#include "hotel/StayLogic.h"
#include "logic/ClientAccount.h"
#include "logic/MoneyText.h"
#include "logic/SmtpMail.h"
#include "tests/dbsupport/FakeCustomerDocuments.h"
#include "tests/dbsupport/FakeDepositPayment.h"
#include "tests/dbsupport/FakeReportViewer.h"
#include "tests/dbsupport/ListPageProbes.h"
#include "tests/dbsupport/RecordingImport.h"
#include "tests/hotel/HotelFixture.h"
#include "tests/shell/ShellFakes.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestSupport.h"
#include <QAbstractButton>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

// Records the files the program asks the desktop to open.
class FileOpenRecorder : public QObject
{
    Q_OBJECT
public:
    // Local paths in the order they were opened. The count matters as much as the content: a
    // refused file shows as a list that did not grow.
    QStringList Opened;
public Q_SLOTS:
    // QDesktopServices calls this by its name, "open", through the meta-object system. It
    // therefore has to stay a slot taking a QUrl, with Q_OBJECT above and the moc include at the
    // end of the file; renaming it means changing the string given to setUrlHandler too.
    void open(const QUrl &Url) { Opened << Url.toLocalFile(); }
};

namespace {

// Clients written directly, a prefs object of the test's own and the order screen's stand-in.
class ClientsTest : public HotelFixture
{
public:
    void SetUp() override
    {
        HotelFixture::SetUp();
        // A fatal assertion in the base class only leaves the base class's own SetUp. Without this
        // check the statements below would run on a fixture that was not set up.
        if (HasFatalFailure()) return;
        // Every test starts from a freshly made TPrefs and may change it freely; the former object
        // waits in savedPrefs until TearDown.
        savedPrefs = std::exchange(Prefs, std::make_unique<TPrefs>());
        // Rows that belong to a client go before the Client table itself, so no row points at a
        // client that is already gone.
        for (const char *table : {"ClientFile", "LoyaltyPoint", "ClientAccount", "Client"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // These globals outlive a test. IsAdmin and ClientsChanged are reset here and not in
        // TearDown, so a test of this fixture does not depend on what the one before left in them.
        IsAdmin = false;
        WorkerRights = TSecRights();
        ClientsChanged = false;
        dm->SetMoneyDisplayFormat(MoneyFormat); // as the settings load does
    }
    void TearDown() override
    {
        // The page goes first, while the preferences it was shown with and the base class's
        // database are still there for its destructor. The saved preferences come back only after
        // that.
        page.reset();
        Prefs = std::move(savedPrefs);
        WorkerRights = TSecRights();
        HotelFixture::TearDown();
    }
    int NewClient(const QString &First, const QString &Last, const QVariant &Code = {},
                  const QVariant &Barcode = {})
    {
        // A code or bar code that is left out is bound as an invalid QVariant and so stored as
        // NULL. The balance starts at 0 and Move does not change it, so a test that needs a
        // balance on the client updates accountbalance itself.
        return Value(QStringLiteral("insert into Client (fname, lname, code, barcode, accountbalance) values "
                                    "(?, ?, ?, ?, 0) "
                                    "returning clientid"),
                     {First, Last, Code, Barcode})
            .toInt();
    }
    // The first and last names of the list's rows, as the grid shows them.
    static QStringList NamesShown(TfrmClients *Page)
    {
        // Reads the grid's model and not the dataset, so it checks the rows and their order as
        // displayed, without stepping through the dataset the way Surnames does. Columns 0 and 1
        // are the titles "Name" and "Surname".
        QStringList rows;
        const QAbstractItemModel *model = Page->grdClients->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString() + QLatin1Char(' ') +
                        model->index(row, 1).data().toString();
        return rows;
    }
    // An order of the client, closed, with the given total.
    int Order(int ClientId, const char *Total, const QVariant &DueDate = {})
    {
        // Every order gets the number 1, so tests tell orders apart by the orderid returned here.
        // A due date left out is stored as NULL, and a ClientId of 0 gives an order that has no
        // client yet. The total is only a column of the order: the client owes it once Move has
        // written a charge for it.
        return Value(
                   QStringLiteral("insert into SOrder (orderno, status, ordertype, clientid, total, duedate) "
                                  "values (1, 1, 1, ?, ?, ?) returning orderid"),
                   {ClientId, QVariant::fromValue(Money::fromText(QString::fromLatin1(Total))), DueDate})
            .toInt();
    }
    // A client-account row: a charge of the order (move type 0), or a payment against it (orderid).
    void Move(int ClientId, int MoveType, int MoveOrderId, const char *Amount, const QVariant &OrderId = {})
    {
        // The sign carries the direction: a charge is positive, a payment or deposit negative, as
        // in "120" and "-80". The stay is written as 0, which counts as linked to no stay, and an
        // OrderId left out is stored as NULL, linked to no order. Neither the client's balance nor
        // the order is touched.
        Exec(QStringLiteral(
                 "insert into ClientAccount (sdate, amount, clientid, movetypeid, moveorderid, stayid, "
                 "orderid) values (current_timestamp, ?, ?, ?, ?, 0, ?)"),
             {QVariant::fromValue(Money::fromText(QString::fromLatin1(Amount))), ClientId, MoveType,
              MoveOrderId, OrderId});
    }
    QStringList Surnames(Dataset &ds)
    {
        // Walks the dataset itself from first to last and leaves its cursor at the end. A test
        // that needs a certain current client afterwards has to position the dataset again.
        QStringList names;
        for (ds.First(); !ds.Eof(); ds.Next())
            names << ds.FieldByName(QStringLiteral("lname")).AsString();
        return names;
    }
    TfrmClients *Show(quint8 Mode, int TargetId = 0, int ClientId = 0)
    {
        // The constructor takes no arguments, so the mode and the ids are put in before show().
        // The returned pointer is owned by the page member and is valid until the next Show or
        // page.reset(). Since the new page is constructed before reset() deletes the former one,
        // tests that show a second page call page.reset() first, so that two pages do not live at
        // once.
        auto *p = new TfrmClients;
        page.reset(p);
        p->ClientsMode = Mode;
        p->ClientsTargetId = TargetId;
        p->ClientsClientId = ClientId;
        p->resize(900, 640);
        p->show();
        return p;
    }
    // The modal windows shown while Act runs, each closed at once.
    static int WindowsShownWhile(const std::function<void()> &Act)
    {
        // Act usually blocks in the modal window's own event loop. The timer fires inside that
        // loop every 10 ms, counts the active modal window and closes it, which lets Act go on. A
        // window that is still open at the next tick is counted again, so the number is exact only
        // for windows that close at once; the callers here look for 0.
        int windows = 0;
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                ++windows;
                w->close();
            }
        });
        guard.start(10);
        Act();
        return windows;
    }
    void Search(TfrmClients *p, const QString &Text)
    {
        // The text is set directly, without key strokes, and the search itself starts with the
        // button as it does for a user.
        p->cbxSearch->setEditText(Text);
        QTest::mouseClick(p->btnFindNow, Qt::LeftButton);
    }

    std::unique_ptr<TPrefs> savedPrefs;
    std::unique_ptr<TfrmClients> page;
    // The calls made to the fakes built with this log, in the order they came, such as "NewOrder
    // 5" followed by "GetOrder". Comparing the whole list also shows that nothing else was called.
    CallLog log;
};

} // namespace

// The search: a code or bar code only as a whole (any letter case), a name part in any of the name and
// address columns; quotes and wildcard characters are searched for as they are; no sort field sorts by
// surname.
TEST_P(ClientsTest, SearchMatchesCodesWholeAndNamePartsAnywhere)
{
    // The rows overlap on purpose. "ab" begins both Lee's code AB12 and the surname Abbot, so
    // finding only Abbot shows that a code is not matched in part. "lee" is a surname and also the
    // start of Reed's city Leeds, so it must find both clients.
    NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("AB12"));
    NewClient(QStringLiteral("Carla"), QStringLiteral("Abbot"), {}, QStringLiteral("5829"));
    NewClient(QStringLiteral("Dan"), QStringLiteral("O'Neil"));
    NewClient(QStringLiteral("Eve"), QStringLiteral("Reed"));
    Exec(QStringLiteral("update Client set city = 'Leeds' where lname = 'Reed'"));
    Exec(QStringLiteral("update Client set company = '50% Off' where lname = 'O''Neil'"));

    // After the sort column come the other name column and the clientid. The key makes the order
    // complete: two clients with the same names still come in one fixed order. When the list is
    // sorted by fname, lname takes its place as the second column.
    EXPECT_EQ(ClientsSearchSQL(false, QString(), false),
              "select * from Client ORDER BY lname asc, fname, clientid");
    EXPECT_EQ(ClientsSearchSQL(false, QStringLiteral("fname"), true),
              "select * from Client ORDER BY fname desc, lname, clientid");

    // "l_e" would match "Lee" if the underscore reached the database as a wildcard, so its empty
    // result shows that the character is searched for literally. The quote in "o'n" must neither
    // end the SQL string nor get lost.
    const struct
    {
        const char *Case, *Text;
        QStringList Found;
    } cases[] = {
        {"code in another case", "ab12", {"Lee"}},
        {"part of a code", "ab", {"Abbot"}},
        {"bar code whole", "5829", {"Abbot"}},
        {"part of a bar code", "582", {}},
        {"name part in surnames and a city", "lee", {"Lee", "Reed"}},
        {"quote", "o'n", {"O'Neil"}},
        {"percent sign", "50%", {"O'Neil"}},
        {"underscore is no wildcard", "l_e", {}},
    };
    // One dataset serves every case, so each call of SetClientsSearch also has to replace what the
    // search before it left behind.
    Dataset ds(dm->co);
    for (const auto &c : cases) {
        SetClientsSearch(ds, QLatin1String(c.Text), QString(), false);
        ds.Open();
        EXPECT_EQ(Surnames(ds), c.Found) << c.Case;
    }
    // An empty text means no condition and an empty sort field means by surname, so all four
    // clients come back in surname order.
    SetClientsSearch(ds, QString(), QString(), false);
    ds.Open();
    EXPECT_EQ(Surnames(ds), QStringList({"Abbot", "Lee", "O'Neil", "Reed"}));
}

// Needs no database, so it is a plain TEST. A text counts as a swipe when it has a "%", a ";" and
// two "?". Track 2 is then the part between the ";" and the "?" after it, with blanks trimmed: ";
// 4111 ?" gives "4111". In "%B12;3?5829?" the marks are all there, so it is a swipe, but its ";"
// stands before the first "?" and track 2 stays empty.
TEST(ClientsSwipe, TypedSwipesGiveTheirTrackTwo)
{
    const struct
    {
        const char *Text;
        bool Swipe;
        const char *Track2;
    } cases[] = {
        {"%B123^X?;5829?", true, "5829"}, {"%B4111^DOE/J^2512?; 4111 ?", true, "4111"},
        {"%B123?;5829", false, ""}, // one "?" only
        {"B123?;5829?", false, ""}, // no "%"
        {"%B123?5829?", false, ""}, // no ";"
        {"%B12;3?5829?", true, ""}, // the ";" of track 2 comes after track 1
    };
    for (const auto &c : cases) {
        QString track2;
        EXPECT_EQ(TypedSwipeTrack2(QLatin1String(c.Text), track2), c.Swipe) << c.Text;
        // The track is compared only for a swipe; what the function leaves in it for other texts
        // is not fixed by this test.
        if (c.Swipe) {
            EXPECT_EQ(track2, QLatin1String(c.Track2)) << c.Text;
        }
    }
}

// The deposit chooser offers the account orders whose remaining due covers the deposit; with none it answers
// order 0 at once.
TEST_P(ClientsTest, AnAccountOrderIsOfferedWhenItsRemainingDueCoversTheDeposit)
{
    const int client = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Charged 120 and paid 80 leaves 40 due on this order. That is the limit the cases below try:
    // a deposit of 40 is still covered, 50 is not, and 0 is covered as well.
    const int charged = Order(client, "120");
    Move(client, 0, charged, "120");
    Move(client, 1, 0, "-80", charged);
    // This order has a total of 300 but no charge in ClientAccount. It is larger than every
    // deposit tried and still must not be offered, because the remaining due comes from the
    // account's movements and not from the order's total.
    const int notCharged = Order(client, "300");
    Q_UNUSED(notCharged);

    Dataset orders(dm->co);
    const struct
    {
        const char *Deposit;
        QList<int> Offered;
    } cases[] = {{"40", {charged}}, {"50", {}}, {"0", {charged}}};
    for (const auto &c : cases) {
        SetAccountOrders(orders, client, Money::fromText(QString::fromLatin1(c.Deposit)));
        orders.Open();
        QList<int> offered;
        for (orders.First(); !orders.Eof(); orders.Next())
            offered << orders.FieldByName(QStringLiteral("orderid")).AsInteger();
        EXPECT_EQ(offered, c.Offered) << c.Deposit;
    }
    SetAccountOrders(orders, client, Money::fromText(u"40"));
    orders.Open();
    // The column the chooser shows as "Total Due": 120 charged less 80 paid.
    EXPECT_EQ(orders.FieldByName(QStringLiteral("remdue")).AsMoney(), Money::fromText(u"40"));

    // No window comes.
    int orderId = -1;
    // A deposit of 50 is more than the 40 due, so there is nothing to choose from. The function
    // still returns true, as an accepted choice, and gives order 0. The id starts at -1 so that
    // the 0 checked next must have been written by the function.
    EXPECT_EQ(
        WindowsShownWhile([&] { EXPECT_TRUE(ChooseAccountOrder(client, orderId, Money::fromText(u"50"))); }),
        0);
    EXPECT_EQ(orderId, 0);

    // With an order to offer the grid comes; rendered as the user sees it.
    TfrmChooseSOrder chooser(orders);
    // The chooser is built straight on the dataset, which still holds the orders for a deposit of
    // 40, instead of through ChooseAccountOrder.
    EXPECT_EQ(chooser.windowTitle(), "Choose Order");
    EXPECT_EQ(GridTitles(chooser.grdOrders),
              QStringList({"Order No", "Date", "Total", "Due Date", "Total Due"}));
    // show() and not exec(): the test goes on at once and takes the picture without anybody having
    // to close the window.
    chooser.show();
    SaveRendering(QStringLiteral("hotel-choose-sorder"), &chooser);
}

// Choosing a client for an order: the client always, the discount only when the client has one, the due date
// with due dates in use and a payment term; an overdue balance is told.
TEST_P(ClientsTest, ChoosingForAnOrderWritesClientDiscountAndDueDate)
{
    FakeOrderScreen screen(log);
    Prefs->UseDueDates = true;
    const int plain = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    const int termed = NewClient(QStringLiteral("Bob"), QStringLiteral("Brown"));
    // The second client carries everything the first one lacks: a payment term of 30 days, a
    // discount of 10 percent and, below, an order of 60 that was due ten days ago and has no
    // payment.
    Exec(QStringLiteral("update Client set termc = 30, disc_perc = 10 where clientid = ?"), {termed});
    const int late = Order(termed, "60", QDateTime(QDate::currentDate().addDays(-10), QTime(0, 0)));
    Move(termed, 0, late, "60");
    const int order = Order(0, "100");
    // The order begins with its own discount of 5 and no due date, so the checks can tell a value
    // that was kept from one that was written. Status 0 replaces the closed status the helper
    // gives.
    Exec(QStringLiteral("update SOrder set disc_perc = 5, status = 0 where orderid = ?"), {order});

    auto *p = Show(1, order, plain);
    EXPECT_EQ(p->btnChoose->text(), "Choose for Order");
    // In this mode the page opens on the client passed to Show, so the button can be clicked
    // without selecting a row.
    EXPECT_EQ(dm->qryClients->FieldByName(QStringLiteral("clientid")).AsInteger(), plain);
    SaveRendering(QStringLiteral("hotel-clients-mode1"), p);
    QTest::mouseClick(p->btnChoose, Qt::LeftButton);
    // The three columns are joined into one text so that a single comparison covers them, and a
    // NULL due date shows as "-". The expected "id/5/-" means only the client was written.
    EXPECT_EQ(
        Value(
            QStringLiteral(
                "select clientid || '/' || cast(disc_perc as integer) || '/' || coalesce(duedate, '-') from "
                "SOrder where orderid = ?"),
            {order})
            .toString(),
        QStringLiteral("%1/5/-").arg(plain))
        << "no discount and no term: the order keeps its own";
    EXPECT_TRUE(prompt.Messages.isEmpty());
    EXPECT_EQ(screen.OrderId, order);

    // The client to choose is the current record of dm->qryClients, so moving that record is
    // enough to change the choice. The page is still open and its target is the same order, so the
    // second choice replaces the first client.
    ASSERT_TRUE(dm->qryClients->Locate(QStringLiteral("clientid"), termed));
    QTest::mouseClick(p->btnChoose, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral(
                        "select clientid || '/' || cast(disc_perc as integer) from SOrder where orderid = ?"),
                    {order})
                  .toString(),
              QStringLiteral("%1/10").arg(termed));
    // The term of 30 days counts from today.
    EXPECT_EQ(
        Value(QStringLiteral("select cast(duedate as date) from SOrder where orderid = ?"), {order}).toDate(),
        QDate::currentDate().addDays(30));
    // Exactly one message for both choices: Ann owes nothing and caused none, while Bob's unpaid
    // order of 60 is named with its amount.
    EXPECT_EQ(prompt.Messages,
              QStringList({"The customer has overdue: " + FormatMoneyWithSymbol(Money::fromText(u"60"))}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// Clients of one surname show by first name, whatever order the database keeps them in; an edit that moves a
// client in the name order moves it in the list the next time the list is read, and "New Order" goes to the
// client of the row the user clicked.
TEST_P(ClientsTest, TheListKeepsTheNameOrderAndTheRowClickedIsTheClientChosen)
{
    // The choose command is enabled only with an order screen registered, so this fake is needed
    // even though only its log is read.
    FakeOrderScreen screen(log);
    // Carl is inserted before the others, so a list that follows the order of insertion or of the
    // keys would not pass.
    const int carl = NewClient(QStringLiteral("Carl"), QStringLiteral("Smith"));
    NewClient(QStringLiteral("Anna"), QStringLiteral("Smith"));
    NewClient(QStringLiteral("Bob"), QStringLiteral("Adams"));
    NewClient(QStringLiteral("Bea"), QStringLiteral("Smith"));
    auto *p = Show(0);
    const auto shown = [p] { return NamesShown(p); };
    EXPECT_EQ(shown(), QStringList({"Bob Adams", "Anna Smith", "Bea Smith", "Carl Smith"}));

    // Clicks the middle of the row's first cell. visualRect gives viewport coordinates, so the
    // click has to go to the viewport and not to the grid, and the row is selected by the grid's
    // own mouse handling as it is for a user.
    const auto click = [p](int Row) {
        QTest::mouseClick(p->grdClients->viewport(), Qt::LeftButton, {},
                          p->grdClients->visualRect(p->grdClients->model()->index(Row, 0)).center());
    };
    // Row 1 is Anna Smith at this point. The click into the name field then puts her record in
    // edit, and Zoe replaces her whole name because the text was selected first.
    click(1);
    QTest::mouseClick(p->edtName, Qt::LeftButton);
    p->edtName->selectAll();
    QTest::keyClicks(p->edtName, QStringLiteral("Zoe"));
    QTest::mouseClick(p->findChild<QAbstractButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
    EXPECT_EQ(dm->qryClients->State(), DatasetState::Browse);
    p->hide();
    // The saved row is not expected to move by itself. This flag makes the page read the list
    // again the next time it is shown.
    ClientsChanged = true;
    p->show();
    EXPECT_EQ(shown(), QStringList({"Bob Adams", "Bea Smith", "Carl Smith", "Zoe Smith"}));
    // Row 2 was Bea Smith before the list was read again and is Carl Smith now. Choosing by a
    // position remembered from the old list would therefore start the order for the wrong client,
    // which the log would show.
    click(2);
    SaveRendering(QStringLiteral("hotel-clients-name-order"), p);
    QTest::mouseClick(p->btnChoose, Qt::LeftButton);
    EXPECT_EQ(log, QStringList({QStringLiteral("NewOrder %1").arg(carl), "GetOrder"}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// The list sorted by the surname column on an earlier visit (the sort the settings keep): clients of one
// surname still follow by first name, on the first reading, on the next visit and when the list is read again
// with that sort, whatever order the database keeps them in.
TEST_P(ClientsTest, ASortedColumnKeepsOneOrderFromVisitToVisit)
{
    // Puts settings of the test's own in place, holding the sort that an earlier visit would have
    // stored, under the section "Clients" and a key made of the grid's name and "SortField".
    auto savedIni = std::exchange(MemIni, std::make_unique<TKeltroMemIniFile>());
    MemIni->WriteString(QStringLiteral("Clients"), QStringLiteral("grdClients.SortField"), QStringLiteral("LNAME"));
    NewClient(QStringLiteral("Tom"), QStringLiteral("Gray"));
    NewClient(QStringLiteral("Lena"), QStringLiteral("Gray"));
    NewClient(QStringLiteral("Bill"), QStringLiteral("Baker"));
    const QStringList names = {"Bill Baker", "Lena Gray", "Tom Gray"};
    // The shared dataset is opened before any page exists, so the page meets a list that was
    // already read without the kept sort.
    dm->qryClients->Open();
    auto *p = Show(0);
    QCoreApplication::processEvents(); // the kept sort reads the list again once the columns came
    EXPECT_EQ(p->grdClients->SortFieldName(), QStringLiteral("LNAME"));
    EXPECT_EQ(NamesShown(p), names);
    p->hide();
    ClientsChanged = true;
    p->show();
    EXPECT_EQ(NamesShown(p), names);
    // Clearing the search reads the list once more, which must not lose the sort by first name
    // within one surname.
    QTest::mouseClick(p->btnClear, Qt::LeftButton);
    EXPECT_EQ(NamesShown(p), names);
    // The page is destroyed while the test's settings are still in place, and only then do the
    // former settings come back.
    page.reset();
    MemIni = std::move(savedIni);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A worker with right 27 searches and chooses, but has no editing commands and cannot type into the grid or
// the details.
TEST_P(ClientsTest, AWorkerWithoutClientEditingSearchesAndChoosesOnly)
{
    FakeOrderScreen screen(log);
    // Set to true, this right takes something away, unlike rights such as srOrders that give
    // access to something.
    WorkerRights[srNoClientEdit] = true;
    NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("AB12"));
    const int bob = NewClient(QStringLiteral("Bob"), QStringLiteral("Brown"));
    auto *p = Show(0);
    EXPECT_EQ(p->btnChoose->text(), "New Order");
    EXPECT_TRUE(p->actChoose->isEnabled());
    // A button that was not created at all passes as well as one that is hidden; either way the
    // worker cannot press it.
    for (const char *name : {"btnNew", "btnSave", "btnEdit", "btnDelete", "btnExport"}) {
        auto *button = p->findChild<QWidget *>(QLatin1String(name));
        EXPECT_TRUE(!button || !button->isVisible()) << name;
    }
    EXPECT_FALSE(p->actNew->isVisible());
    EXPECT_FALSE(p->edtName->isEnabled());
    EXPECT_FALSE(p->edtAccountLimit->isEnabled());

    Search(p, QStringLiteral("brown"));
    EXPECT_EQ(Surnames(*dm->qryClients), QStringList({"Brown"}));
    // With the grid focused and a cell current, typing would start an edit and Return would store
    // it if the grid were editable. The name is therefore read from the table as well: after a
    // stored change the dataset would be back in the Browse state and the state alone would not
    // tell.
    p->grdClients->setFocus();
    p->grdClients->setCurrentIndex(p->grdClients->model()->index(0, 0));
    QTest::keyClicks(p->grdClients, QStringLiteral("Zed"));
    QTest::keyClick(p->grdClients, Qt::Key_Return);
    EXPECT_EQ(dm->qryClients->State(), DatasetState::Browse);
    EXPECT_EQ(Value(QStringLiteral("select fname from Client where clientid = ?"), {bob}).toString(), "Bob");
    // Tab changes apply the rights again.
    p->pgcClient->setCurrentWidget(p->tsAdditional);
    EXPECT_FALSE(p->findChild<QWidget *>(QStringLiteral("btnNew"))->isVisible());

    // The list still holds the search result, so Bob is the current client and the new order must
    // carry his id.
    QTest::mouseClick(p->btnChoose, Qt::LeftButton);
    EXPECT_EQ(log, QStringList({QStringLiteral("NewOrder %1").arg(bob), "GetOrder"}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// The page in mode 0 for a worker who edits clients: the editing commands, the custom tab with only the named
// fields, the account limit only with limits in use and editable only by an administrator, a click into a
// field editing the client. Without an order screen the choose command is off.
TEST_P(ClientsTest, TheSettingsShapeThePage)
{
    // Only one of the five custom names is set, so the custom tab must appear with one field; the
    // other four stay hidden.
    Prefs->ClientCField2Name = QStringLiteral("Passport");
    Prefs->UseAccountLimits = true;
    NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("AB12"));
    auto *p = Show(0);
    EXPECT_FALSE(p->actChoose->isEnabled());
    EXPECT_EQ(ListPageButtons(p), QStringList({"New Order", "New", "Edit", "Delete", "Save"}));
    EXPECT_EQ(GridTitles(p->grdClients),
              QStringList({"Name", "Surname", "Phone", "Mobile", "Code", "Client Type"}));
    EXPECT_TRUE(p->pgcClient->isTabVisible(p->pgcClient->indexOf(p->tsCustom)));
    // isVisible() is true for a widget only while the tab that holds it is the current one, so the
    // tab is changed before its fields are looked at. The same holds for the account limit below.
    p->pgcClient->setCurrentWidget(p->tsCustom);
    QStringList custom;
    for (int n = 0; n < 5; ++n)
        if (p->edtCFields[n]->isVisible()) custom << p->lblCFields[n]->text();
    EXPECT_EQ(custom, QStringList({"Passport"}));
    p->pgcClient->setCurrentWidget(p->tsAdditional);
    EXPECT_TRUE(p->edtAccountLimit->isVisible());
    EXPECT_FALSE(p->edtAccountLimit->isEnabled()) << "not an administrator";
    SaveRendering(QStringLiteral("hotel-clients-mode0"), p);
    // A click into a detail field puts the client in edit.
    p->pgcClient->setCurrentWidget(p->tsGeneral);
    QTest::mouseClick(p->edtName, Qt::LeftButton);
    EXPECT_EQ(dm->qryClients->State(), DatasetState::Edit);
    // The dataset belongs to dm and outlives the page. The edit is cancelled so that the second
    // page does not start on a record in the Edit state.
    dm->qryClients->Cancel();
    page.reset();

    // The second page gets the opposite of each setting. Now the account limit is enabled but
    // hidden, which shows that the two follow different things: UseAccountLimits decides whether
    // it is seen and IsAdmin whether it can be edited.
    Prefs->ClientCField2Name.clear();
    Prefs->UseAccountLimits = false;
    IsAdmin = true;
    p = Show(0);
    EXPECT_FALSE(p->pgcClient->isTabVisible(p->pgcClient->indexOf(p->tsCustom)));
    p->pgcClient->setCurrentWidget(p->tsAdditional);
    EXPECT_FALSE(p->edtAccountLimit->isVisible());
    EXPECT_TRUE(p->edtAccountLimit->isEnabled());
    IsAdmin = false;
}

// Showing the page does not query again: the list stays as it was searched until ClientsChanged asks for a
// reload, which happens once. A typed swipe searches its track 2 with card readers in use.
TEST_P(ClientsTest, ShowingKeepsTheListAndATypedSwipeSearchesTrackTwo)
{
    Prefs->UseMSR = true;
    NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    // The bar code is the same as track 2 of the swipe below, so the swipe finds this client
    // through the whole bar code.
    const int carla = NewClient(QStringLiteral("Carla"), QStringLiteral("Abbot"), {}, QStringLiteral("5829"));
    auto *p = Show(0);
    Search(p, QStringLiteral("%B123^X?;5829?"));
    // The search text becomes the bare track 2, in the page's own field and in the box the user
    // sees, in place of the whole swipe.
    EXPECT_EQ(p->ClientsFindText, "5829");
    EXPECT_EQ(p->cbxSearch->currentText(), "5829");
    EXPECT_EQ(Surnames(*dm->qryClients), QStringList({"Abbot"}));

    p->hide();
    // The row is changed behind the page's back. The dataset still holds "Carla", so the name
    // tells whether showing the page queried again.
    Exec(QStringLiteral("update Client set fname = 'Carol' where clientid = ?"), {carla});
    p->show();
    EXPECT_EQ(dm->qryClients->FieldByName(QStringLiteral("fname")).AsString(), "Carla")
        << "not queried again";
    p->hide();
    ClientsChanged = true;
    p->show();
    // The page clears the flag itself after reading, so the next showing does not read once more.
    // The search stays in force through the reload: the name is new, but the list still holds
    // Abbot only.
    EXPECT_FALSE(ClientsChanged);
    EXPECT_EQ(dm->qryClients->FieldByName(QStringLiteral("fname")).AsString(), "Carol");
    EXPECT_EQ(Surnames(*dm->qryClients), QStringList({"Abbot"}));

    QTest::mouseClick(p->btnClear, Qt::LeftButton);
    EXPECT_EQ(Surnames(*dm->qryClients), QStringList({"Abbot", "Lee"}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A client with account movements stays, and the message names the balance; another goes with its files and
// loyalty points, after the question.
TEST_P(ClientsTest, DeletingKeepsClientsWithAccountMovements)
{
    const int owing = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    Move(owing, 0, 0, "25");
    // Move writes only the account row, so the balance that the refusal names is put on the client
    // separately.
    Exec(QStringLiteral("update Client set accountbalance = 25 where clientid = ?"), {owing});
    const int gone = NewClient(QStringLiteral("Bob"), QStringLiteral("Brown"));
    Exec(QStringLiteral("insert into ClientFile (clientid, name) values (?, 'a.pdf')"), {gone});
    Exec(QStringLiteral("insert into LoyaltyPoint (clientid, orderid, points) values (?, 0, 5)"), {gone});

    auto *p = Show(0);
    ASSERT_TRUE(dm->qryClients->Locate(QStringLiteral("clientid"), owing));
    QTest::mouseClick(p->btnDelete, Qt::LeftButton);
    // The question comes first and the refusal after it: one question and one error were
    // collected, and neither the client nor its movement has gone.
    EXPECT_EQ(prompt.YesNoQuestions, QStringList({"Are you sure you want to delete this client?"}));
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Errors[0].message().contains(FormatMoneyWithSymbol(Money::fromText(u"25"))))
        << prompt.Errors[0].message().toStdString();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Client where clientid = ?"), {owing}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from ClientAccount where clientid = ?"), {owing}).toInt(),
              1);

    // One refusal is queued. It is used up by the first click, which leaves the client in place;
    // the second click finds no queued answer, is taken as a yes and deletes.
    prompt.Answers = {false};
    ASSERT_TRUE(dm->qryClients->Locate(QStringLiteral("clientid"), gone));
    QTest::mouseClick(p->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Client where clientid = ?"), {gone}).toInt(), 1);
    QTest::mouseClick(p->btnDelete, Qt::LeftButton);
    // The client's file and loyalty points were inserted above, so a count of 0 in each table
    // shows that the deletion reached them as well.
    for (const char *table : {"Client", "ClientFile", "LoyaltyPoint"})
        EXPECT_EQ(
            Value(QStringLiteral("select count(*) from %1 where clientid = ?").arg(QLatin1String(table)),
                  {gone})
                .toInt(),
            0)
            << table;
    EXPECT_EQ(Surnames(*dm->qryClients), QStringList({"Lee"}));
}

// The client-type tiles: the incoming type preselected, in the given colour; OK gives the chosen type.
TEST_P(ClientsTest, TheClientTypeChooserPreselectsAndReturnsTheType)
{
    Exec(QStringLiteral("delete from ClientType"));
    for (const char *name : {"Guest", "Agency", "Company"})
        Exec(QStringLiteral("insert into ClientType (name, calccom) values (?, '0')"), {QLatin1String(name)});
    const int agency =
        Value(QStringLiteral("select clienttypeid from ClientType where name = 'Agency'")).toInt();
    // The type chosen is the second by key, so a chooser that simply starts on the first tile
    // would not pass the check of the preselected one.
    Dataset types(dm->co);
    types.SetSQL(QStringLiteral("select * from ClientType order by clienttypeid"));
    types.Open();
    {
        // This chooser is only looked at and pictured. The surrounding braces end it before the
        // modal choosers of the cases below open.
        TfrmChooseClientType chooser(QColor(0x40, 0x90, 0xd0), types);
        EXPECT_EQ(chooser.lstClientTypes->Count(), 3);
        EXPECT_EQ(chooser.lstClientTypes->IconFaceColor(), QColor(0x40, 0x90, 0xd0));
        chooser.lstClientTypes->SetSelectedValue(agency);
        chooser.show();
        SaveRendering(QStringLiteral("hotel-choose-client-type"), &chooser);
    }

    const struct
    {
        const char *Case;
        bool Accept;
        bool Result;
    } cases[] = {{"OK", true, true}, {"Cancel", false, false}};
    for (const auto &c : cases) {
        // Set before the blocking call, the timer fires inside the dialog's event loop, checks the
        // preselected tile and then closes the dialog by accepting or rejecting it. Capturing by
        // reference works because the call below does not return before the dialog has closed.
        QTimer::singleShot(50, [&] {
            auto *dialog = qobject_cast<TfrmChooseClientType *>(QApplication::activeModalWidget());
            if (!dialog) return;
            EXPECT_EQ(dialog->lstClientTypes->SelectedValue(), agency) << c.Case;
            c.Accept ? dialog->accept() : dialog->reject();
        });
        // The id goes in as the preselected type and comes out as the chosen one. With Cancel it
        // must come back unchanged.
        int typeId = agency;
        EXPECT_EQ(ChooseClientTypeDialog(QColor(Qt::gray), typeId), c.Result) << c.Case;
        EXPECT_EQ(typeId, agency) << c.Case;
    }
}

// The stored name and extension of an added file, the name a stored file is viewed under, and what is opened:
// a private folder, never execute rights, and no executable, script or desktop entry.
TEST(ClientFiles, StoredNamesViewNamesAndWhatOpens)
{
    // Only the last dot of the file's own name splits it, so "x.final.pdf" gives "x.final" and
    // "pdf". A dot at the very start belongs to the name, a dot in a folder such as "/tmp/a.b"
    // does not count, and an ending that is too long for an extension stays in the name.
    const struct
    {
        const char *Path, *Name, *Ext;
    } names[] = {
        {"/home/ann/x.final.pdf", "x.final", "pdf"},
        {"/home/ann/README", "README", ""},
        {"/home/ann/.profile", ".profile", ""},
        {"/tmp/a.b/notes", "notes", ""},
        {"/tmp/scan.extensiontoolong", "scan.extensiontoolong", ""},
    };
    for (const auto &c : names) {
        QString name, ext;
        SplitClientFileName(QLatin1String(c.Path), name, ext);
        EXPECT_EQ(name, QLatin1String(c.Name)) << c.Path;
        EXPECT_EQ(ext, QLatin1String(c.Ext)) << c.Path;
    }
    // The name is "file" plus the extension, and only when the extension is plain. One with a
    // blank, a slash or dots is dropped, so a stored value such as "../x" cannot become part of a
    // path.
    const struct
    {
        const char *Ext, *View;
    } views[] = {{"pdf", "file.pdf"}, {"", "file"}, {"p df", "file"}, {"../x", "file"}, {"jpg/", "file"}};
    for (const auto &c : views)
        EXPECT_EQ(ClientFileViewName(QLatin1String(c.Ext)), QLatin1String(c.View)) << c.Ext;

    // The bytes of a real program. It is stored below without an extension, so only its content
    // can tell what it is.
    QFile ls(QStringLiteral("/bin/ls"));
    ASSERT_TRUE(ls.open(QIODevice::ReadOnly));
    // Some kinds are recognised by their extension, with "VBS" showing that letter case does not
    // matter, and others by their content, such as the script without an extension that starts
    // with "#!". The documents and plain texts make sure that ordinary files still open.
    const struct
    {
        const char *Case, *Ext;
        QByteArray Body;
        bool Opens;
    } kinds[] = {
        {"a document", "pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", true},
        {"text without an extension", "", "Passport copy follows.\n", true},
        {"a shell script", "sh", "echo hello\n", false},
        {"a script without an extension", "", "#!/bin/sh\necho hello\n", false},
        {"a desktop entry", "desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n", false},
        {"a program without an extension", "", ls.readAll(), false},
        {"a Java launcher", "jnlp", "<?xml version=\"1.0\"?>\n<jnlp codebase=\"http://127.0.0.1/\"></jnlp>\n",
         false},
        {"a Visual Basic script", "vbs", "MsgBox \"hello\"\n", false},
        {"a Visual Basic script in capitals", "VBS", "MsgBox \"hello\"\n", false},
        {"an HTML application", "hta", "<html><script>x()</script></html>\n", false},
        {"a PowerShell script", "ps1", "Write-Host hello\n", false},
        {"a batch file", "cmd", "@echo off\r\n", false},
        {"a shortcut", "lnk", "L\0\0\0", false},
        {"a plain text", "txt", "Passport copy follows.\n", true},
    };
    // Everything the group and others could be allowed. For the file the owner's execute right is
    // added to the mask below. For the folder it is not, because its owner needs that right to
    // enter it.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const auto &c : kinds) {
        const QString path = WriteClientFileForView(c.Body, QLatin1String(c.Ext));
        const QFileInfo file(path), folder(file.absolutePath());
        EXPECT_EQ(file.fileName(), ClientFileViewName(QLatin1String(c.Ext))) << c.Case;
        EXPECT_EQ(ReadWholeFile(path), c.Body) << c.Case;
        EXPECT_EQ(file.permissions() & (others | QFile::ExeOwner | QFile::ExeUser), QFile::Permissions())
            << c.Case;
        EXPECT_EQ(folder.permissions() & others, QFile::Permissions()) << c.Case;
        EXPECT_EQ(ClientFileOpensSafely(QLatin1String(c.Ext), c.Body), c.Opens) << c.Case;
        // Each copy's folder is removed with its content, so the cases leave nothing behind and
        // cannot meet each other's files.
        QDir(file.absolutePath()).removeRecursively();
    }
    // A file that cannot be read or written is named with the system's message.
    try {
        ReadWholeFile(QStringLiteral("/nonexistent/contract.pdf"));
        ADD_FAILURE() << "read a missing file";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nonexistent/contract.pdf")))
            << e.message().toStdString();
        EXPECT_FALSE(e.detail().isEmpty());
    }
}

// Every client on one line: CR dropped, LF and tab made blanks; a country without a state is kept; UTF-8 and
// LF line ends.
TEST_P(ClientsTest, TheExportKeepsEachClientOnOneLine)
{
    Exec(QStringLiteral("insert into Country (countryid, name) values (901, 'Malta')"));
    Exec(QStringLiteral("insert into State (stateid, name) values (902, 'Gozo')"));
    const int ann = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Ann has a country but no state, so a query that joined the country through the state would
    // lose "Malta" from her line. In her notes "a\r\nb" the CR goes and the LF turns into a blank,
    // which gives "a b".
    Exec(QStringLiteral("update Client set notes = ?, company = ?, countryid = 901 where clientid = ?"),
         {QStringLiteral("a\r\nb"), QStringLiteral("Zoë\tCo"), ann});
    const int bob = NewClient(QStringLiteral("Bob"), QStringLiteral("Brown"));
    // Bob's "x\ny\rz" has the two characters apart: the LF becomes a blank and the lone CR
    // vanishes, so the file must hold "x yz".
    Exec(QStringLiteral("update Client set stateid = 902, countryid = 901, city = 'Rabat', notes = 'x\ny\rz' "
                        "where clientid = ?"),
         {bob});
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("clients.txt"));
    ExportClients(dm->co, file);
    // The whole file is compared, heading line and last line end included. Empty columns still get
    // their tab, so the columns after them keep their places on every line.
    EXPECT_EQ(QString::fromUtf8(ReadWholeFile(file)),
              QStringLiteral(
                  "First Name\tLast Name\tCompany\tJob Title\tEmail\tMobile\tPhone\tFax\tStreet 1\tStreet "
                  "2\tZIP\tCity\tState\tCountry\tNotes\n"
                  "Ann\tLee\tZoë Co\t\t\t\t\t\t\t\t\t\t\tMalta\ta b\n"
                  "Bob\tBrown\t\t\t\t\t\t\t\t\t\tRabat\tGozo\tMalta\tx yz\n"));
    try {
        // The path goes on below clients.txt, which is a file and not a folder. Opening it fails
        // for any user, whatever rights the tests run with.
        ExportClients(dm->co, file + QStringLiteral("/clients.txt"));
        ADD_FAILURE() << "wrote below a file";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().contains(file + QStringLiteral("/clients.txt"))) << e.message().toStdString();
        EXPECT_FALSE(e.detail().isEmpty());
    }
}

// Linking writes only a movement linked to nothing, and to an order only a deposit; an id of 0 writes
// nothing.
TEST_P(ClientsTest, OnlyAnUnlinkedMovementIsLinked)
{
    const int client = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Writes one movement with the given link and returns its key. An OrderId that holds no value
    // is stored as NULL.
    const auto move = [&](int Type, const char *Amount, int StayId, const QVariant &OrderId) {
        return Value(QStringLiteral(
                         "insert into ClientAccount (sdate, amount, clientid, movetypeid, moveorderid, "
                         "stayid, orderid) values (current_timestamp, ?, ?, ?, 1, ?, ?) returning "
                         "clientaccountid"),
                     {QVariant::fromValue(Money::fromText(QString::fromLatin1(Amount))), client, Type, StayId,
                      OrderId})
            .toInt();
    };
    // Gives the link as "stay/order" with NULL read as 0, so a movement linked to nothing shows as
    // "0/0".
    const auto linkOf = [&](int Move) {
        return Value(QStringLiteral(
                         "select coalesce(stayid, 0) || '/' || coalesce(orderid, 0) from ClientAccount "
                         "where clientaccountid = ?"),
                     {Move})
            .toString();
    };
    // Each case gives the movement as it stands, the link asked for and the link expected
    // afterwards. The deposit and the withdrawal share move type 1 and differ only in sign, -50
    // against 20, so the sign decides whether an order may be linked. A movement of order 4 cannot
    // be given a stay either, since a link of one kind rules out the other.
    const struct
    {
        const char *Case;
        int Type;
        const char *Amount;
        int StayId, OrderId;
        bool ToOrder;
        int Id;
        bool Linked;
        const char *After;
    } cases[] = {
        {"a deposit to a stay", 1, "-50", 0, 0, false, 7, true, "7/0"},
        {"a room charge to a stay", 2, "80", 0, 0, false, 7, true, "7/0"},
        {"a deposit to an order", 1, "-50", 0, 0, true, 9, true, "0/9"},
        {"a movement of a stay", 1, "-50", 3, 0, false, 7, false, "3/0"},
        {"a movement of an order", 1, "-50", 0, 4, true, 9, false, "0/4"},
        {"a stay for a movement of an order", 1, "-50", 0, 4, false, 7, false, "0/4"},
        {"a charge to an order", 0, "50", 0, 0, true, 9, false, "0/0"},
        {"a withdrawal to an order", 1, "20", 0, 0, true, 9, false, "0/0"},
        {"stay 0", 1, "-50", 0, 0, false, 0, false, "0/0"},
        {"order 0", 1, "-50", 0, 0, true, 0, false, "0/0"},
    };
    for (const auto &c : cases) {
        const int id = move(c.Type, c.Amount, c.StayId, c.OrderId ? QVariant(c.OrderId) : QVariant());
        // The return value must agree with the table: true only when a row was written. The test
        // makes no stay 7 and no order 9, so it is the movement's own state and the id 0 that
        // decide here.
        EXPECT_EQ(c.ToOrder ? LinkDepositToOrder(id, c.Id) : LinkAccountMoveToStay(id, c.Id), c.Linked)
            << c.Case;
        EXPECT_EQ(linkOf(id), QLatin1String(c.After)) << c.Case;
    }
}

// The four tabs follow the current client; the account buttons leave alone what they do not apply to: a room
// charge is no deposit, a linked movement is not linked again, and only a deposit pays an order, which is
// offered only when its remaining due covers the deposit.
TEST_P(ClientsTest, TheClientTabsFollowTheClientAndTheAccountButtonsKeepTheirRules)
{
    FakeOrderScreen screen(log);
    Prefs->UseClientAccounts = true;
    // Without these rights the account buttons would not be there to click, and the test is about
    // what they do when they are.
    WorkerRights[srOrders] = WorkerRights[srDeleteDeposit] = WorkerRights[srReservationsStays] = true;
    const int ann = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    const int bob = NewClient(QStringLiteral("Bob"), QStringLiteral("Brown"));
    const int small = Order(ann, "40"), large = Order(ann, "60");
    Move(ann, 0, small, "40");
    Move(ann, 0, large, "60");
    // A room charge that already belongs to stay 7: neither a deposit nor free to be linked, so
    // each of the three buttons tried on it below has a reason to do nothing.
    Exec(
        QStringLiteral("insert into ClientAccount (sdate, amount, clientid, movetypeid, moveorderid, stayid) "
                       "values (current_timestamp, 80, ?, 2, 5, 7)"),
        {ann});
    Move(ann, 1, 0, "-50");
    // The sum of the four movements: 40 + 60 + 80 - 50 = 130.
    Exec(QStringLiteral("update Client set accountbalance = 130 where clientid = ?"), {ann});
    Exec(QStringLiteral("insert into ClientFile (clientid, name, ext) values (?, 'passport', 'jpg')"), {ann});
    Exec(QStringLiteral("insert into LoyaltyPoint (clientid, orderid, points, sdate) values (?, 0, 10, "
                        "current_timestamp)"),
         {ann});
    Exec(QStringLiteral("insert into LoyaltyPoint (clientid, orderid, points, sdate) values (?, 0, 5, "
                        "current_timestamp)"),
         {ann});

    auto *p = Show(0, 0, ann);
    EXPECT_EQ(GridTitles(p->grdClientAccount),
              QStringList({"Date", "Amount", "Action", "Order No", "Folio No"}));
    EXPECT_EQ(GridTitles(p->grdOrders), QStringList({"Order No", "Date", "For persons", "Total"}));
    EXPECT_EQ(GridTitles(p->grdFiles), QStringList({"Name", "Extension"}));
    EXPECT_EQ(GridTitles(p->grdLoyaltyPoints), QStringList({"Date", "Points"}));
    // The two order charges, the room charge and the deposit. The points label below adds up the
    // two loyalty rows, 10 + 5.
    EXPECT_EQ(p->qryClientAccount->RecordCount(), 4);
    EXPECT_EQ(p->qryOrders->RecordCount(), 2);
    EXPECT_EQ(p->qryFiles->RecordCount(), 1);
    EXPECT_EQ(p->lblTotalPoints->text(), "15");
    EXPECT_EQ(p->edtAccountBalance->text(), FormatMoney(Money::fromText(u"130")));
    for (QWidget *tab : {p->tsAccount, p->tsOrders, p->tsFiles, p->tsLoyaltyPoints}) {
        p->pgcClient->setCurrentWidget(tab);
        SaveRendering(QStringLiteral("hotel-clients-") + tab->objectName(), p);
    }
    // Only the client's record is moved and nothing is refreshed by the test, so the empty tabs
    // show that their queries follow the current client.
    ASSERT_TRUE(dm->qryClients->Locate(QStringLiteral("clientid"), bob));
    EXPECT_EQ(p->qryClientAccount->RecordCount(), 0);
    EXPECT_EQ(p->qryFiles->RecordCount(), 0);
    EXPECT_EQ(p->lblTotalPoints->text(), "0");
    ASSERT_TRUE(dm->qryClients->Locate(QStringLiteral("clientid"), ann));

    p->pgcClient->setCurrentWidget(p->tsAccount);
    // The links of every movement of Ann in one text in key order, at this point "0/0 0/0 7/0
    // 0/0". Comparing it before and after the clicks shows that none of the rows was written.
    const auto accountRows = [&] {
        return Value(
                   QStringLiteral("select list(coalesce(stayid, 0) || '/' || coalesce(orderid, 0), ' ') from "
                                  "(select stayid, orderid from ClientAccount where clientid = ? order by "
                                  "clientaccountid)"),
                   {ann})
            .toString();
    };
    const QString before = accountRows();
    // No window comes for what the buttons leave alone.
    ASSERT_TRUE(p->qryClientAccount->Locate(QStringLiteral("movetypeid"), 2));
    // The buttons are visible and enabled, so it is the click's own handling that has to leave the
    // movement alone. A chooser that opened would be counted and closed.
    EXPECT_EQ(WindowsShownWhile([&] {
                  for (TKeltroButton *button : {p->btnDeleteDeposit, p->btnChooseStay, p->btnChooseOrder}) {
                      EXPECT_TRUE(button->isVisible() && button->isEnabled())
                          << button->objectName().toStdString();
                      QTest::mouseClick(button, Qt::LeftButton);
                  }
                  // An empty QVariant in the key finds a NULL order, so this goes to a charge not
                  // linked to any order. It is unlinked like a deposit but has move type 0, and
                  // Choose Order must still do nothing with it.
                  EXPECT_TRUE(p->qryClientAccount->Locate(QStringLiteral("orderid;movetypeid"),
                                                          QVariantList{QVariant(), 0}));
                  QTest::mouseClick(p->btnChooseOrder, Qt::LeftButton);
              }),
              0);
    EXPECT_TRUE(prompt.YesNoQuestions.isEmpty());
    EXPECT_EQ(accountRows(), before);

    // The deposit of 50.00: only the order with 60.00 still due is offered.
    ASSERT_TRUE(p->qryClientAccount->Locate(QStringLiteral("movetypeid"), 1));
    // Installed before the click, because the click returns only after the chooser has closed. The
    // order with 40 due does not cover the deposit of 50, so one row is left, and accepting
    // without selecting takes it.
    OnModal<TfrmChooseSOrder>([&](TfrmChooseSOrder *chooser) {
        EXPECT_EQ(chooser->grdOrders->model()->rowCount(), 1);
        chooser->accept();
    });
    QTest::mouseClick(p->btnChooseOrder, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select orderid from ClientAccount where clientid = ? and movetypeid = 1"),
                    {ann})
                  .toInt(),
              large);
    // The test does not refresh the query, so the button has read the account again after linking.
    // The number is 1 because the helper gives every order that number; the key checked above
    // tells which order it is.
    EXPECT_EQ(p->qryClientAccount->FieldByName(QStringLiteral("orderno")).AsInteger(), 1);
    // Show Order opens the linked order, and on the orders tab the current one.
    QTest::mouseClick(p->btnShowOrder, Qt::LeftButton);
    EXPECT_EQ(screen.OrderId, large);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();

    // Without client accounts there is no account tab.
    EXPECT_TRUE(p->pgcClient->isTabVisible(p->pgcClient->indexOf(p->tsAccount)));
    // The page is built anew for the other setting.
    page.reset();
    Prefs->UseClientAccounts = false;
    p = Show(0, 0, ann);
    EXPECT_FALSE(p->pgcClient->isTabVisible(p->pgcClient->indexOf(p->tsAccount)));
}

// A deposit before check-in, linked to the stay once the guest is in, lowers the stay's balance; deleting it
// takes deposit, payment and movement, and both balances return.
// The clients' export and a client's saved file start in the user's Documents folder, not the program's.
TEST_P(ClientsTest, FileDialogsOpenInTheDocumentsFolder)
{
    const QString documents = GetMyDocumentsFolder();
    // The folder has to exist, or a file dialog could not open in it.
    ASSERT_TRUE(QDir().mkpath(documents));
    const int ann = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    Exec(QStringLiteral("insert into ClientFile (clientid, name, ext) values (?, 'passport', 'jpg')"), {ann});
    auto *p = Show(0, 0, ann);
    for (TKeltroButton *button : {p->btnExport, p->btnSaveFile}) {
        QString folder;
        // The handler takes whatever modal window comes next. For anything but a file dialog the
        // folder stays empty and the comparison below names the button. Rejecting the dialog means
        // that no file is written.
        OnNextModal([&folder](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (dialog) folder = dialog->directory().absolutePath();
            static_cast<QDialog *>(modal)->reject();
        });
        button->click();
        EXPECT_EQ(folder, QDir(documents).absolutePath()) << button->objectName().toStdString();
    }
}

// An order charged to the client at another workstation shows on the Orders and Account tabs the next time
// the page is shown.
TEST_P(ClientsTest, ShowingThePageReadsTheClientTabsAgain)
{
    Prefs->UseClientAccounts = true;
    WorkerRights[srOrders] = true;
    const int ann = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    Move(ann, 0, Order(ann, "40"), "40");
    auto *p = Show(0, 0, ann);
    EXPECT_EQ(p->qryClientAccount->RecordCount(), 1);
    EXPECT_EQ(p->qryOrders->RecordCount(), 1);
    p->hide();
    // ClientsChanged stays false here: the client list waits for that flag, but the tabs of the
    // current client are read again each time the page is shown.
    Move(ann, 0, Order(ann, "60"), "60");
    p->show();
    EXPECT_EQ(p->qryClientAccount->RecordCount(), 2);
    EXPECT_EQ(p->qryOrders->RecordCount(), 2);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// Follows one deposit of 100 from payment to deletion. The client's balance goes to -100, deletion
// is refused while the payment is counted in a drawer, and a room charge of 150 is added. Linking
// the deposit lowers the stay's balance from 150 to 50, and deleting it brings that back to 150.
TEST_P(ClientsTest, ADepositLinkedToTheStayAndDeletedAgain)
{
    FakeDepositPayment payment;
    Prefs->UseClientAccounts = true;
    WorkerRights[srMakeDeposit] = WorkerRights[srDeleteDeposit] = WorkerRights[srReservationsStays] = true;
    const int guest = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    auto *p = Show(0, 0, guest);
    p->pgcClient->setCurrentWidget(p->tsAccount);
    ASSERT_TRUE(p->btnDeposit->isVisible());
    ASSERT_TRUE(p->btnDeposit->isEnabled());
    payment.Payments = {Money::fromText(u"100")};
    QTest::mouseClick(p->btnDeposit, Qt::LeftButton);
    // The payment was opened for no stay: the guest has not checked in, and the deposit belongs to
    // the client alone until it is linked.
    EXPECT_EQ(payment.ShownStay, 0);
    EXPECT_EQ(p->edtAccountBalance->text(), FormatMoney(Money::fromText(u"-100")));
    ASSERT_EQ(p->qryClientAccount->RecordCount(), 1);

    // Counted in a drawer, the deposit is refused before any question.
    Exec(QStringLiteral("update OrderPmnt set status = 2 where paidforid = 2"));
    // The refusal comes before the question, so the user is not asked about something that cannot
    // be done, and the deposit is still stored.
    QTest::mouseClick(p->btnDeleteDeposit, Qt::LeftButton);
    EXPECT_TRUE(prompt.YesNoQuestions.isEmpty());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 12204);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from CADeposit where clientid = ?"), {guest}).toInt(), 1);
    // The expected error is dropped because the test ends by checking that there were no others.
    // The status is then set back so that the second deletion is allowed.
    prompt.Errors.clear();
    Exec(QStringLiteral("update OrderPmnt set status = 1 where paidforid = 2"));

    // Checked in: the first night is charged to the stay.
    const int stay =
        Value(QStringLiteral("insert into Stay (clientid, status) values (?, 0) returning stayid"), {guest})
            .toInt();
    // Goes through the program's own function and not the fixture's Move, so that the client's
    // balance follows: -100 + 150 = 50 now, and 150 once the deposit is deleted.
    AddClientAccountMove(guest, TAccountMoveType::amRoomCharge, 1, stay, Money::fromText(u"150"));
    ASSERT_EQ(StayBalance(dm->co, stay), Money::fromText(u"150"));
    // The room charge was added outside the page, so its query is read again. The deposit is then
    // located because the buttons act on the current movement.
    p->qryClientAccount->Refresh();
    ASSERT_TRUE(p->qryClientAccount->Locate(QStringLiteral("movetypeid"), 1));
    OnModal<TfrmChooseStay>([](TfrmChooseStay *chooser) { chooser->accept(); });
    QTest::mouseClick(p->btnChooseStay, Qt::LeftButton);
    EXPECT_EQ(StayBalance(dm->co, stay), Money::fromText(u"50"));
    EXPECT_EQ(p->qryClientAccount->FieldByName(QStringLiteral("stayid")).AsInteger(), stay);

    QTest::mouseClick(p->btnDeleteDeposit, Qt::LeftButton);
    EXPECT_EQ(prompt.YesNoQuestions, QStringList({"Are you sure you want to delete deposit?"}));
    EXPECT_EQ(StayBalance(dm->co, stay), Money::fromText(u"150"));
    EXPECT_EQ(p->edtAccountBalance->text(), FormatMoney(Money::fromText(u"150")));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from CADeposit where clientid = ?"), {guest}).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from OrderPmnt where paidforid = 2")).toInt(), 0);
    // Only the room charge is left: the deposit's movement went together with its CADeposit and
    // OrderPmnt rows.
    EXPECT_EQ(p->qryClientAccount->RecordCount(), 1);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// "Choose Stay" offers a payment the stays the client pays for as a room's payer as well as its own checked-in
// ones, and the stays it still owes on after they were closed (a company pays after its guest has left); a
// charge is offered the checked-in ones only. Chosen, the payment settles the stay it pays. With nothing to
// offer, the button says so and links nothing.
TEST_P(ClientsTest, ChooseStayOffersThePayersStaysAndThoseStillOwedOn)
{
    Prefs->UseClientAccounts = true;
    WorkerRights[srReservationsStays] = true;
    for (const char *table : {"RoomCharge", "StayRoom", "Stay"})
        Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    const int guest = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee")),
              company = NewClient(QStringLiteral("Acme"), QStringLiteral("Ltd")),
              other = NewClient(QStringLiteral("Bo"), QStringLiteral("Kim"));
    const int type = RoomType(1, 100, "0");
    int rooms = 0;
    // A stay of Guest in a room paid by Payer, in Status.
    const auto stay = [&](int Guest, const QVariant &Payer, int Status) {
        // The running number gives every stay a room of its own, so stays over the same nights do
        // not share one. Status 0 is checked in and 1 is closed, and an empty Payer leaves the
        // room without a payer of its own.
        const int id = Stay(Guest);
        StayRoom(id, Room(QString::number(++rooms), type), At(1), At(4), Payer);
        Exec(QStringLiteral("update Stay set status = ? where stayid = ?"), {Status, id});
        return id;
    };
    // A movement of the client's account; its key.
    const auto move = [&](int ClientId, TAccountMoveType Type, const char *Amount, int StayId) {
        return Value(QStringLiteral("insert into ClientAccount (sdate, amount, clientid, movetypeid, moveorderid, "
                                    "stayid) values (current_timestamp, ?, ?, ?, 0, ?) returning clientaccountid"),
                     {QVariant::fromValue(Money::fromText(QString::fromLatin1(Amount))), ClientId, int(Type), StayId})
            .toInt();
    };
    // One stay for each rule. The company pays for a guest still there, owes 231.36 on a closed
    // stay, has settled another closed one (100 - 100 = 0) and is itself the guest of an open one.
    // Bo's closed stay still owes 50 but is not the company's affair and must not be offered to
    // it.
    const int paysOpen = stay(guest, company, 0), owedClosed = stay(guest, company, 1),
              settledClosed = stay(guest, company, 1), ownOpen = stay(company, {}, 0);
    const int othersOwed = stay(other, {}, 1);
    move(company, TAccountMoveType::amRoomCharge, "231.36", owedClosed);
    move(company, TAccountMoveType::amRoomCharge, "100", settledClosed);
    move(company, TAccountMoveType::amDeposit, "-100", settledClosed);
    move(other, TAccountMoveType::amRoomCharge, "50", othersOwed);
    // The two movements to place, both linked to no stay yet: a payment of exactly what is owed on
    // the closed stay, and a charge.
    const int payment = move(company, TAccountMoveType::amDeposit, "-231.36", 0);
    const int charge = move(company, TAccountMoveType::amSalesOrder, "40", 0);

    auto *p = Show(0, 0, company);
    p->pgcClient->setCurrentWidget(p->tsAccount);
    ASSERT_TRUE(p->btnChooseStay->isVisible());
    // The charge comes first and is cancelled, so it changes nothing for the payment after it. The
    // two lists differ only in the closed stay that is still owed on, which is offered to the
    // payment alone.
    const struct
    {
        const char *Name;
        int Move;
        QList<int> Offered;
        int Chosen; // 0: Cancel
    } cases[] = {
        {"a charge", charge, {paysOpen, ownOpen}, 0},
        {"a payment", payment, {paysOpen, owedClosed, ownOpen}, owedClosed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(p->qryClientAccount->Locate(QStringLiteral("clientaccountid"), c.Move));
        QList<int> offered;
        bool shown = false;
        // Collects the stays from the grid's first column and makes the wanted row current on the
        // way, so that accept() takes that one and not the row the chooser started on. The shown
        // flag tells a chooser that never opened from one with an empty list.
        OnModal<TfrmChooseStay>([&](TfrmChooseStay *chooser) {
            shown = true;
            QAbstractItemModel *rows = chooser->grdStays->model();
            for (int row = 0; row < rows->rowCount(); ++row) {
                offered << rows->index(row, 0).data().toInt();
                if (offered.last() == c.Chosen) chooser->grdStays->setCurrentIndex(rows->index(row, 0));
            }
            if (c.Chosen)
                chooser->accept();
            else
                chooser->reject();
        });
        QTest::mouseClick(p->btnChooseStay, Qt::LeftButton);
        ASSERT_TRUE(shown);
        EXPECT_EQ(offered, c.Offered);
        // For the cancelled charge Chosen is 0, so the same comparison checks that it is still
        // unlinked.
        EXPECT_EQ(Value(QStringLiteral("select coalesce(stayid, 0) from ClientAccount where clientaccountid = ?"),
                        {c.Move})
                      .toInt(),
                  c.Chosen);
    }
    // The charge of 231.36 and the payment of -231.36 now belong to the same stay and cancel out.
    EXPECT_EQ(Value(QStringLiteral("select sum(amount) from ClientAccount where clientid = ? and stayid = ?"),
                    {company, owedClosed})
                  .toDouble(),
              0.0)
        << "the company's payment settles the stay it pays";

    // Bo's closed stay was settled meanwhile: nothing is left to offer his payment.
    move(other, TAccountMoveType::amDeposit, "-50", othersOwed);
    // Bo's stay is at 50 - 50 = 0 after the movement above, and he has no checked-in stay, so this
    // payment of 20 has nowhere to go. The button must answer with a message and no chooser.
    const int unlinked = move(other, TAccountMoveType::amDeposit, "-20", 0);
    ASSERT_TRUE(dm->qryClients->Locate(QStringLiteral("clientid"), other));
    ASSERT_TRUE(p->qryClientAccount->Locate(QStringLiteral("clientaccountid"), unlinked));
    EXPECT_EQ(WindowsShownWhile([&] { QTest::mouseClick(p->btnChooseStay, Qt::LeftButton); }), 0);
    EXPECT_EQ(prompt.Messages, QStringList({"There is no stay to set this payment against: the client is the guest "
                                            "or a room's payer of no checked-in stay, and owes nothing on any other "
                                            "stay."}));
    EXPECT_EQ(Value(QStringLiteral("select stayid from ClientAccount where clientaccountid = ?"), {unlinked}).toInt(),
              0);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A file added, renamed in the grid with Enter and saved again is byte-identical; viewing opens a copy, and a
// script is only offered for saving.
TEST_P(ClientsTest, AFileAddedRenamedAndSavedComesBackWhole)
{
    const int ann = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    QTemporaryDir folder;
    QByteArray body;
    // The bytes i * 7 run through all 256 values, since 7 and 256 have no common factor. Zero
    // bytes and line ends are among them, so a text conversion or a cut at a zero byte on the way
    // would be noticed.
    for (int i = 0; i < 3000; ++i)
        body += char(i * 7);
    WriteFileAtomically(folder.filePath(QStringLiteral("contract.final.pdf")), body);
    WriteFileAtomically(folder.filePath(QStringLiteral("run.sh")), "#!/bin/sh\necho hello\n");
    auto *p = Show(0, 0, ann);
    p->pgcClient->setCurrentWidget(p->tsFiles);
    p->AddFile(folder.filePath(QStringLiteral("contract.final.pdf")));
    EXPECT_EQ(Value(QStringLiteral("select name || '|' || ext from ClientFile where clientid = ?"), {ann})
                  .toString(),
              "contract.final|pdf");

    // The rename takes two presses of Return: the first closes the cell's editor, and the second
    // goes to the grid and stores the row. Only then is the dataset back in the Browse state and
    // the new name in the table.
    p->grdFiles->setFocus();
    p->grdFiles->setCurrentIndex(p->grdFiles->model()->index(0, 0));
    p->grdFiles->edit(p->grdFiles->currentIndex());
    auto *editor = p->grdFiles->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Lease"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over once it has closed
    QTest::keyClick(p->grdFiles, Qt::Key_Return);
    EXPECT_EQ(p->qryFiles->State(), DatasetState::Browse);
    EXPECT_EQ(Value(QStringLiteral("select name from ClientFile where clientid = ?"), {ann}).toString(),
              "Lease");
    // The suggested name is put together from the new name and the stored extension. The dialog is
    // rejected, and the file is saved below by calling SaveFile with a path of the test's own.
    OnModal<QFileDialog>([](QFileDialog *dialog) {
        EXPECT_EQ(dialog->selectedFiles().value(0).section(QLatin1Char('/'), -1), "Lease.pdf");
        dialog->reject();
    });
    QTest::mouseClick(p->btnSaveFile, Qt::LeftButton);
    p->SaveFile(folder.filePath(QStringLiteral("again.pdf")));
    EXPECT_EQ(ReadWholeFile(folder.filePath(QStringLiteral("again.pdf"))), body);

    FileOpenRecorder desktop;
    // From here on, file URLs go to the recorder and no desktop program is started. The handler
    // points at a local object, so it is taken off again before that object ends.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    QTest::mouseClick(p->btnViewFile, Qt::LeftButton);
    ASSERT_EQ(desktop.Opened.size(), 1);
    // The copy is not named after the stored "Lease": only the extension is carried over to the
    // file that is viewed.
    EXPECT_EQ(desktop.Opened[0].section(QLatin1Char('/'), -1), "file.pdf");
    EXPECT_EQ(ReadWholeFile(desktop.Opened[0]), body);
    p->AddFile(folder.filePath(QStringLiteral("run.sh")));
    QTest::mouseClick(p->btnViewFile, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Still one entry: the script was not handed to the desktop, and the message points to "Save
    // File" instead.
    EXPECT_EQ(desktop.Opened.size(), 1);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Errors[0].message().contains(QStringLiteral("Save File")));

    prompt.Answers = {true};
    QTest::mouseClick(p->btnDeleteFile, Qt::LeftButton);
    EXPECT_EQ(prompt.YesNoQuestions, QStringList({"Are you sure you want to delete this file?"}));
    // Two files were stored, the document and the script, so one remains.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from ClientFile where clientid = ?"), {ann}).toInt(), 1);
}

// "Import..." offers the thirteen columns, three ticked, for an administrator; success lists every client.
TEST_P(ClientsTest, TheImportOffersTheClientColumns)
{
    RecordingImport import;
    Services::Register<TDataImportDialog>(&import);
    IsAdmin = true;
    NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    NewClient(QStringLiteral("Bob"), QStringLiteral("Brown"));
    auto *p = Show(0);
    // The search leaves only Brown in the list. Both clients being there at the end shows that a
    // successful import drops the search, since an imported client might not match it.
    Search(p, QStringLiteral("brown"));
    ASSERT_TRUE(p->btnImport->isVisible());
    QTest::mouseClick(p->btnImport, Qt::LeftButton);
    Services::Register<TDataImportDialog>(nullptr);
    IsAdmin = false;
    EXPECT_EQ(import.Table, "Client");
    // Each entry reads as caption, then column with type, length and whether it is required, then
    // "ticked" when it is chosen from the start. The notes have no length.
    EXPECT_EQ(import.Offered,
              QStringList({"Name|fname,string,50,required|ticked", "Surname|lname,string,50,required|ticked",
                           "Phone|phone,string,50|ticked", "Fax|fax,string,50", "Mobile|mobile,string,50",
                           "Email|email,string,50", "Street|street1,string,100", "Street1|street2,string,100",
                           "Job Title|jobtitle,string,50", "Company|company,string,50", "ZIP|zip,string,50",
                           "City|city,string,50", "Note|notes,string"}));
    EXPECT_EQ(Surnames(*dm->qryClients), QStringList({"Brown", "Lee"}));
}

// SANE's test back end: "test:0" is listed and a scan adds one JPEG page of the scan's size; a jammed source
// says so and adds nothing; no source, and no scanimage, each give a plain message.
TEST_P(ClientsTest, AScanAddsOneJpegPageAndAFailureAddsNothing)
{
    QTemporaryDir config, emptyFolder;
    // SANE reads the names of its back ends from dll.conf. With only "test" listed there, a
    // scanner connected to the machine does not appear in the results.
    const QString dllConf = config.filePath(QStringLiteral("dll.conf")),
                  testConf = config.filePath(QStringLiteral("test.conf"));
    WriteFileAtomically(dllConf, "test\n");
    // A small page, so that the scan takes no time.
    WriteFileAtomically(testConf, "resolution 10\n");
    // The values are read when the object is made, so it has to stand before the first qputenv.
    // Its destructor puts them back even when an ASSERT leaves the test early.
    struct RestoredEnvironment
    {
        QByteArray Config = qgetenv("SANE_CONFIG_DIR"), Path = qgetenv("PATH");
        ~RestoredEnvironment()
        {
            qputenv("SANE_CONFIG_DIR", Config);
            qputenv("PATH", Path);
        }
    } restored;
    qputenv("SANE_CONFIG_DIR", config.path().toLocal8Bit());
    const int ann = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    const auto files = [&] {
        return Value(QStringLiteral("select count(*) from ClientFile where clientid = ?"), {ann}).toInt();
    };

    std::unique_ptr<TImageScanner> scanner = NewImageScanner();
    const QList<TScanSource> sources = scanner->Sources();
    QStringList names;
    for (const TScanSource &source : sources)
        names << source.Name;
    ASSERT_EQ(names, QStringList({"test:0", "test:1"}));
    // The scanner is first used without the page. The size of this image is what the stored page
    // is compared with later.
    const QImage page = scanner->Acquire(QStringLiteral("test:0"));
    ASSERT_FALSE(page.isNull());
    // Only a name from Sources() is accepted. This one would otherwise be read by scanimage as an
    // option and not as a device.
    EXPECT_THROW(scanner->Acquire(QStringLiteral("--help")), AppError) << "not a listed source";
    {
        TfrmScanSource picker(sources);
        EXPECT_EQ(picker.lstSources->count(), 2);
        picker.show();
        SaveRendering(QStringLiteral("hotel-scan-source"), &picker);
    }

    auto *p = Show(0, 0, ann);
    p->pgcClient->setCurrentWidget(p->tsFiles);
    OnModal<TfrmScanSource>([](TfrmScanSource *picker) { picker->accept(); });
    QTest::mouseClick(p->btnScanFile, Qt::LeftButton);
    ASSERT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Value(QStringLiteral("select name || '.' || ext from ClientFile where clientid = ?"), {ann})
                  .toString(),
              "file.jpg");
    const QByteArray body =
        Value(QStringLiteral("select body from ClientFile where clientid = ?"), {ann}).toByteArray();
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(body, "JPEG"));
    // JPEG does not keep pixels exactly, so the size is compared and not the content.
    EXPECT_EQ(stored.size(), page.size());

    // The test back end now reports a jam when it is read. It is still listed, so the picker opens
    // as before and the failure comes only with the scan.
    WriteFileAtomically(testConf, "resolution 10\nread-status-code \"SANE_STATUS_JAMMED\"\n");
    OnModal<TfrmScanSource>([](TfrmScanSource *picker) { picker->accept(); });
    QTest::mouseClick(p->btnScanFile, Qt::LeftButton);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(),
              "Cannot acquire image from scanner. Please restart the computer or scanner");
    EXPECT_EQ(files(), 1);

    // With no back end listed there is no source to pick: a message comes and the picker does not
    // open.
    WriteFileAtomically(dllConf, "");
    EXPECT_EQ(WindowsShownWhile([&] { QTest::mouseClick(p->btnScanFile, Qt::LeftButton); }), 0);
    EXPECT_EQ(prompt.Messages, QStringList({"No scanner was found."}));

    // An empty folder as the search path makes scanimage impossible to find. That is reported as
    // an error, the second after the jam, and not as a missing scanner.
    qputenv("PATH", emptyFolder.path().toLocal8Bit());
    QTest::mouseClick(p->btnScanFile, Qt::LeftButton);
    ASSERT_EQ(prompt.Errors.size(), 2);
    EXPECT_TRUE(prompt.Errors[1].message().contains(QStringLiteral("not available")))
        << prompt.Errors[1].message().toStdString();
    EXPECT_EQ(files(), 1);
}

// "Statement..." shows the client's statement under its mail subject; "Print Form..." fills the client form
// (type 2) with the property and the client and shows it; without a form nothing is shown.
TEST_P(ClientsTest, TheStatementAndTheClientFormGoToTheViewer)
{
    FakeCustomerDocuments documents;
    FakeHotel hotel(log);
    FakeOrderScreen screen(log);
    WorkerRights[srPrintClientForm] = true;
    // The property's name comes from these settings. It appears both in the mail subject and in
    // the printed form.
    auto savedIni = std::exchange(MemIni, std::make_unique<TKeltroMemIniFile>());
    MemIni->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"),
                        QStringLiteral("Harbour Inn"));
    const int ann = NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    auto *p = Show(0, 0, ann);
    ASSERT_TRUE(p->btnStatement->isEnabled());
    QTest::mouseClick(p->btnStatement, Qt::LeftButton);
    EXPECT_EQ(MailSubject, "Statement of Account from Harbour Inn");

    // No template is set for type 2 yet, so this click asks for one and shows nothing. The log
    // therefore holds two requests while the viewer holds only one form.
    QTest::mouseClick(p->btnPrintForm, Qt::LeftButton);
    // The template mixes two kinds of tags, one for the property and two for the client, so the
    // shown "Harbour Inn: Ann Lee" needs both to be filled.
    hotel.Templates[2] = QStringLiteral("{$propertyname}: <clientfirstname> <clientlastname>");
    QTest::mouseClick(p->btnPrintForm, Qt::LeftButton);
    EXPECT_EQ(log,
              QStringList({"ChooseTemplate 2 Choose Client Form", "ChooseTemplate 2 Choose Client Form"}));
    EXPECT_EQ(documents.Shown,
              QStringList({QStringLiteral("Statement of client %1").arg(ann), "Harbour Inn: Ann Lee"}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    MemIni = std::move(savedIni);
    // The subject is a global that outlives the test, so it is emptied again.
    MailSubject.clear();
}

// Every TEST_P above runs once for each value listed here, at present the embedded database alone.
// The plain TEST cases, which need no database, are not affected.
INSTANTIATE_TEST_SUITE_P(Db, ClientsTest, ::testing::Values(Where::Embedded), WhereName);

#include "ClientsTest.moc"
