// The order screen, its bill and its invoice show the order as the database holds it: lines another
// workstation added or changed, and modifiers chosen right after their item, are on each and in each total.
#include "data/SettingsFile.h"
#include "data/Transaction.h"
#include "data/services/DeviceServices.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "devices/printing/PrintCommands.h"
#include "devices/printing/PrintInvoice.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/MoneyText.h"
#include "logic/OrderStock.h"
#include "pos/orders/ChooseMod.h"
#include "tests/dbsupport/FakeReportViewer.h"
#include "tests/pos/OrderDialogsFixture.h"
#include "tests/pos/Workstation.h"
#include "tests/support/Amounts.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <functional>

namespace {

// The order screen with the modifiers dialog, a bill printer that is a command leaving the bill in the work
// folder's "bill.txt", and invoices from a template shown in a report viewer that keeps them. Tea 2.50, Cola
// 3.00, Coffee 4.00.
class StoredOrderShownTest : public OrderDialogsFixture
{
protected:
    void SetUp() override
    {
        OrderDialogsFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LoadConfigFile());
        for (const auto &[key, value] : {std::pair{"PrinterType", "4"},
                                         {"PrnCommand", "true"},
                                         {"ShowCategories", "0"},
                                         {"PrnModule", "0"}})
            MemIni->WriteString(QStringLiteral("frmBillConfig"), QLatin1String(key), QLatin1String(value));
        QFile bill(dm->DataFolder + QStringLiteral("billtemp.cfg"));
        ASSERT_TRUE(bill.open(QIODevice::WriteOnly));
        bill.write("--\r\nTOTAL <total>\r\n");
        bill.close();
        RegisterPrintCommands();
        RegisterBillPrinter();
        Services::Get<TBillPrinterService>().CreateBillPrinter();
        Prefs->AskForPrintBill = false;
        AskForCloseOrder = false;
        CloseOrderAfterPrint = false;
        Prefs->UseInvoiceTemplate = true;
        Exec(QStringLiteral("insert into Template (templateid, name, templatetype, body) values "
                            "(gen_id(GEN_TEMPLATE_ID, 1), 'Invoice', 0, "
                            "'<items>[<itemname> <itemqty> <itemtotal>]</items>|<total>')"));
        Exec(QStringLiteral("update Item set price = ? where itemid = ?"),
             {QVariant::fromValue(M("2.50")), Tea});
        Exec(QStringLiteral("update Item set price = ? where itemid = ?"),
             {QVariant::fromValue(M("3")), Cola});
        Coffee = Item("Coffee", "4.00", "1003");
    }
    void TearDown() override
    {
        screen.reset();
        Services::Get<TBillPrinterService>().FreeBillPrinter();
        Services::Register<TPaymentServices>(nullptr);
        Services::Register<TBillTextService>(nullptr);
        Services::Register<TBillPrinterService>(nullptr);
        MemIni.reset();
        ResetSettingsGlobals();
        OrderDialogsFixture::TearDown();
    }
    // The order's lines as stored, "name qty amount" (a modifier's name indented), and its total as its
    // lines give it.
    QStringList StoredLines(int OrderId)
    {
        QStringList lines;
        QSqlQuery q = dm->co.Run(
            QStringLiteral(
                "select i.name, m.qty, m.price, md.name, mm.qty, mm.price, m.menuitemid from MenuItem m "
                "join Item i on i.itemid = m.itemid left join MenuMod mm on mm.menuitemid = "
                "m.menuitemid left join Modifier md on md.modifierid = mm.modifierid "
                "where m.orderid = ? order by m.menuitemid, mm.menumodid"),
            {OrderId});
        int last = 0;
        while (q.next()) {
            const double qty = q.value(1).toDouble();
            if (q.value(6).toInt() != last)
                lines << QStringLiteral("%1 %2 %3")
                             .arg(q.value(0).toString(), FormatQuantity(qty),
                                  FormatMoney(MoneyValue(q.value(2)).MulHalfEven(qty)));
            last = q.value(6).toInt();
            if (!q.value(3).isNull())
                lines << QStringLiteral("   %1 %2 %3")
                             .arg(q.value(3).toString(), q.value(4).toString(),
                                  FormatMoney(MoneyValue(q.value(5)).MulHalfEven(q.value(4).toInt())));
        }
        return lines;
    }
    // The grid's rows in the same form; a line's note row is left out.
    QStringList ShownLines()
    {
        QStringList lines;
        for (const QString &row : ShownGrid()) {
            const QStringList cells = row.split(QLatin1Char('|'));
            if (cells.value(1).isEmpty()) continue;
            const bool modifier = cells[0].startsWith(QLatin1Char(' '));
            lines << (modifier ? QStringLiteral("   ") : QString()) +
                         QStringList{cells[0].trimmed(), cells[2], cells[3]}.join(QLatin1Char(' '));
        }
        return lines;
    }
    QString ShownTotal() { return screen->findChild<QLabel *>(QStringLiteral("lblTotal"))->text(); }
    // The grid (with the lines' notes) and the totals panel.
    QStringList ShownLinesAndTotals()
    {
        return ShownGrid() << ShownTotal()
                           << screen->findChild<QLabel *>(QStringLiteral("lblTotalInfo"))->text();
    }
    // The screen holds what a whole read of the order shows, and that is the order as stored.
    void ExpectScreenShowsStored(int OrderId)
    {
        EXPECT_EQ(ShownLines(), StoredLines(OrderId));
        EXPECT_EQ(ShownTotal(), FormatMoneyWithSymbol(Computed(OrderId).OrderTotal));
        const QStringList shown = ShownLinesAndTotals();
        screen->CalcTotal();
        EXPECT_EQ(shown, ShownLinesAndTotals());
    }
    // Print Bill; the bill's item rows in the form of StoredLines and its total.
    std::pair<QStringList, QString> PrintedBill()
    {
        QFile::remove(BillWorkFolder() + QStringLiteral("bill.txt"));
        Services::Get<TPaymentServices>().actPrintBillExecute();
        const QStringList text =
            QString::fromUtf8(ReadTestFile(BillWorkFolder() + QStringLiteral("bill.txt")))
                .split(QStringLiteral("\r\n"));
        static const QRegularExpression row(QStringLiteral("^( *)(\\S.*?) +(\\S+) +(\\S+)$"));
        QStringList lines;
        QString total;
        bool items = true;
        for (const QString &line : text) {
            if (line.startsWith(QLatin1String("---")))
                items = false;
            else if (line.startsWith(QLatin1String("TOTAL ")))
                total = line.mid(6).trimmed();
            else if (const auto m = row.match(line); items && m.hasMatch())
                lines << (m.captured(1).isEmpty() ? QString() : QStringLiteral("   ")) + m.captured(2) +
                             QLatin1Char(' ') + m.captured(3) + QLatin1Char(' ') + m.captured(4);
        }
        return {lines, total};
    }
    // The bill's amounts carry the currency symbol; the screen's rows do not.
    QStringList WithSymbol(const QStringList &Lines)
    {
        QStringList with;
        for (const QString &line : Lines) {
            const qsizetype at = line.lastIndexOf(QLatin1Char(' '));
            with << line.left(at + 1) + FormatMoneyWithSymbol(Money::fromText(line.mid(at + 1)));
        }
        return with;
    }

    int Coffee = 0;
    FakeReportViewer viewer;
};

} // namespace

// Tea here, a cola on workstation B, a coffee here: the screen shows the three lines the order holds, and its
// bill and invoice list them under the order's total. What changes elsewhere meanwhile, a tea merged into its
// line, a note, a quantity or a modifier (the line count and the total may stay as they were), shows with the
// next add here; a bill or invoice printed before any add here lists and counts it as well.
TEST_P(StoredOrderShownTest, LinesOfAnotherWorkstation)
{
    Show();
    ChooseTable(QStringLiteral("T1"));
    Workstation b(Path, programDir.path());
    screen->AddItem(Tea, 1);
    const int order = screen->CurrentOrderId();
    ASSERT_NE(order, 0);
    b.Send("open", QStringLiteral("T1"));
    ASSERT_EQ(b.Answer().first, order);
    b.Send("add", Cola);
    b.Answer();
    screen->AddItem(Coffee, 1);
    EXPECT_EQ(ShownLines(), (QStringList{"Tea 1 2.50", "Cola 1 3.00", "Coffee 1 4.00"}));
    EXPECT_EQ(ShownTotal(), FormatMoneyWithSymbol(M("9.50")));
    ExpectScreenShowsStored(order);
    auto [billLines, billTotal] = PrintedBill();
    EXPECT_EQ(billLines, WithSymbol(StoredLines(order)));
    EXPECT_EQ(billTotal, FormatMoneyWithSymbol(M("9.50")));

    const int cola =
        Value(QStringLiteral("select menuitemid from MenuItem where itemid = ?"), {Cola}).toInt();
    const int ice = Modifier(ModCat(), "Ice", "0.25");
    const auto onB = [&](const char *Action, int Id) {
        b.Send("open", QStringLiteral("T1"));
        b.Answer();
        b.Send("line", QLatin1String(Action) + QLatin1Char(' ') + QString::number(Id));
        b.Answer();
    };
    const struct
    {
        const char *Name;
        std::function<void()> Change;
    } changes[] = {
        {"a note: the line count and the total unchanged", [&] { onB("actNoteItem", cola); }},
        {"a tea merged into its line",
         [&] {
             b.Send("add", Tea);
             b.Answer();
         }},
        {"a quantity", [&] { onB("actChangeQty", cola); }},
        // As the modifiers dialog writes them.
        {"two of a modifier", [&] { AddMenuMod(cola, ice, 2, M("0.25")); }},
        {"one of them taken off",
         [&] {
             onB("actRemoveModifier",
                 Value(QStringLiteral("select menumodid from MenuMod where menuitemid = ?"), {cola}).toInt());
         }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.Name);
        c.Change();
        screen->AddItem(Coffee, 1);
        ExpectScreenShowsStored(order);
    }
    EXPECT_EQ(ShownLines(), (QStringList{"Tea 2 5.00", "Cola 9 27.00", "   Ice 1 0.25", "Coffee 6 24.00"}));

    // B adds after this screen's last add: the bill and then the invoice count what B added.
    b.Send("add", Tea);
    b.Answer();
    std::tie(billLines, billTotal) = PrintedBill();
    EXPECT_EQ(billLines, WithSymbol(StoredLines(order)));
    EXPECT_EQ(billTotal, FormatMoneyWithSymbol(M("58.75")));
    ExpectScreenShowsStored(order);
    b.Send("add", Cola);
    b.Answer();
    PrintInvoice();
    ASSERT_EQ(viewer.Shown.size(), 1);
    const auto money = [](const char *Amount) { return FormatMoneyWithSymbol(M(Amount)); };
    EXPECT_EQ(viewer.Shown[0],
              QStringLiteral("[Tea 3 %1][Cola 10 %2]<tr><td>Ice</td><td>1</td><td>%3</td><td>%3</td></tr>"
                             "[Coffee 6 %4]|%5")
                  .arg(money("7.50"), money("30"), money("0.25"), money("24"), money("61.75")));
    ExpectScreenShowsStored(order);
}

// A burger, then the "Extra cheese" tile in the modifiers dialog and OK: the cheese is on the screen and in
// its total, and on the bill and in the bill's total.
TEST_P(StoredOrderShownTest, ModifierChosenRightAfterItsItem)
{
    const int extras = ModCat();
    const int cheese = Modifier(extras, "Extra cheese", "1.50");
    const int burger = Item("Burger", "12.00", "1004");
    Exec(QStringLiteral("update Item set modcatid = ? where itemid = ?"), {extras, burger});
    Show();
    ChooseTable(QStringLiteral("T1"));
    screen->AddItem(Tea, 1);
    OnNextModal([&](QWidget *d) {
        auto *dialog = static_cast<TfrmChooseMod *>(d);
        QListView *tiles = dialog->lvAvMod->IconView();
        int row = 0;
        for (int r = 0; r < dialog->lvAvMod->Count(); ++r)
            if (dialog->lvAvMod->Item(r).Value == cheese) row = r;
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {},
                          tiles->visualRect(tiles->model()->index(row, 0)).center());
        Click(d, "btnOK");
    });
    screen->AddItem(burger, 1);
    const int order = screen->CurrentOrderId();
    EXPECT_EQ(ShownLines(), (QStringList{"Tea 1 2.50", "Burger 1 12.00", "   Extra cheese 1 1.50"}));
    EXPECT_EQ(ShownTotal(), FormatMoneyWithSymbol(M("16.00")));
    ExpectScreenShowsStored(order);
    const auto [billLines, billTotal] = PrintedBill();
    EXPECT_EQ(billLines, WithSymbol(StoredLines(order)));
    EXPECT_EQ(billTotal, FormatMoneyWithSymbol(M("16.00")));
}

// Another workstation deletes the line last written in transaction v and, in transaction u + v, changes the
// line last written in u: the lines' record versions add up to what they did, yet this screen's next add
// shows the order as stored, without the deleted line and with the changed one.
TEST_P(StoredOrderShownTest, ChangesWhoseVersionsCancelOutAreSeen)
{
    Show();
    ChooseTable(QStringLiteral("T1"));
    screen->AddItem(Tea, 1);
    screen->AddItem(Cola, 1);
    const int order = screen->CurrentOrderId();
    const auto lineOf = [&](int ItemId) {
        return Value(QStringLiteral("select menuitemid from MenuItem where orderid = ? and itemid = ?"),
                     {order, ItemId})
            .toInt();
    };
    const int tea = lineOf(Tea), cola = lineOf(Cola);
    const auto versions = [&] {
        return Value(QStringLiteral("select sum(rdb$record_version) from MenuItem where orderid = ?"),
                     {order})
            .toLongLong();
    };
    const qint64 u =
        Value(QStringLiteral("select rdb$record_version from MenuItem where menuitemid = ?"), {tea})
            .toLongLong();
    const qint64 v = versions() - u;
    Connection other;
    other.Database = dm->co.Database;
    other.HostName = dm->co.HostName;
    other.Port = dm->co.Port;
    other.User = dm->co.User;
    other.Password = dm->co.Password;
    other.Connect();
    RunWork(other, [&] { other.Run(QStringLiteral("delete from MenuItem where menuitemid = ?"), {cola}); });
    for (bool changed = false; !changed;) {
        Transaction work(other);
        const qint64 number =
            other.SelectValue(QStringLiteral("select current_transaction from rdb$database")).toLongLong();
        ASSERT_LE(number, u + v);
        if (number == u + v) {
            other.Run(QStringLiteral("update MenuItem set qty = 2 where menuitemid = ?"), {tea});
            changed = true;
        }
        work.Commit();
    }
    other.Disconnect();
    ASSERT_EQ(versions(), u + v) << "the sum of the versions cannot tell";
    screen->AddItem(Coffee, 1);
    EXPECT_EQ(ShownLines(), (QStringList{"Tea 2 5.00", "Coffee 1 4.00"}));
    ExpectScreenShowsStored(order);
}

INSTANTIATE_TEST_SUITE_P(Db, StoredOrderShownTest, ::testing::Values(Where::Server), WhereName);
