#include "logic/ClockIn.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/TillServices.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/shell/ShellFakes.h"

namespace {

const QString ClockIn = QStringLiteral("anna, You did not yet clock in, would you like to clock in?");
const QString BeginCash = QStringLiteral("anna, Would you like to enter begin cash drawer?");
const QString ClockOut = QStringLiteral("anna, Would you like to clock out?");
const QString Reconcile = QStringLiteral("anna, Would you like to reconcile cash drawer before clock out?");

// Worker 1 "anna" is logged in; payment option 501 is the only cash option.
class ClockInTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        CurrentWorkerID = 1;
        // Tills per worker.
        Prefs = std::make_unique<TPrefs>();
        Prefs->TillLocation = 1;
        WorkerLogin = QStringLiteral("anna");
        IsCashier = false;
        AutoClockIn = AutoClockInOnLogon = AutoClockOutOnLogoff = false;
        AskClockInPending = true;
        Exec(QStringLiteral("update payoption set mediatype = 0 where mediatype = 1"));
        Exec(QStringLiteral("insert into payoption (payoptionid, name, mediatype) values (501, 'Cash', 1)"));
    }
    void TearDown() override
    {
        AutoClockIn = AutoClockInOnLogon = AutoClockOutOnLogoff = false;
        IsCashier = false;
        Prefs.reset();
        DMTestBase::TearDown();
    }
    int OpenShifts()
    {
        return Value(QStringLiteral("select count(*) from wshift where edate is null")).toInt();
    }
    void AddShift(int id)
    {
        Exec(
            QStringLiteral("insert into wshift (wshiftid, workerid, sdate) values (?, 1, current_timestamp)"),
            {id});
    }
    // A payment of the given worker's till on a new order.
    void AddPayment(int orderId, int workerId, int status)
    {
        Exec(QStringLiteral("insert into sorder (orderid, orderno) values (?, ?)"), {orderId, orderId});
        Exec(QStringLiteral("insert into orderpmnt (orderid, payoptionid, workerid, paidforid, paid, change, "
                            "net, status) values (?, 501, ?, 0, 10, 0, 10, ?)"),
             {orderId, workerId, status});
    }

    FakeTill till;
};

} // namespace

// The question comes only with a clock-in setting on, only without an open shift, and at most once per login;
// a shift that was ended elsewhere lets it come again. A cashier who clocks in is offered the begin cash.
TEST_P(ClockInTest, ClockInIsOfferedOncePerLogin)
{
    AskClockIn();
    EXPECT_TRUE(prompt.Questions.isEmpty());
    EXPECT_TRUE(AskClockInPending);

    AutoClockInOnLogon = true;
    prompt.Answer = false;
    AskClockIn();
    AskClockIn();
    EXPECT_EQ(prompt.Questions, QStringList{ClockIn});
    EXPECT_FALSE(AskClockInPending);
    EXPECT_EQ(OpenShifts(), 0);

    prompt.Questions.clear();
    AskClockInPending = true; // the next login
    AutoClockInOnLogon = false;
    AutoClockIn = true;
    IsCashier = true;
    prompt.Answer = true;
    AskClockIn();
    EXPECT_EQ(prompt.Questions, QStringList({ClockIn, BeginCash}));
    EXPECT_EQ(prompt.YesNoQuestions.mid(1), prompt.Questions); // both asked with Yes and No
    EXPECT_EQ(till.BeginCash, 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from wshift where workerid = 1 and edate is null and "
                                   "sdate is not null")),
              1);

    prompt.Questions.clear();
    AskClockInPending = true;
    AskClockIn();
    EXPECT_TRUE(prompt.Questions.isEmpty());
    EXPECT_TRUE(AskClockInPending);
    Exec(QStringLiteral("update wshift set edate = current_timestamp"));
    prompt.Answer = false;
    AskClockIn();
    EXPECT_EQ(prompt.Questions, QStringList{ClockIn});
}

// The begin cash is offered to a cashier with a cash option whose till holds no begun but uncounted count,
// and only when the till commands are there.
TEST_P(ClockInTest, BeginCashIsOfferedToACashierWithoutUncountedCash)
{
    const struct
    {
        const char *name;
        bool cashier;
        const char *setup;
        bool reports;
        bool asked;
    } cases[] = {
        {"cashier", true, "", true, true},
        {"counted cash", true,
         "insert into zmediacount (payoptionid, workerid, zbegin, zcount) values (501, 1, 5, 5)", true, true},
        {"another till's uncounted cash", true,
         "insert into zmediacount (payoptionid, workerid, zbegin) values (501, 2, 5)", true, true},
        {"uncounted cash", true, "insert into zmediacount (payoptionid, workerid, zbegin) values (501, 1, 5)",
         true, false},
        {"uncounted cash of a reconciled shift", true,
         "insert into zmediacount (payoptionid, workerid, zbegin, zdrawerid) values (501, 1, 5, 3)", true,
         true},
        {"no cash option", true, "update payoption set mediatype = 0", true, false},
        {"not a cashier", false, "", true, false},
        {"no till commands", true, "", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("delete from zmediacount"));
        Exec(QStringLiteral("update payoption set mediatype = 1 where payoptionid = 501"));
        if (*c.setup) Exec(QString::fromLatin1(c.setup));
        IsCashier = c.cashier;
        if (!c.reports) Services::Register<TTillServices>(nullptr);
        prompt.Questions.clear();
        till.BeginCash = 0;
        AskBeginCash();
        Services::Register<TTillServices>(&till);
        EXPECT_EQ(prompt.Questions, c.asked ? QStringList{BeginCash} : QStringList());
        EXPECT_EQ(till.BeginCash, c.asked ? 1 : 0);
    }
}

// Clocking out closes the first open shift, after offering a cashier the reconciliation when the till has
// closed payments and no open ones; the shift ends even when the reconciliation is not done.
TEST_P(ClockInTest, ClockOutClosesTheFirstOpenShiftAfterTheReconciliation)
{
    AddShift(10);
    AskClockOut();
    EXPECT_TRUE(prompt.Questions.isEmpty());

    AutoClockOutOnLogoff = true;
    prompt.Answer = false;
    AskClockOut();
    EXPECT_EQ(prompt.Questions, QStringList{ClockOut});
    EXPECT_EQ(OpenShifts(), 1);

    const struct
    {
        const char *name;
        bool cashier;
        QList<std::pair<int, int>> payments; // worker and status
        bool reconcile;
    } cases[] = {
        {"not a cashier", false, {{1, 1}}, false},
        {"closed payments", true, {{1, 1}}, true},
        {"an open payment", true, {{1, 1}, {1, 0}}, false},
        {"another till's payments", true, {{2, 1}}, false},
        {"no payments", true, {}, false},
    };
    prompt.Answer = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("delete from wshift"));
        Exec(QStringLiteral("delete from orderpmnt"));
        Exec(QStringLiteral("delete from sorder"));
        AddShift(10);
        AddShift(11);
        int order = 100;
        for (const auto &[worker, status] : c.payments)
            AddPayment(++order, worker, status);
        IsCashier = c.cashier;
        prompt.Questions.clear();
        till.Reconciles = 0;
        AskClockOut();
        EXPECT_EQ(prompt.Questions, c.reconcile ? QStringList({ClockOut, Reconcile}) : QStringList{ClockOut});
        EXPECT_EQ(till.Reconciles, c.reconcile ? 1 : 0);
        EXPECT_FALSE(Value(QStringLiteral("select edate from wshift where wshiftid = 10")).isNull());
        EXPECT_TRUE(Value(QStringLiteral("select edate from wshift where wshiftid = 11")).isNull());
    }
}

KELTRO_DB_TESTS(ClockInTest);
