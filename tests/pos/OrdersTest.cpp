/*
 * Works the order list page as a user would: orders are inserted by SQL, the page is shown, its
 * buttons, menu items and keys are operated, and the result is read from the page, its query and
 * the tables. Showing the page opens the query and applies settings and rights, and hiding it
 * closes the query, so the tests change globals first and show afterwards. Row commands act on the
 * current record of the shared query, hence the Select calls before them. Modal dialogs are
 * answered by handlers registered before the action that opens them.
 */
#include "pos/orders/Orders.h"
#include "data/Dataset.h"
#include "data/SecRights.h"
#include "data/SettingsFile.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/FormHelpers.h"
#include "pos/orders/ChooseWorker.h"
#include "pos/orders/DeleteOrders.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/pos/OrderScreenFixture.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

// The order list over the order screen's fresh database: orders of Ann (logged in, an administrator) and Bob
// on table T1, every right but 40 and every command's setting on.
class OrdersPageTest : public OrderScreenFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the inserts below need its database. Its fatal failure
        // would not stop this function by itself, so it is tested for explicitly.
        OrderScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        Exec(QStringLiteral("delete from OrderPmnt"));
        Ann = Value(QStringLiteral("insert into Worker (fname, lname, login) values ('Ann', 'Lee', 'ann') "
                                   "returning workerid"))
                  .toInt();
        Bob = Value(QStringLiteral("insert into Worker (fname, lname, login) values ('Bob', 'Stone', 'bob') "
                                   "returning workerid"))
                  .toInt();
        // The worker, the rights and the switches are globals that outlive a test, so they are set
        // anew here whatever the previous test left in them.
        CurrentWorkerID = Ann;
        IsAdmin = true;
        WorkerRights.fill(true);
        // This right works the other way round: a worker who has it loses the status items of the
        // filter menu, so it stays off while the others are on.
        WorkerRights[srHideClosedOrders] = false;
        ShowDeleteOrder = ShowRefundOrder = true;
        OnlyAdminsCanDeleteOrder = false;
        ShowClosedOrders = true;
        OrderFilterPeriod = 0;
        Prefs->ShowDailyTotals = false;
        dm->SetMoneyDisplayFormat(QStringLiteral("0.00")); // as the settings load does
        page = std::make_unique<TfrmOrders>();
        // Registers a plain pointer; the page is still owned by the unique_ptr.
        Services::Register<TOrderList>(page.get());
        page->resize(1000, 500);
    }
    void TearDown() override
    {
        // The page is destroyed while the database and the other parts of the base fixture are
        // still there.
        page.reset();
        OrderScreenFixture::TearDown();
    }
    // An order of the worker with the status, closed at Closed when given.
    int ListOrder(int Status, int WorkerId, const char *Closed = nullptr, const char *Total = "10")
    {
        const int order = Order(T1, Status, WorkerId);
        // Without Closed the end date is stored as null. Using the order id as the order number
        // gives each order a different one.
        Exec(
            QStringLiteral("update SOrder set edate = ?, total = ?, orderno = orderid where orderid = ?"),
            {Closed ? QVariant(QString::fromLatin1(Closed)) : QVariant(), QString::fromLatin1(Total), order});
        return order;
    }
    // Reads the query behind the page's list, so this is the row a button on the page would act
    // on.
    int CurrentOrder() { return frmDM->qryOrders->FieldByName(QStringLiteral("orderid")).AsInteger(); }
    // A failed ASSERT leaves only this helper; the calling test carries on with whatever row is
    // current.
    void Select(int OrderId) { ASSERT_TRUE(frmDM->qryOrders->Locate(QStringLiteral("orderid"), OrderId)); }
    int Count(const QString &Sql, const QVariantList &Values = {}) { return Value(Sql, Values).toInt(); }

    int Ann = 0, Bob = 0;
    FakeMainFrame frame;
    std::unique_ptr<TfrmOrders> page;
};

TEST_P(OrdersPageTest, CommandsFollowTheSettingsAndRights)
{
    struct Case
    {
        // The name is printed with a failure through SCOPED_TRACE. The five flags are the
        // visibility expected after Set has changed the defaults.
        const char *Name;
        std::function<void()> Set;
        bool NewOrder, Delete, Refund, Transfer, Statuses;
    } cases[] = {
        {"everything", [] {}, true, true, true, true, true},
        {"no new-order right", [] { WorkerRights[srNewOrder] = false; }, false, true, true, true, true},
        {"delete order hidden", [] { ShowDeleteOrder = false; }, true, false, true, true, true},
        {"no delete right", [] { WorkerRights[srDeleteOrder] = false; }, true, false, true, true, true},
        {"only admins delete: an admin without the right",
         [] {
             // With this setting the administrator flag decides and the delete right is ignored:
             // here an administrator without the right keeps the buttons, and in the next case a
             // worker with the right loses them.
             OnlyAdminsCanDeleteOrder = true;
             WorkerRights[srDeleteOrder] = false;
         },
         true, true, true, true, true},
        {"only admins delete: a worker with the right",
         [] {
             OnlyAdminsCanDeleteOrder = true;
             IsAdmin = false;
         },
         true, false, true, true, true},
        {"refund hidden", [] { ShowRefundOrder = false; }, true, true, false, true, true},
        {"no refund right", [] { WorkerRights[srRefundOrder] = false; }, true, true, false, true, true},
        {"no transfer right", [] { WorkerRights[srTransferToWorker] = false; }, true, true, true, false,
         true},
        {"right 40", [] { WorkerRights[srHideClosedOrders] = true; }, true, true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Undoes the change of the previous case, so that each case differs from the full set of
        // rights only by its own Set.
        WorkerRights.fill(true);
        WorkerRights[srHideClosedOrders] = false;
        ShowDeleteOrder = ShowRefundOrder = IsAdmin = true;
        OnlyAdminsCanDeleteOrder = false;
        c.Set();
        // Visibility is worked out when the page is shown. The hide at the end of the loop matters
        // for the same reason: show() on a page already visible would do nothing.
        page->show();
        EXPECT_EQ(page->btnNewOrder->isVisibleTo(page.get()), c.NewOrder);
        EXPECT_EQ(page->actNewOrder->isVisible(), c.NewOrder);
        EXPECT_EQ(page->btnDeleteOrder->isVisibleTo(page.get()), c.Delete);
        EXPECT_EQ(page->btnDeleteOrders->isVisibleTo(page.get()), c.Delete);
        EXPECT_EQ(page->btnRefundOrder->isVisibleTo(page.get()), c.Refund);
        EXPECT_EQ(page->btnTransferToWorker->isVisibleTo(page.get()), c.Transfer);
        // One right governs all the status items together.
        for (QAction *item : page->miStatus)
            EXPECT_EQ(item->isVisible(), c.Statuses);
        EXPECT_TRUE(page->btnShowOrder->isVisibleTo(page.get()));
        page->hide();
    }
}

TEST_P(OrdersPageTest, TheFilterPopupSetsTheListAndItsLabel)
{
    const int open = ListOrder(0, Ann), closed = ListOrder(1, Ann, "2024-01-03 10:00");
    // The fill colours matter only for the saved picture; no check here reads them.
    Prefs->OrdersOpenNormalFillColor = 0x00E0FFE0;
    Prefs->OrdersClosedNormalFillColor = 0x00D0D0D0;
    page->show();
    EXPECT_EQ(page->lblFilter->text(), QLatin1String("all orders covering all dates"));
    EXPECT_EQ(frmDM->qryOrders->RecordCount(), 2);
    EXPECT_EQ(CurrentOrder(), closed) << "the newest first";
    EXPECT_EQ(page->grdOrders->model()->index(0, 5).data().toString(), QStringLiteral("10.00"))
        << "the total in the money format";
    SaveRendering(QStringLiteral("orders-page"), page.get());

    // Each trigger flips a ticked item. With items 1 to 3 off only item 0, the open orders,
    // remains, and the label and the record count must follow at once.
    page->miStatus[1]->trigger(); // closed off
    page->miStatus[2]->trigger();
    page->miStatus[3]->trigger();
    EXPECT_EQ(page->lblFilter->text(), QLatin1String("open orders covering all dates"));
    EXPECT_EQ(frmDM->qryOrders->RecordCount(), 1);
    EXPECT_EQ(CurrentOrder(), open);
    page->miPeriod[1]->trigger();
    EXPECT_EQ(OrderFilterPeriod, 1);
    EXPECT_EQ(page->lblFilter->text(), QLatin1String("open orders from today"));

    // The menu opens without blocking, so its ticks can be checked while it is on the screen.
    QTest::mouseClick(page->btnFilter, Qt::LeftButton);
    ASSERT_TRUE(page->pmFilter->isVisible());
    EXPECT_TRUE(page->miStatus[0]->isChecked());
    EXPECT_FALSE(page->miStatus[1]->isChecked());
    // The periods exclude one another: of the seven only number 1, chosen above, may be ticked.
    for (int period = 0; period < 7; ++period)
        EXPECT_EQ(page->miPeriod[size_t(period)]->isChecked(), period == 1) << period;
    SaveRendering(QStringLiteral("orders-filter-menu"), page->pmFilter);
    page->pmFilter->hide();

    // The search is a parameter: a quote finds nothing and breaks nothing.
    page->cbxFindText->setEditText(QStringLiteral("  o'x "));
    // Return in the edit field starts the search.
    QTest::keyClick(page->cbxFindText->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(frmDM->qryOrders->Active());
    EXPECT_EQ(frmDM->qryOrders->RecordCount(), 0);
    // Clearing empties the field and also reads the list again, which brings the open order back.
    QTest::mouseClick(page->btnClear, Qt::LeftButton);
    EXPECT_EQ(frmDM->qryOrders->RecordCount(), 1);
    EXPECT_TRUE(page->cbxFindText->currentText().isEmpty());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();

    // The switches go back to the settings with the page.
    MemIni = std::make_unique<TKeltroMemIniFile>();
    // Destroying the page is what writes the switches, so MemIni has to exist before this line.
    page.reset();
    // The default passed in is the opposite of the expected value here and in the loop below, so a
    // key that was not written fails the check.
    EXPECT_TRUE(MemIni->ReadBool(QStringLiteral("Orders"), QStringLiteral("ShowOpenOrders"), false));
    for (const char *key : {"ShowClosedOrders", "ShowZCounterOrders", "ShowZStoreOrders"})
        EXPECT_FALSE(MemIni->ReadBool(QStringLiteral("Orders"), QLatin1String(key), true)) << key;
    MemIni.reset();
    // The period was changed through the menu and is a global, so it is put back.
    OrderFilterPeriod = 0;
}

TEST_P(OrdersPageTest, TheRememberedOrderIsCurrentAgainWhileListed)
{
    const int first = ListOrder(0, Ann), second = ListOrder(0, Ann);
    // A third order makes the remembered one neither the first nor the last created, so it is
    // unlikely to be current by chance.
    ListOrder(0, Ann);
    page->show();
    Select(second);
    page->hide();
    // Hiding closes the query, so the position cannot survive in it; the page has to find the
    // order again by its id on the next show.
    EXPECT_FALSE(frmDM->qryOrders->Active());
    page->show();
    EXPECT_EQ(CurrentOrder(), second);
    page->hide();
    // The remembered order becomes closed while closed orders are switched off, so the next show
    // looks for a row that is not listed and must settle on another.
    Exec(QStringLiteral("update SOrder set status = 1 where orderid = ?"), {second});
    page->miStatus[1]->trigger(); // closed orders off
    page->show();
    EXPECT_NE(CurrentOrder(), second) << "no longer listed";
    Select(first);
    EXPECT_TRUE(page->actShowOrder->isEnabled());
}

TEST_P(OrdersPageTest, ShowOrderAndRefundDockTheOrderScreen)
{
    Show(); // the order screen, docked from now on into the main window's panel
    screen->hide();
    frame.Panel.resize(1000, 640);
    frame.Panel.show();
    const int sold = ListOrder(1, Ann, "2024-01-02 11:00");
    Exec(
        QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 2, 2.5, 8)"),
        {sold, Cola});
    const int open = ListOrder(0, Ann);
    page->show();
    Select(open);
    QTest::mouseClick(page->btnShowOrder, Qt::LeftButton);
    EXPECT_EQ(screen->CurrentOrderId(), open);
    EXPECT_EQ(DockedForm, screen.get());
    EXPECT_TRUE(screen->isVisible());

    // The count is taken before both refund attempts: the first must leave it as it is, the second
    // must add exactly one.
    const int orders = Count(QStringLiteral("select count(*) from SOrder"));
    Select(open);
    QTest::mouseClick(page->btnRefundOrder, Qt::LeftButton);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from SOrder")), orders)
        << "an open order is not refunded";
    Select(sold);
    QTest::mouseClick(page->btnRefundOrder, Qt::LeftButton);
    ASSERT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from SOrder")), orders + 1);
    EXPECT_EQ(DockedForm, screen.get());
    // The screen must show the new refund order, neither the sold one nor the one opened earlier.
    EXPECT_NE(screen->CurrentOrderId(), sold);
    EXPECT_NE(screen->CurrentOrderId(), open);
    // The sold line is 2 × 2.5, hence -5 on the refund.
    EXPECT_EQ(screen->OrderTotal(), Money::fromText(QStringLiteral("-5")));
}

TEST_P(OrdersPageTest, DeleteOrderAsksAndKeepsReconciledOrders)
{
    const int closed = ListOrder(1, Ann, "2024-01-02 11:00"),
              reconciled = ListOrder(2, Ann, "2024-01-02 12:00");
    page->show();
    Select(closed);
    // Answers No: the question is asked, but both orders stay.
    prompt.Answer = false;
    QTest::mouseClick(page->btnDeleteOrder, Qt::LeftButton);
    EXPECT_EQ(prompt.YesNoQuestions.value(0), QLatin1String("Are you sure you want to delete this order?"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from SOrder")), 2);
    prompt.Answer = true;
    // Even with Yes a reconciled order is refused, which arrives as an error with text number
    // 17680 and not as an exception in the test.
    Select(reconciled);
    QTest::mouseClick(page->btnDeleteOrder, Qt::LeftButton);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 17680);
    EXPECT_EQ(frmDM->qryOrders->RecordCount(), 2) << "the list is read again";
    // The list was read again after the refusal, so the order to delete is selected anew.
    Select(closed);
    QTest::mouseClick(page->btnDeleteOrder, Qt::LeftButton);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from SOrder where orderid = ?"), {closed}), 0);
    EXPECT_EQ(frmDM->qryOrders->RecordCount(), 1);
}

TEST_P(OrdersPageTest, DeleteOrdersTakesTheClosedOrdersOfThePeriod)
{
    // Yesterday is also the start date the dialog proposes, as checked below.
    const QDate day = QDate::currentDate().addDays(-1);
    const QString noon = day.toString(Qt::ISODate) + QStringLiteral(" 12:00");
    // Keeps the bytes alive for the constData() pointers passed to ListOrder.
    const QByteArray when = noon.toLatin1();
    const int closed = ListOrder(1, Ann, when.constData()), open = ListOrder(0, Ann),
              reconciled = ListOrder(2, Ann, when.constData());
    page->show();
    // An ASSERT inside the handler leaves only the handler. This flag is set on its last line, so
    // the test can tell that it ran to the end.
    bool checked = false;
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmDeleteOrders *>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->dtpFrom->date(), QDate::currentDate().addDays(-1));
        EXPECT_EQ(dialog->dtpTo->date(), QDate::currentDate());
        EXPECT_FALSE(dialog->pbDelete->isVisible());
        SaveRendering(QStringLiteral("orders-delete-orders"), dialog);
        // Start today and end yesterday: a reversed period gives an error and leaves the dialog
        // open for correction.
        dialog->dtpFrom->setDate(day.addDays(1));
        dialog->dtpTo->setDate(day);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        EXPECT_EQ(prompt.ErrorTexts().value(0),
                  QLatin1String("Specified period in Between condition is invalid"));
        EXPECT_TRUE(dialog->isVisible());
        // Both dates are now yesterday. The orders closed at 12:00 that day must still be found,
        // so the end date counts as a whole day.
        dialog->dtpFrom->setDate(day);
        // No returns to the dialog with all three orders still there.
        prompt.Answer = false;
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()) << "No";
        EXPECT_EQ(Count(QStringLiteral("select count(*) from SOrder")), 3);
        prompt.Answer = true;
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        checked = true;
    });
    // Runs the handler above from inside the dialog and returns once the dialog has closed.
    page->ShowDeleteOrders();
    ASSERT_TRUE(checked);
    EXPECT_EQ(prompt.YesNoQuestions.value(0),
              QLatin1String("Are you sure you want to delete orders for specified "
                            "period?\nYou cannot recover deleted orders later."));
    // Two orders remain, but the message counts 1: the reconciled order was closed within the
    // period, while the open one has no end date.
    EXPECT_EQ(prompt.Messages.value(0),
              QLatin1String("Done!\n1 orders of the period are kept: open, reconciled and "
                            "z-closed orders are not deleted."));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from SOrder where orderid = ?"), {closed}), 0);
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) from SOrder where orderid in (?, ?)"), {open, reconciled}), 2);
    // The list has to be open again after the deletion, showing the two orders that were kept.
    EXPECT_TRUE(frmDM->qryOrders->Active());
    EXPECT_EQ(frmDM->qryOrders->RecordCount(), 2);
}

TEST_P(OrdersPageTest, TransferToWokerHandsOverTheOpenOrders)
{
    const int mine = ListOrder(0, Ann), closed = ListOrder(1, Ann, "2024-01-02 11:00");
    page->show();
    // Registers the answer to the next worker dialog, so it has to be called before each click.
    // The text need not be a login: Stone is Bob's last name.
    const auto choose = [](const char *Login) {
        OnNextModal([Login](QWidget *modal) {
            auto *chooser = qobject_cast<TfrmChooseWorker *>(modal);
            ASSERT_TRUE(chooser);
            chooser->Search(QString::fromLatin1(Login));
            chooser->accept();
        });
    };
    // Ann is the logged-in worker, so choosing her must change nothing and show no message.
    choose("Ann");
    QTest::mouseClick(page->btnTransferToWorker, Qt::LeftButton);
    EXPECT_TRUE(prompt.Messages.isEmpty()) << "to oneself: nothing";
    EXPECT_EQ(Count(QStringLiteral("select workerid from SOrder where orderid = ?"), {mine}), Ann);
    choose("Stone");
    QTest::mouseClick(page->btnTransferToWorker, Qt::LeftButton);
    EXPECT_EQ(prompt.Messages, QStringList{QStringLiteral("Done!")});
    EXPECT_EQ(Count(QStringLiteral("select workerid from SOrder where orderid = ?"), {mine}), Bob);
    // Only open orders are handed over; the closed one stays with Ann.
    EXPECT_EQ(Count(QStringLiteral("select workerid from SOrder where orderid = ?"), {closed}), Ann);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    delete frmChooseWorker; // it belongs to this test's data module
}

TEST_P(OrdersPageTest, ServiceChangeDateIsTheAdministratorsKey)
{
    const int closed = ListOrder(1, Ann, "2024-01-02 11:00");
    page->show();
    Select(closed);
    // Reads the start date from the table each time, not from the list, so it shows what was
    // really stored.
    const auto sdate = [&] {
        return Value(QStringLiteral("select sdate from SOrder where orderid = ?"), {closed})
            .toDateTime()
            .toString(Qt::ISODate);
    };
    // The page active again after a dialog, as a user's click makes it.
    const auto pressKey = [&] {
        // Key events need an active window and the focus in the grid, and a dialog closed before
        // this takes both away.
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        page->grdOrders->setFocus();
        QTest::keyClick(page->grdOrders, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    };

    // Another worker: the key opens nothing.
    IsAdmin = false;
    bool opened = false;
    // If the dialog did open, pressKey would hang in it. The timer fires inside the dialog's own
    // event loop, notes the fact and closes it, and the wait of 400 ms outlasts its 300 ms.
    QTimer::singleShot(300, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    pressKey();
    QTest::qWait(400);
    EXPECT_FALSE(opened);

    IsAdmin = true;
    // The box must come up with the stored start date, cut to minutes. As both answers expect
    // 10:00, this also shows that the failed first attempt changed nothing.
    const auto answer = [](const QString &Text) {
        OnNextModal([Text](QWidget *modal) {
            auto *box = qobject_cast<QInputDialog *>(modal);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->windowTitle(), QLatin1String("Change order' date"));
            EXPECT_EQ(box->labelText(),
                      QLatin1String("Please correct order's date using the format displaye below"));
            EXPECT_EQ(box->textValue(), QLatin1String("2024-01-02 10:00"));
            box->setTextValue(Text);
            box->accept();
        });
    };
    answer(QStringLiteral("abc"));
    pressKey();
    EXPECT_EQ(prompt.Errors.size(), 1) << "the database cannot read it";
    EXPECT_EQ(sdate(), QLatin1String("2024-01-02T10:00:00"));
    // Selects the order again after the failed change before the key is pressed a second time.
    Select(closed);
    answer(QStringLiteral("2023-12-31 22:45"));
    pressKey();
    EXPECT_EQ(sdate(), QLatin1String("2023-12-31T22:45:00")) << prompt.ErrorTexts().join('\n').toStdString();
    // The end date was 11:00 on 2 January; the change sets it to the same moment as the new start
    // date.
    EXPECT_EQ(Value(QStringLiteral("select edate from SOrder where orderid = ?"), {closed})
                  .toDateTime()
                  .toString(Qt::ISODate),
              sdate());
}

TEST_P(OrdersPageTest, DailyTotalsInTheStatusBarWhileShown)
{
    Prefs->ShowDailyTotals = true;
    // Inserted directly so that the order starts now and falls into today's totals.
    Exec(QStringLiteral("insert into SOrder (orderno, ordertype, status, sdate, total) values "
                        "(1, 1, 0, current_timestamp, 12.5)"));
    // Created without an end date, then closed at the current time by the update below, so its 7
    // counts as closed today.
    ListOrder(1, Ann, nullptr, "7");
    Exec(QStringLiteral("update SOrder set edate = current_timestamp where status = 1"));
    page->show();
    // Looks at the latest message only, as the frame keeps the earlier ones too.
    EXPECT_EQ(frame.MessageTexts.value(frame.MessageTexts.size() - 1),
              QLatin1String("Total open: 12.50, closed: 7.00"));
    page->hide();
    // Hiding the page must send an empty text, so the totals do not stay in the status bar.
    EXPECT_EQ(frame.MessageTexts.value(frame.MessageTexts.size() - 1), QString());
}

// Runs each test once, against the embedded database.
INSTANTIATE_TEST_SUITE_P(Db, OrdersPageTest, ::testing::Values(Where::Embedded), WhereName);
