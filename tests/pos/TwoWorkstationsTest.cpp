#include "data/Transaction.h"
#include "logic/InvChange.h"
#include "logic/OrderClose.h"
#include "tests/pos/OrderScreenFixture.h"
#include "tests/pos/Workstation.h"
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QTreeWidget>
#include <memory>

namespace {

class TwoWorkstationsTest : public OrderScreenFixture
{
protected:
    int Lines(int OrderId, int ItemId)
    {
        return Value(QStringLiteral("select count(*) from MenuItem where orderid=? and itemid=?"),
                     {OrderId, ItemId})
            .toInt();
    }
    Money Stored(const char *Column, int OrderId)
    {
        return Money::fromDouble(
            Value(QStringLiteral("select %1 from SOrder where orderid=?").arg(QLatin1String(Column)),
                  {OrderId})
                .toDouble());
    }
    // An order of table T1 with two colas at 2.50, a modifier on them and a cash payment of 5.00.
    int PaidOrder(int &Line, int &Mod)
    {
        const int order = Order(T1);
        Line = Value(QStringLiteral(
                         "insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 2, "
                         "2.5, 0) returning menuitemid"),
                     {order, Cola})
                   .toInt();
        const int cat =
            Value(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
        const int ice =
            Value(QStringLiteral("insert into Modifier (modcatid, name, price) values (?, 'Ice', 0) "
                                 "returning modifierid"),
                  {cat})
                .toInt();
        Mod = Value(QStringLiteral(
                        "insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 1, 0) "
                        "returning menumodid"),
                    {Line, ice})
                  .toInt();
        Exec(QStringLiteral(
            "update or insert into PayOption (payoptionid, name, mediatype) values (1, 'Cash', 1) "
            "matching (payoptionid)"));
        Exec(QStringLiteral(
                 "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid) "
                 "values (?, 0, 1, 5, 5, 0, 1)"),
             {order});
        return order;
    }
    // This screen and a second workstation, B, both on table T1 with nothing open there.
    std::unique_ptr<Workstation> BothAtT1()
    {
        Show();
        ChooseTable(QStringLiteral("T1"));
        auto b = std::make_unique<Workstation>(Path, programDir.path());
        b->Send("open", QStringLiteral("T1"));
        EXPECT_EQ(b->Answer().first, 0);
        return b;
    }
    // Every stored value of the order, its lines, modifiers and payments that a command could change.
    QString Snapshot(int OrderId)
    {
        return Value(QStringLiteral(
                         "select (select status || ' ' || coalesce(ordertypeid, 0) || ' ' || ticketstatus || "
                         "' ' || "
                         "coalesce(total, 0) || ' ' || coalesce(discount, 0) || ' ' || coalesce(tableid, 0) "
                         "from SOrder where orderid = ?) || '|' || "
                         "(select list(qty || ' ' || price || ' ' || cast(coalesce(notes, '') as "
                         "varchar(100)) || "
                         "' ' || status || ' ' || coalesce(refundorderid, 0) || ' ' || coalesce(hostessid, "
                         "0) || "
                         "' ' || coalesce(comrate, 0)) from MenuItem where orderid = ?) || '|' || "
                         "(select count(*) from MenuMod m join MenuItem i on i.menuitemid = m.menuitemid "
                         "where i.orderid = ?) || '|' || "
                         "(select list(paid) from OrderPmnt where orderid = ?) from rdb$database"),
                     {OrderId, OrderId, OrderId, OrderId})
            .toString();
    }
};

} // namespace

// Two workstations A (this process) and B on one table: starting, merging, saving and an order closed or
// deleted while shown.
TEST_P(TwoWorkstationsTest, OneTable)
{
    const std::unique_ptr<Workstation> station = BothAtT1();
    Workstation &b = *station;

    // Both add a first item to a cleared screen at once: one open order holds both lines.
    b.Send("add", Cola);
    screen->AddItem(Tea, 1);
    const int fromB = b.Answer().first;
    const int order = screen->CurrentOrderId();
    ASSERT_NE(order, 0);
    EXPECT_EQ(fromB, order);
    EXPECT_EQ(OpenOrders(T1), 1);
    EXPECT_EQ(Qty(order, Cola), 1);
    EXPECT_EQ(Qty(order, Tea), 1);

    // Both add the same item at once: the merged line counts both.
    b.Send("add", Tea);
    screen->AddItem(Tea, 1);
    b.Answer();
    EXPECT_EQ(Lines(order, Tea), 1);
    EXPECT_EQ(Qty(order, Tea), 3);

    // A adds while B shows the order; B changes the discount and leaves: the stored totals are those of
    // every stored line.
    screen->AddItem(Cola, 1);
    b.Send("discount", 10);
    b.Answer();
    b.Send("hide");
    b.Answer();
    EXPECT_EQ(Stored("subtotal", order), Money::fromText(QStringLiteral("8.60")));
    EXPECT_EQ(Stored("discount", order), Money::fromText(QStringLiteral("0.86")));
    EXPECT_EQ(Stored("total", order), Money::fromText(QStringLiteral("7.74")));

    // A closes or deletes the order while B shows it: B's next add tells so once, writes nothing and
    // loads the table's next open order.
    const int next = Order(T1, 0, 1, "2024-01-01 09:00:00");
    int shown = order;
    int messages = 0;
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "closed");
        if (deleted) shown = Order(T1, 0, 1, "2030-01-01 09:00:00");
        b.Send("open", QStringLiteral("T1"));
        ASSERT_EQ(b.Answer().first, shown);
        if (deleted)
            Exec(QStringLiteral("delete from SOrder where orderid=?"), {shown});
        else
            Exec(QStringLiteral("update SOrder set status=1 where orderid=?"), {shown});
        const int before = Value(QStringLiteral("select count(*) from MenuItem")).toInt();
        b.Send("add", Cola);
        const auto [current, shownMessages] = b.Answer();
        EXPECT_EQ(shownMessages, messages + 1);
        messages = shownMessages;
        EXPECT_EQ(current, next);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuItem")).toInt(), before);
    }
}

// A cleared screen's first add goes to the open order another workstation started at the table meanwhile: the
// screen then shows that order, its header and every line, as a whole read of it does.
TEST_P(TwoWorkstationsTest, FirstAddJoinsTheOrderStartedElsewhere)
{
    CalcTax = true;
    TaxRate = 10;
    const std::unique_ptr<Workstation> b = BothAtT1();
    b->Send("add", Cola);
    const int order = b->Answer().first;
    ASSERT_NE(order, 0);
    Exec(QStringLiteral("update SOrder set chit = 'B7', persons = 3, disctypeid = 0, disc_perc = 10 "
                        "where orderid = ?"),
         {order});
    screen->AddItem(Tea, 1);
    EXPECT_EQ(screen->CurrentOrderId(), order);
    EXPECT_EQ(OpenOrders(T1), 1);
    EXPECT_EQ(Qty(order, Cola), 1);
    EXPECT_EQ(Qty(order, Tea), 1);
    const QStringList afterAdd = ShownOrder();
    EXPECT_TRUE(afterAdd.contains(QStringLiteral("edtChitNumber=B7 1"))) << afterAdd.join('\n').toStdString();
    screen->GetOrder();
    EXPECT_EQ(afterAdd, ShownOrder());
    CalcTax = false;
    TaxRate = 0;
}

// Two workstations close one order at once: A closes it while B waits for the row; B is then refused with 639
// and the stock of the order is booked once.
TEST_P(TwoWorkstationsTest, OneOrderClosedAtOnce)
{
    Prefs->UseInventoryModule = true;
    CurrentStockLocID = 1;
    RegisterStockJournal(dm->co);
    const int soap = Item("Soap", "4.00", "2001");
    Exec(QStringLiteral("update Item set isstockitem = '1' where itemid = ?"), {soap});
    StockJournal->AddChange(soap, TInvChangeType::icReceipt, 10, 0, Money::fromText(QStringLiteral("1")));
    const int order = Order(T1);
    Exec(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 2, 4, 0)"),
         {order, soap});
    Workstation b(Path, programDir.path());
    {
        Transaction first(dm->co);
        TKeptCloseTime kept;
        CloseOrder(order, 1, kept);
        b.Send("close", order);
        QThread::msleep(500); // B meets the order row that A holds
        first.Commit();
    }
    EXPECT_EQ(b.Answer().second, 639);
    EXPECT_EQ(Value(QStringLiteral("select status from SOrder where orderid = ?"), {order}).toInt(), 1);
    EXPECT_EQ(StockJournal->GetOnHandQty(soap), 8);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from InvChange where orderitemid > 0")).toInt(), 1);
    FreeStockJournal();
}

// B still shows the order that A has closed and paid: B's Delete Order tells 639 once and every row stays.
TEST_P(TwoWorkstationsTest, StaleDeleteOfAClosedOrderRefused)
{
    int line = 0, mod = 0;
    const int order = PaidOrder(line, mod);
    Workstation b(Path, programDir.path());
    b.Send("open", QStringLiteral("T1"));
    ASSERT_EQ(b.Answer().first, order);
    TKeptCloseTime kept;
    CloseOrder(order, 1, kept);
    const QString closed = Snapshot(order);
    b.Send("button", QStringLiteral("btnDeleteOrder"));
    const auto [current, messages] = b.Answer();
    EXPECT_EQ(messages, 1);
    EXPECT_NE(current, order);
    EXPECT_EQ(Snapshot(order), closed);
}

// B shows an open order that A then closes: none of the commands that change an order changes it on B, each
// tells 639 once and B moves on.
TEST_P(TwoWorkstationsTest, ClosedOrderNotChangedByAnyCommand)
{
    const struct
    {
        const char *command, *arg;
    } cases[] = {{"line", "actNoteItem"},    {"line", "actChangePrice"},      {"line", "actChangeQty"},
                 {"line", "actRefundItem"},  {"line", "actChooseCommission"}, {"line", "actRemoveModifier"},
                 {"button", "btnOrderType"}, {"button", "btnPrintCopy"},      {"open", "T2"}};
    Exec(QStringLiteral(
        "insert into OrderType (name, calctax, calctax2, calctax3, calctax4, calctax5, calctax6, chargetips) "
        "values ('Here', '1', '1', '1', '1', '1', '1', '0')"));
    Workstation b(Path, programDir.path());
    int messages = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arg);
        int line = 0, mod = 0;
        const int order = PaidOrder(line, mod);
        b.Send("open", QStringLiteral("T1"));
        ASSERT_EQ(b.Answer().first, order);
        b.Send("discount", 10); // what the table box would save
        b.Answer();
        TKeptCloseTime kept;
        CloseOrder(order, 1, kept);
        const QString closed = Snapshot(order);
        const QString arg = QLatin1String(c.arg);
        if (QLatin1String(c.command) == QLatin1String("line"))
            b.Send("line", arg + QLatin1Char(' ') +
                               QString::number(arg == QLatin1String("actRemoveModifier") ? mod : line));
        else
            b.Send(c.command, arg);
        const auto [current, shown] = b.Answer();
        EXPECT_EQ(shown, messages + 1);
        messages = shown;
        EXPECT_NE(current, order);
        EXPECT_EQ(Snapshot(order), closed);
    }
}

// A opens a line dialog and B closes the order while it is open; A's answer then changes nothing of the
// closed order: the database refuses the write, A tells 639 once and leaves the order, whose reports stay as
// closed.
TEST_P(TwoWorkstationsTest, DialogOpenedBeforeTheCloseWritesNothing)
{
    const struct
    {
        const char *Action;
        const char *Answer;
    } cases[] = {{"actChangeQty", "3"}, {"actChangePrice", "3.00"}, {"actNoteItem", "no ice"}};
    Show();
    Workstation b(Path, programDir.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Action);
        int line = 0, mod = 0;
        const int order = PaidOrder(line, mod);
        ChooseTable(QStringLiteral("T1"));
        ASSERT_EQ(screen->CurrentOrderId(), order);
        auto *grid = screen->findChild<QTreeWidget *>(QStringLiteral("grdOrder"));
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            if (grid->topLevelItem(i)->data(0, Qt::UserRole).toInt() == line)
                grid->setCurrentItem(grid->topLevelItem(i));
        QString closed;
        OnNextModal([&](QWidget *d) {
            b.Send("close", order);
            EXPECT_EQ(b.Answer().second, 0);
            closed = Snapshot(order);
            if (auto *box = d->findChild<QLineEdit *>())
                box->setText(QLatin1String(c.Answer));
            else if (auto *memo = d->findChild<QPlainTextEdit *>())
                memo->setPlainText(QLatin1String(c.Answer));
            static_cast<QDialog *>(d)->accept();
        });
        const qsizetype messages = prompt.Messages.size();
        screen->findChild<QAction *>(QLatin1String(c.Action))->trigger();
        ASSERT_FALSE(closed.isEmpty()) << "the dialog opened";
        EXPECT_EQ(Snapshot(order), closed);
        EXPECT_EQ(prompt.Messages.mid(messages),
                  QStringList{QStringLiteral("This order has already been closed on another workstation.")});
        EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
        EXPECT_NE(screen->CurrentOrderId(), order);
    }
}

// A reopens order X, which B then closes; A moves on to order Y and closes it: Y is closed now, not at X's
// old closing time.
TEST_P(TwoWorkstationsTest, ReopenedOrdersClosingTimeStaysWithIt)
{
    Prefs->KeepOldOrderEDate = true;
    const int x = Order(T1, 1);
    const QDateTime first(QDate(2024, 3, 1), QTime(21, 15));
    Exec(QStringLiteral("update SOrder set edate = ? where orderid = ?"), {first, x});
    const int y = Order(T2);
    Show();
    screen->SetCurrentOrderId(x);
    screen->GetOrder();
    screen->btnOpenOrderClick();
    ASSERT_TRUE(screen->IsOrderOpen());
    Workstation b(Path, programDir.path());
    b.Send("close", x);
    ASSERT_EQ(b.Answer().second, 0);
    ChooseTable(QStringLiteral("T2"));
    ASSERT_EQ(screen->CurrentOrderId(), y);
    screen->CloseOrder(true);
    EXPECT_GT(Value(QStringLiteral("select edate from SOrder where orderid = ?"), {y}).toDateTime(),
              QDateTime::currentDateTime().addSecs(-60));
    EXPECT_GT(Value(QStringLiteral("select edate from SOrder where orderid = ?"), {x}).toDateTime(), first);
}

// B changes the currency discount of the order A shows; A then leaves the screen without touching the
// discount: B's discount stays.
TEST_P(TwoWorkstationsTest, CurrencyDiscountChangedElsewhereKept)
{
    const int order = Order(T1);
    Exec(
        QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 3, 2.5, 0)"),
        {order, Cola});
    Exec(QStringLiteral(
             "update SOrder set disctypeid = 1, discount = 1, disc_perc = 13.3333 where orderid = ?"),
         {order});
    Show();
    ChooseTable(QStringLiteral("T1"));
    ASSERT_EQ(screen->CurrentOrderId(), order);
    Workstation b(Path, programDir.path());
    b.Send("open", QStringLiteral("T1"));
    b.Answer();
    b.Send("currency", QStringLiteral("2"));
    b.Answer();
    b.Send("hide");
    b.Answer();
    ASSERT_EQ(Stored("discount", order), Money::fromText(QStringLiteral("2")));
    screen->hide();
    EXPECT_EQ(Stored("discount", order), Money::fromText(QStringLiteral("2")));
    EXPECT_EQ(Stored("total", order), Money::fromText(QStringLiteral("5.50")));
}

INSTANTIATE_TEST_SUITE_P(Db, TwoWorkstationsTest, ::testing::Values(Where::Server), WhereName);
