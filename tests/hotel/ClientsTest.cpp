#include "hotel/Clients.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/RVComboBox.h"
#include "hotel/ChooseClientType.h"
#include "hotel/ChooseSOrder.h"
#include "hotel/ClientRules.h"
#include "hotel/DMHotel.h"
#include "logic/ClientAccount.h"
#include "logic/MoneyText.h"
#include "tests/dbsupport/ListPageProbes.h"
#include "tests/hotel/HotelFixture.h"
#include "tests/shell/ShellFakes.h"
#include "tests/support/TestSupport.h"
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Clients written directly, a prefs object of the test's own and the order screen's stand-in.
class ClientsTest : public HotelFixture
{
public:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure()) return;
        savedPrefs = std::exchange(Prefs, std::make_unique<TPrefs>());
        for (const char *table : {"ClientFile", "LoyaltyPoint", "ClientAccount", "Client"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        IsAdmin = false;
        WorkerRights = TSecRights();
        ClientsChanged = false;
    }
    void TearDown() override
    {
        page.reset();
        Prefs = std::move(savedPrefs);
        WorkerRights = TSecRights();
        HotelFixture::TearDown();
    }
    int NewClient(const QString &First, const QString &Last, const QVariant &Code = {},
                  const QVariant &Barcode = {})
    {
        return Value(QStringLiteral("insert into Client (fname, lname, code, barcode, accountbalance) values "
                                    "(?, ?, ?, ?, 0) "
                                    "returning clientid"),
                     {First, Last, Code, Barcode})
            .toInt();
    }
    // An order of the client, closed, with the given total.
    int Order(int ClientId, const char *Total, const QVariant &DueDate = {})
    {
        return Value(
                   QStringLiteral("insert into SOrder (orderno, status, ordertype, clientid, total, duedate) "
                                  "values (1, 1, 1, ?, ?, ?) returning orderid"),
                   {ClientId, QVariant::fromValue(Money::fromText(QString::fromLatin1(Total))), DueDate})
            .toInt();
    }
    // A client-account row: a charge of the order (move type 0), or a payment against it (orderid).
    void Move(int ClientId, int MoveType, int MoveOrderId, const char *Amount, const QVariant &OrderId = {})
    {
        Exec(QStringLiteral(
                 "insert into ClientAccount (sdate, amount, clientid, movetypeid, moveorderid, stayid, "
                 "orderid) values (current_timestamp, ?, ?, ?, ?, 0, ?)"),
             {QVariant::fromValue(Money::fromText(QString::fromLatin1(Amount))), ClientId, MoveType,
              MoveOrderId, OrderId});
    }
    QStringList Surnames(Dataset &ds)
    {
        QStringList names;
        for (ds.First(); !ds.Eof(); ds.Next())
            names << ds.FieldByName(QStringLiteral("lname")).AsString();
        return names;
    }
    TfrmClients *Show(quint8 Mode, int TargetId = 0, int ClientId = 0)
    {
        auto *p = new TfrmClients;
        page.reset(p);
        p->ClientsMode = Mode;
        p->ClientsTargetId = TargetId;
        p->ClientsClientId = ClientId;
        p->resize(900, 640);
        p->show();
        return p;
    }
    void Search(TfrmClients *p, const QString &Text)
    {
        p->cbxSearch->setEditText(Text);
        QTest::mouseClick(p->btnFindNow, Qt::LeftButton);
    }

    std::unique_ptr<TPrefs> savedPrefs;
    std::unique_ptr<TfrmClients> page;
    CallLog log;
};

} // namespace

// The search: a code or bar code only as a whole (any letter case), a name part in any of the name and
// address columns; quotes and wildcard characters are searched for as they are; no sort field sorts by
// surname.
TEST_P(ClientsTest, SearchMatchesCodesWholeAndNamePartsAnywhere)
{
    NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("AB12"));
    NewClient(QStringLiteral("Carla"), QStringLiteral("Abbot"), {}, QStringLiteral("5829"));
    NewClient(QStringLiteral("Dan"), QStringLiteral("O'Neil"));
    NewClient(QStringLiteral("Eve"), QStringLiteral("Reed"));
    Exec(QStringLiteral("update Client set city = 'Leeds' where lname = 'Reed'"));
    Exec(QStringLiteral("update Client set company = '50% Off' where lname = 'O''Neil'"));

    EXPECT_EQ(ClientsSearchSQL(false, QString(), false), "select * from Client ORDER BY lname asc");
    EXPECT_EQ(ClientsSearchSQL(false, QStringLiteral("fname"), true),
              "select * from Client ORDER BY fname desc");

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
    Dataset ds(dm->co);
    for (const auto &c : cases) {
        SetClientsSearch(ds, QLatin1String(c.Text), QString(), false);
        ds.Open();
        EXPECT_EQ(Surnames(ds), c.Found) << c.Case;
    }
    SetClientsSearch(ds, QString(), QString(), false);
    ds.Open();
    EXPECT_EQ(Surnames(ds), QStringList({"Abbot", "Lee", "O'Neil", "Reed"}));
}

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
    const int charged = Order(client, "120");
    Move(client, 0, charged, "120");
    Move(client, 1, 0, "-80", charged);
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
    EXPECT_EQ(orders.FieldByName(QStringLiteral("remdue")).AsMoney(), Money::fromText(u"40"));

    // No window comes: a modal one would be closed by this timer and counted.
    int windows = 0;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            ++windows;
            w->close();
        }
    });
    guard.start(10);
    int orderId = -1;
    EXPECT_TRUE(ChooseAccountOrder(client, orderId, Money::fromText(u"50")));
    EXPECT_EQ(orderId, 0);
    EXPECT_EQ(windows, 0);

    // With an order to offer the grid comes; rendered as the user sees it.
    TfrmChooseSOrder chooser(orders);
    EXPECT_EQ(chooser.windowTitle(), "Choose Order");
    EXPECT_EQ(GridTitles(chooser.grdOrders),
              QStringList({"Order No", "Date", "Total", "Due Date", "Total Due"}));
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
    Exec(QStringLiteral("update Client set termc = 30, disc_perc = 10 where clientid = ?"), {termed});
    const int late = Order(termed, "60", QDateTime(QDate::currentDate().addDays(-10), QTime(0, 0)));
    Move(termed, 0, late, "60");
    const int order = Order(0, "100");
    Exec(QStringLiteral("update SOrder set disc_perc = 5, status = 0 where orderid = ?"), {order});

    auto *p = Show(1, order, plain);
    EXPECT_EQ(p->btnChoose->text(), "Choose for Order");
    EXPECT_EQ(dm->qryClients->FieldByName(QStringLiteral("clientid")).AsInteger(), plain);
    SaveRendering(QStringLiteral("hotel-clients-mode1"), p);
    QTest::mouseClick(p->btnChoose, Qt::LeftButton);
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

    ASSERT_TRUE(dm->qryClients->Locate(QStringLiteral("clientid"), termed));
    QTest::mouseClick(p->btnChoose, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral(
                        "select clientid || '/' || cast(disc_perc as integer) from SOrder where orderid = ?"),
                    {order})
                  .toString(),
              QStringLiteral("%1/10").arg(termed));
    EXPECT_EQ(
        Value(QStringLiteral("select cast(duedate as date) from SOrder where orderid = ?"), {order}).toDate(),
        QDate::currentDate().addDays(30));
    EXPECT_EQ(prompt.Messages,
              QStringList({"The customer has overdue: " + FormatMoneyWithSymbol(Money::fromText(u"60"))}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A worker with right 27 searches and chooses, but has no editing commands and cannot type into the grid or
// the details.
TEST_P(ClientsTest, AWorkerWithoutClientEditingSearchesAndChoosesOnly)
{
    FakeOrderScreen screen(log);
    WorkerRights[srNoClientEdit] = true;
    NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("AB12"));
    const int bob = NewClient(QStringLiteral("Bob"), QStringLiteral("Brown"));
    auto *p = Show(0);
    EXPECT_EQ(p->btnChoose->text(), "New Order");
    EXPECT_TRUE(p->actChoose->isEnabled());
    for (const char *name : {"btnNew", "btnSave", "btnEdit", "btnDelete", "btnExport"}) {
        auto *button = p->findChild<QWidget *>(QLatin1String(name));
        EXPECT_TRUE(!button || !button->isVisible()) << name;
    }
    EXPECT_FALSE(p->actNew->isVisible());
    EXPECT_FALSE(p->edtName->isEnabled());
    EXPECT_FALSE(p->edtAccountLimit->isEnabled());

    Search(p, QStringLiteral("brown"));
    EXPECT_EQ(Surnames(*dm->qryClients), QStringList({"Brown"}));
    p->grdClients->setFocus();
    p->grdClients->setCurrentIndex(p->grdClients->model()->index(0, 0));
    QTest::keyClicks(p->grdClients, QStringLiteral("Zed"));
    QTest::keyClick(p->grdClients, Qt::Key_Return);
    EXPECT_EQ(dm->qryClients->State(), DatasetState::Browse);
    EXPECT_EQ(Value(QStringLiteral("select fname from Client where clientid = ?"), {bob}).toString(), "Bob");
    // Tab changes apply the rights again.
    p->pgcClient->setCurrentWidget(p->tsAdditional);
    EXPECT_FALSE(p->findChild<QWidget *>(QStringLiteral("btnNew"))->isVisible());

    QTest::mouseClick(p->btnChoose, Qt::LeftButton);
    EXPECT_EQ(log, QStringList({QStringLiteral("NewOrder %1").arg(bob), "GetOrder"}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// The page in mode 0 for a worker who edits clients: the editing commands, the custom tab with only the named
// fields, the account limit only with limits in use and editable only by an administrator, a click into a
// field editing the client. Without an order screen the choose command is off.
TEST_P(ClientsTest, TheSettingsShapeThePage)
{
    Prefs->ClientCField2Name = QStringLiteral("Passport");
    Prefs->UseAccountLimits = true;
    NewClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("AB12"));
    auto *p = Show(0);
    EXPECT_FALSE(p->actChoose->isEnabled());
    EXPECT_EQ(ListPageButtons(p), QStringList({"New Order", "New", "Save", "Edit", "Delete"}));
    EXPECT_EQ(GridTitles(p->grdClients),
              QStringList({"Name", "Surname", "Phone", "Mobile", "Code", "Client Type"}));
    EXPECT_TRUE(p->pgcClient->isTabVisible(p->pgcClient->indexOf(p->tsCustom)));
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
    dm->qryClients->Cancel();
    page.reset();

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
    const int carla = NewClient(QStringLiteral("Carla"), QStringLiteral("Abbot"), {}, QStringLiteral("5829"));
    auto *p = Show(0);
    Search(p, QStringLiteral("%B123^X?;5829?"));
    EXPECT_EQ(p->ClientsFindText, "5829");
    EXPECT_EQ(p->cbxSearch->currentText(), "5829");
    EXPECT_EQ(Surnames(*dm->qryClients), QStringList({"Abbot"}));

    p->hide();
    Exec(QStringLiteral("update Client set fname = 'Carol' where clientid = ?"), {carla});
    p->show();
    EXPECT_EQ(dm->qryClients->FieldByName(QStringLiteral("fname")).AsString(), "Carla")
        << "not queried again";
    p->hide();
    ClientsChanged = true;
    p->show();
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
    Exec(QStringLiteral("update Client set accountbalance = 25 where clientid = ?"), {owing});
    const int gone = NewClient(QStringLiteral("Bob"), QStringLiteral("Brown"));
    Exec(QStringLiteral("insert into ClientFile (clientid, name) values (?, 'a.pdf')"), {gone});
    Exec(QStringLiteral("insert into LoyaltyPoint (clientid, orderid, points) values (?, 0, 5)"), {gone});

    auto *p = Show(0);
    ASSERT_TRUE(dm->qryClients->Locate(QStringLiteral("clientid"), owing));
    QTest::mouseClick(p->btnDelete, Qt::LeftButton);
    EXPECT_EQ(prompt.YesNoQuestions, QStringList({"Are you sure you want to delete this client?"}));
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Errors[0].message().contains(FormatMoneyWithSymbol(Money::fromText(u"25"))))
        << prompt.Errors[0].message().toStdString();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Client where clientid = ?"), {owing}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from ClientAccount where clientid = ?"), {owing}).toInt(),
              1);

    prompt.Answers = {false};
    ASSERT_TRUE(dm->qryClients->Locate(QStringLiteral("clientid"), gone));
    QTest::mouseClick(p->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Client where clientid = ?"), {gone}).toInt(), 1);
    QTest::mouseClick(p->btnDelete, Qt::LeftButton);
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
    Dataset types(dm->co);
    types.SetSQL(QStringLiteral("select * from ClientType order by clienttypeid"));
    types.Open();
    {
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
        QTimer::singleShot(50, [&] {
            auto *dialog = qobject_cast<TfrmChooseClientType *>(QApplication::activeModalWidget());
            if (!dialog) return;
            EXPECT_EQ(dialog->lstClientTypes->SelectedValue(), agency) << c.Case;
            c.Accept ? dialog->accept() : dialog->reject();
        });
        int typeId = agency;
        EXPECT_EQ(ChooseClientTypeDialog(QColor(Qt::gray), typeId), c.Result) << c.Case;
        EXPECT_EQ(typeId, agency) << c.Case;
    }
}

INSTANTIATE_TEST_SUITE_P(Db, ClientsTest, ::testing::Values(Where::Embedded), WhereName);
