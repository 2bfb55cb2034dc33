/*
 * Tests the service commands: renumbering orders, presetting the next order number, cleaning up
 * the database, the SQL console and the progress window. Renumbering and clean-up share one path:
 * questions through the prompt, then a backup, then the change, then the message to restart. A No
 * or a failed backup must stop that path before any row changes. The fakes stand in for the backup
 * and the order list, and the scripted answers are used up in the order of the questions.
 */
#include "shell/ServiceCommands.h"
#include "data/Dataset.h"
#include "data/services/PosServices.h"
#include "foundation/controls/KeltroButton.h"
#include "logic/OrderNumbers.h"
#include "shell/Prog.h"
#include "shell/SQLConsole.h"
#include "tests/shell/SetupTestBase.h"
#include "tests/shell/ShellFakes.h"
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {


// The order list page, shown or not.
class FakeOrderList : public TOrderList
{
public:
    // Registered for as long as the object lives, so a test has an order list simply by declaring
    // one, and the slot is emptied at the end of its scope.
    FakeOrderList() { Services::Register<TOrderList>(this); }
    ~FakeOrderList() override { Services::Register<TOrderList>(nullptr); }
    // RenumberOrders looks at whether this widget is visible; the page starts hidden and a test
    // shows it when it needs the question about the selected order.
    QWidget *Widget() override { return &Page; }
    void SetListOrderKind(int) override {}
    void SetShowOrderEnabled(bool) override {}
    void SetOpenOnDoubleClick(bool) override {}
    void RefreshOrdersIfVisible() override {}
    void RefreshOrdersList() override {}
    void ShowDeleteOrders() override {}
    QWidget Page;
};

class ServiceCommandsTest : public SetupTestBase
{
protected:
    // Starts with no orders, so the numbers read back are just those that a test inserts.
    void SetUp() override
    {
        SetupTestBase::SetUp();
        Value(QStringLiteral("delete from SOrder"));
    }
    void TearDown() override
    {
        // PresetOrderNo is global and would carry over into the next test.
        PresetOrderNo = 0;
        SetupTestBase::TearDown();
    }
    // Orders with these numbers, in key order.
    QList<int> Orders(std::initializer_list<int> Numbers)
    {
        // Collects the generated keys in the order of the given numbers, so ids[1] belongs to the
        // second number.
        QList<int> ids;
        for (int number : Numbers)
            ids << Value(QStringLiteral("insert into SOrder (orderno, status, ordertype) values (?, 1, 1) "
                                        "returning orderid"),
                         {number})
                       .toInt();
        return ids;
    }
    // Reads by key and not by number, so the result lines up with the list given to Orders even
    // after renumbering.
    QList<int> Numbers()
    {
        QList<int> numbers;
        QSqlQuery q = dm.co.Run(QStringLiteral("select orderno from SOrder order by orderid"), {});
        while (q.next())
            numbers << q.value(0).toInt();
        return numbers;
    }

    // Records each backup asked for in Backups, and BackupSucceeds decides how it ends.
    FakeEndOfDay backup;
};

// Shown after a renumbering or clean-up that went through; its absence tells that the command
// stopped.
const QString Restart = QStringLiteral("Done! Close the program and start it again.");

} // namespace

// The orders are numbered without gaps in key order, from the first order's number or from 1: 5,
// 9, 12 become 5, 6, 7 or 1, 2, 3.
TEST_F(ServiceCommandsTest, RenumberingFromTheFirstOrder)
{
    const struct
    {
        const char *name;
        bool fromOne;
        QList<int> numbers;
    } cases[] = {{"continuing from the first", false, {5, 6, 7}}, {"starting at 1", true, {1, 2, 3}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Value(QStringLiteral("delete from SOrder"));
        Orders({5, 9, 12});
        prompt.Questions.clear();
        prompt.Messages.clear();
        // The first answer agrees to the renumbering, the second decides about starting with 1.
        prompt.Answers = {true, c.fromOne};
        RenumberOrders();
        EXPECT_EQ(Numbers(), c.numbers);
        // The order list is not shown: no question about the start.
        EXPECT_EQ(prompt.Questions, QStringList({"Do you want to do order renumbering?",
                                                 "Do you want to start the first order number with 1?"}));
        EXPECT_EQ(prompt.Messages, QStringList({Restart}));
    }
    // One backup for each of the two cases; this list is not cleared in the loop.
    EXPECT_EQ(backup.Backups, QList<bool>({false, false}));
}

TEST_F(ServiceCommandsTest, RenumberingFromTheSelectedOrderOrNotAtAll)
{
    const QList<int> ids = Orders({5, 9, 12, 20});
    FakeOrderList list;
    list.Page.show();
    // The selected order is the current row of this dataset, here the one numbered 9.
    frmDM->qryOrders->Open();
    ASSERT_TRUE(frmDM->qryOrders->Locate(QStringLiteral("orderid"), ids[1]));
    // Yes to renumbering, Yes to starting at the selected order, No to starting with 1. So 5 is
    // left alone, 9 keeps its number and 12 and 20 become 10 and 11.
    prompt.Answers = {true, true, false};
    RenumberOrders();
    EXPECT_EQ(Numbers(), QList<int>({5, 9, 10, 11}));
    EXPECT_EQ(prompt.Questions.value(1), QLatin1String("Do you want to start renumbering from currently selected order?"));

    // No at the start, or a failed backup: nothing changes.
    prompt.Answers = {false};
    RenumberOrders();
    backup.BackupSucceeds = false;
    // These answers would number the orders from 1, so unchanged numbers show that the failed
    // backup stopped the command.
    prompt.Answers = {true, false, true};
    RenumberOrders();
    EXPECT_EQ(Numbers(), QList<int>({5, 9, 10, 11}));
    // The first run and the failed one asked for a backup; the run refused at the first question
    // did not get that far.
    EXPECT_EQ(backup.Backups.size(), 2);
}

// The preset number: taken from the box, refused when it is no whole number, untouched on Cancel.
TEST_F(ServiceCommandsTest, PresetOrderNumber)
{
    // Prepares the reply before SetPresetOrderNo opens its modal box and waits. Text and Ok are
    // captured by value because the handler runs after this lambda has returned.
    const auto answer = [](const QString &Text, bool Ok) {
        OnNextModal([Text, Ok](QWidget *modal) {
            auto *box = qobject_cast<QInputDialog *>(modal);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->windowTitle(), QLatin1String("Order number change"));
            EXPECT_EQ(box->labelText(), QLatin1String("Order number for next order"));
            box->setTextValue(Text);
            Ok ? box->accept() : box->reject();
        });
    };
    answer(QStringLiteral("17"), true);
    SetPresetOrderNo();
    EXPECT_EQ(PresetOrderNo, 17);
    // Accepting "x1" throws before the number is assigned, so 17 from the first answer remains.
    answer(QStringLiteral("x1"), true);
    EXPECT_THROW(SetPresetOrderNo(), EConvertError);
    EXPECT_EQ(PresetOrderNo, 17);
    answer(QStringLiteral("30"), false);
    SetPresetOrderNo();
    EXPECT_EQ(PresetOrderNo, 17);
}

// The clean-up empties the business tables in one transaction after a backup. The test takes it
// through an empty database, a failing delete, a failed backup, a full run and a No, and counts
// the rows after each.
TEST_F(ServiceCommandsTest, CleanupDeletesTheBusinessRowsOrNothing)
{
    // Hides the fixture's member of the same name, so the backups counted in this test are those
    // of this object.
    FakeEndOfDay backup;
    // An empty database.
    CleanupDatabase();
    EXPECT_EQ(backup.Backups, QList<bool>({false}));
    EXPECT_EQ(prompt.Questions, QStringList({"Do you want to cleanup database?\nIt cannot be undone. Backup "
                                             "using menu Help - Backup before doing it"}));
    EXPECT_EQ(prompt.Messages, QStringList({Restart}));

    // One number for the three tables, so a partial delete shows as well. rdb$database is
    // Firebird's system table with a single row, which makes it fit for a select of plain
    // expressions.
    const auto rows = [this] {
        return Count(QStringLiteral("select (select count(*) from SOrder) + (select count(*) from ZSite) + "
                                    "(select count(*) from CADeposit) from rdb$database"));
    };
    Orders({1, 2});
    dm.co.ExecSQL(QStringLiteral("insert into CADeposit (clientid, amount) values (1, 10)"));
    dm.co.ExecSQL(QStringLiteral("insert into ZSite (workerid) values ((select min(workerid) from Worker))"));
    const int workers = Count(QStringLiteral("select count(*) from Worker"));
    // Two orders, one deposit and one ZSite row.
    ASSERT_EQ(rows(), 4);

    // The last table refuses: every table stays whole.
    dm.co.ExecSQL(QStringLiteral("create exception kept 'ZSite rows are kept.'"));
    // The trigger raises the exception on any delete from ZSite, so the exception has to be
    // created first. Deletes already made in the other tables must then be rolled back, which
    // keeps the sum at 4.
    dm.co.ExecSQL(
        QStringLiteral("create trigger keep_zsite for ZSite before delete as begin exception kept; end"));
    prompt.Messages.clear();
    CleanupDatabase();
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Errors[0].fullText().startsWith("Error in code execution:\n"));
    EXPECT_TRUE(prompt.Errors[0].fullText().contains("ZSite rows are kept."));
    EXPECT_EQ(rows(), 4);
    EXPECT_TRUE(prompt.Messages.isEmpty());

    // With the trigger gone, the failed backup is the one thing left that can stop the next run.
    dm.co.ExecSQL(QStringLiteral("drop trigger keep_zsite"));
    // Without its backup the clean-up deletes nothing.
    backup.BackupSucceeds = false;
    prompt.Messages.clear();
    CleanupDatabase();
    EXPECT_EQ(rows(), 4);
    EXPECT_TRUE(prompt.Messages.isEmpty());
    backup.BackupSucceeds = true;

    // What the orders and moves gave the clients goes with them, in the same unit of work.
    const QVariant client = dm.co.SelectValue(
        QStringLiteral("insert into Client (fname, accountbalance) values ('Ann', 25) returning clientid"));
    // Gives the client a point and a balance, and ties a gift card to an order item. The clean-up
    // has to delete the points, set the balance to 0 and clear soitemid, but keep the card and the
    // client's row.
    dm.co.Run(QStringLiteral("insert into LoyaltyPoint (clientid, orderid, points) values (?, 1, 7)"),
              {client});
    dm.co.ExecSQL(
        QStringLiteral("insert into GiftCard (code, amount, balance, soitemid) values ('G1', 10, 10, 3)"));
    CleanupDatabase();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Client where accountbalance <> 0")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from LoyaltyPoint")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from GiftCard where soitemid is not null")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from GiftCard")), 1) << "the cards themselves stay";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Worker")), workers);
    // No to the question: nothing runs.
    Orders({1});
    // The tables were empty before this one order, so a sum of 1 shows that it was kept.
    prompt.Answer = false;
    CleanupDatabase();
    EXPECT_EQ(rows(), 1);
}

// The console runs a script with its own terminator and stays open with the text for the next run.
TEST_F(ServiceCommandsTest, SqlConsoleRunsScriptsAndStaysOpen)
{
    TfrmSQLConsole console;
    console.show();
    // SET TERM makes ^ the end of a statement, so the semicolons inside the trigger body do not
    // cut it apart; the second SET TERM brings the semicolon back for the insert. The name "by
    // trigger" can come from the trigger alone, as the insert gives just an id.
    const QString script = QStringLiteral(
        "create table console_t (id integer, name varchar(10));\n"
        "SET TERM ^ ;\n"
        "create trigger console_t_bi for console_t before insert as\n"
        "begin\n  new.name = 'by trigger';\nend^\n"
        "SET TERM ; ^\n"
        "insert into console_t (id) values (1);\n");
    console.mmoCode->setPlainText(script);
    SaveRendering(QStringLiteral("SQLConsole"), &console);
    console.btnExecute->click();
    EXPECT_EQ(Value(QStringLiteral("select name from console_t")).toString(), QLatin1String("by trigger"));
    EXPECT_EQ(prompt.Messages, QStringList({"Done!"}));
    EXPECT_TRUE(console.isVisible());
    EXPECT_EQ(console.mmoCode->toPlainText(), script);

    // The insert is good and the select fails on a table that does not exist. The count of 2 below
    // is one row from each script.
    console.mmoCode->setPlainText(QStringLiteral("insert into console_t (id) values (2);\nselect * from nowhere;"));
    console.btnExecute->click();
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Errors[0].fullText().startsWith("Error in code execution:\n"));
    EXPECT_TRUE(console.isVisible());
    // The statement before the failing one stays done.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from console_t")), 2);
}

// The progress window is shared by all callers: a second ShowProgress changes the text of the open
// window, and HideProgress removes it so that ProgressWindow gives null.
TEST_F(ServiceCommandsTest, ProgressWindow)
{
    ShowProgress(QStringLiteral("Calculating daily room charges. Please wait..."));
    TfrmProg *window = ProgressWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QLatin1String("Keltro Hotel Management System"));
    EXPECT_EQ(window->size(), QSize(359, 88));
    EXPECT_EQ(window->lblMsg->text(), QLatin1String("Calculating daily room charges. Please wait..."));
    SaveRendering(QStringLiteral("Prog"), window);
    // One window at a time.
    ShowProgress(QStringLiteral("Second"));
    EXPECT_EQ(ProgressWindow(), window);
    EXPECT_EQ(window->lblMsg->text(), QLatin1String("Second"));
    HideProgress();
    EXPECT_FALSE(ProgressWindow());
    // Hiding again with no window open must do nothing, so a caller need not know whether one is
    // showing.
    HideProgress();
}
