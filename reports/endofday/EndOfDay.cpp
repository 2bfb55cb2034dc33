#include "reports/endofday/EndOfDay.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/DbUpgrader.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "data/services/EndOfDayServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/text/Translator.h"
#include "logic/BusinessDay.h"
#include "logic/ClockIn.h"
#include "logic/OrderNumbers.h"
#include "logic/SmtpMail.h"
#include "reports/endofday/Backup.h"
#include "reports/endofday/EndOfDayForm.h"
#include "reports/endofday/EndOfDayProgress.h"
#include "reports/endofday/EndOfDayToolbar.h"
#include "reports/endofday/UploadReport.h"
#include "reports/endofday/XZOutReport.h"
#include "reports/engine/SendMail.h"
#include <QTimer>
#include <algorithm>

namespace {

const QString DueParam = QStringLiteral("endofdaydue");

// Each end of day with steps due has its own row: "<zsiteid> <steps>", and while a connection runs them
// " <heartbeat> <claimer>", the heartbeat in seconds of the server's clock.
QString duePrefix(int ZSiteId)
{
    return QString::number(ZSiteId) + QLatin1Char(' ');
}

void writeEndOfDayDue(Connection &co, const TEndOfDayDue &Due)
{
    if ((Due.Steps & ~unsigned(edsLeft)) == 0) {
        co.Run(QStringLiteral("delete from DbInfo where param = ? and val starting with ?"),
               {DueParam, duePrefix(Due.ZSiteId)});
        return;
    }
    QString value = duePrefix(Due.ZSiteId) + QString::number(Due.Steps);
    if (!Due.Claimer.isEmpty()) value += QStringLiteral(" %1 %2").arg(Due.Beat).arg(Due.Claimer);
    QSqlQuery q = co.Run(QStringLiteral("update DbInfo set val = ? where param = ? and val starting with ?"),
                         {value, DueParam, duePrefix(Due.ZSiteId)});
    if (q.numRowsAffected() == 0)
        co.Run(QStringLiteral("insert into DbInfo (param, val) values (?, ?)"), {DueParam, value});
}

TEndOfDayDue parseEndOfDayDue(const QString &Value)
{
    const QStringList parts = Value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2) return {};
    TEndOfDayDue due{parts[0].toInt(), parts[1].toUInt(), {}};
    if (parts.size() >= 4) {
        due.Beat = parts[2].toLongLong();
        due.Claimer = parts.mid(3).join(QLatin1Char(' '));
    }
    return due;
}

QList<TEndOfDayDue> readAllEndOfDayDue(Connection &co)
{
    QList<TEndOfDayDue> all;
    QSqlQuery q = co.Run(QStringLiteral("select val from DbInfo where param = ?"), {DueParam});
    while (q.next())
        if (const TEndOfDayDue due = parseEndOfDayDue(q.value(0).toString()); due.Steps != 0) all << due;
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.ZSiteId < b.ZSiteId; });
    return all;
}

// The due row of ZSiteId, locked until the unit of work ends; none (no steps) when it has none.
TEndOfDayDue lockEndOfDayDue(Connection &co, int ZSiteId)
{
    co.LockRow(QStringLiteral("select val from DbInfo where param = ? and val starting with ? with lock"),
               {DueParam, duePrefix(ZSiteId)});
    return parseEndOfDayDue(co.SelectValue(QStringLiteral("select val from DbInfo where param = ? and val "
                                                          "starting with ?"),
                                           {DueParam, duePrefix(ZSiteId)})
                                .toString());
}

// This connection as a claim names it: its attachment and the moment it attached (an attachment number
// alone may come again after a restore), short enough for the row.
QString thisEndOfDayClaimer(Connection &co)
{
    return co
        .SelectValue(QStringLiteral("select mon$attachment_id || '-' || datediff(millisecond from timestamp "
                                    "'2000-01-01 00:00' to mon$timestamp) from mon$attachments where "
                                    "mon$attachment_id = current_connection"))
        .toString();
}

// The server's clock in seconds: the heartbeats of every workstation are compared on one clock.
qint64 serverSeconds(Connection &co)
{
    return co
        .SelectValue(QStringLiteral("select datediff(second from timestamp '1970-01-01 00:00' to "
                                    "current_timestamp) from rdb$database"))
        .toLongLong();
}

// A claim holds while its connection is attached and its heartbeat is recent: a workstation whose network
// is gone stays attached on the server until the server notices, but its heartbeat stops.
bool endOfDayClaimHolds(Connection &co, const TEndOfDayDue &Due)
{
    if (Due.Claimer.isEmpty() || serverSeconds(co) - Due.Beat > EndOfDayClaimSeconds) return false;
    return co.SelectValue(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id || '-' "
                                         "|| datediff(millisecond from timestamp '2000-01-01 00:00' to "
                                         "mon$timestamp) = ?"),
                          {Due.Claimer})
               .toInt() > 0;
}

AppError endOfDayClaimedElsewhere(int ZSiteId)
{
    return AppError(TranslateText(18122, QStringLiteral("Another workstation is finishing the end of day "
                                                        "(No %1) now; nothing was done here. Try "
                                                        "again once it has finished."))
                        .arg(ZSiteId),
                    18122);
}

// The steps still due when the run that claimed them as Claimer ends are free for the next run, on any
// workstation; a claim that another workstation took over stays.
void releaseEndOfDayClaim(Connection &co, int ZSiteId, const QString &Claimer)
{
    RunWork(co, [&] {
        TEndOfDayDue due = lockEndOfDayDue(co, ZSiteId);
        if (due.Steps == 0 || due.Claimer.isEmpty() || due.Claimer != Claimer) return;
        due.Claimer.clear();
        writeEndOfDayDue(co, due);
    });
}

AppError endOfDayTakenOver(int ZSiteId)
{
    return AppError(
        TranslateText(18144, QStringLiteral("Another workstation took over the end of day (No %1) "
                                            "while this one was held up, and finishes it; this "
                                            "workstation stopped before its next step."))
            .arg(ZSiteId),
        18144);
}

// Inside the caller's unit of work: the claim that a run made as Claimer still stands (no other workstation
// took it over, the steps are not all done), and is renewed under this connection's present attachment (a
// connection that came back after a lost link keeps its claim). The steps still due, with the claim's new
// name; endOfDayTakenOver when the claim is lost.
TEndOfDayDue holdEndOfDayClaim(Connection &co, int ZSiteId, const QString &Claimer)
{
    TEndOfDayDue due = lockEndOfDayDue(co, ZSiteId);
    if ((due.Steps & ~unsigned(edsLeft)) == 0 || due.Claimer != Claimer) throw endOfDayTakenOver(ZSiteId);
    due.Claimer = thisEndOfDayClaimer(co);
    due.Beat = serverSeconds(co);
    writeEndOfDayDue(co, due);
    return due;
}

// holdEndOfDayClaim as a unit of work of its own; Claimer takes the claim's new name.
unsigned renewEndOfDayClaim(Connection &co, int ZSiteId, QString &Claimer)
{
    const TEndOfDayDue due = RunWork(co, [&] { return holdEndOfDayClaim(co, ZSiteId, Claimer); });
    Claimer = due.Claimer;
    return due.Steps;
}

// The names of the steps as the user reads them.
QString endOfDayStepNames(unsigned Steps)
{
    QStringList names;
    if (Steps & edsZOut) names << TranslateText(18124, QStringLiteral("Z-out report"));
    if (Steps & edsMonthly) names << TranslateText(18125, QStringLiteral("monthly Z-out"));
    if (Steps & edsBackup) names << TranslateText(18126, QStringLiteral("backup"));
    if (Steps & edsUpload) names << TranslateText(18127, QStringLiteral("sales upload"));
    return names.join(QStringLiteral(", "));
}

// One step of an end of day; false when it failed (and the user was told).
bool runEndOfDayStep(Connection &co, int ZSiteId, unsigned Step)
{
    try {
        bool done = false;
        switch (Step) {
        case edsZOut:
            NotifyMailBody.clear();
            done = PrintPropertyCloseZOut(co, ZSiteId);
            if (done && Prefs->SendEmailOnEndOfDay && !NotifyMailBody.isEmpty())
                StartNotificationMail(QStringLiteral("Z-Out property close (End of Day) report"),
                                      NotifyMailBody);
            break;
        case edsMonthly:
            done = BuildXZOutReport(co, TXZOutKind::xzoMonthly, 1, false);
            break;
        case edsBackup:
            done = BackupDatabase(co, false);
            break;
        case edsUpload:
            done = UploadDailySales(co, ZSiteId);
            break;
        }
        return done;
    } catch (const AppError &e) {
        ShowError(e);
    }
    return false;
}

// FinishEndOfDay with each step shown in the end of day's progress window as it starts.
bool finishEndOfDayShown(Connection &co, const TEndOfDayDue &Due)
{
    const TEndOfDayProgressScope progress(QStringLiteral("End of Day Process"));
    return FinishEndOfDay(co, Due, [&](unsigned Step) {
        progress.Window().ShowStep(TranslateText(18145, QStringLiteral("End of day No %1: %2..."))
                                       .arg(Due.ZSiteId)
                                       .arg(endOfDayStepNames(Step)));
    });
}

class TEndOfDayService : public TEndOfDayServices
{
public:
    bool RunEndOfDay() override { return ::RunEndOfDay(frmDM->co); }
    void ShowEndOfDayToolbar() override { TfrmEndOfDayToolbar::Execute(); }
    bool BackupDatabase(bool OpenFolder) override { return ::BackupDatabase(frmDM->co, OpenFolder); }
};

} // namespace

int EndOfDayClaimSeconds = 300;

TEndOfDayDue ReadEndOfDayDue(Connection &co)
{
    for (const TEndOfDayDue &due : readAllEndOfDayDue(co))
        if (!(due.Steps & edsLeft)) return due;
    return {};
}

QList<TEndOfDayDue> ReadLeftEndOfDaySteps(Connection &co)
{
    QList<TEndOfDayDue> left;
    for (const TEndOfDayDue &due : readAllEndOfDayDue(co))
        if (due.Steps & edsLeft) left << due;
    return left;
}

QString LeftEndOfDayStepsText(Connection &co)
{
    QStringList lines;
    for (const TEndOfDayDue &due : ReadLeftEndOfDaySteps(co))
        lines << TranslateText(18128, QStringLiteral("Still due from the end of day No %1: %2"))
                     .arg(due.ZSiteId)
                     .arg(endOfDayStepNames(due.Steps));
    return lines.join(QLatin1Char('\n'));
}

TEndOfDayDue ClaimEndOfDayDue(Connection &co, int ZSiteId)
{
    return RunWork(co, [&] {
        TEndOfDayDue due = lockEndOfDayDue(co, ZSiteId);
        if ((due.Steps & ~unsigned(edsLeft)) == 0) return TEndOfDayDue{};
        const QString me = thisEndOfDayClaimer(co);
        if (due.Claimer != me && endOfDayClaimHolds(co, due)) throw endOfDayClaimedElsewhere(ZSiteId);
        due.Claimer = me;
        due.Beat = serverSeconds(co);
        writeEndOfDayDue(co, due);
        return due;
    });
}

void LeaveEndOfDayDue(Connection &co, int ZSiteId)
{
    RunWork(co, [&] {
        TEndOfDayDue due = lockEndOfDayDue(co, ZSiteId);
        if (due.Steps == 0) return;
        if (due.Claimer != thisEndOfDayClaimer(co) && endOfDayClaimHolds(co, due))
            throw endOfDayClaimedElsewhere(ZSiteId);
        due.Steps |= edsLeft;
        due.Claimer.clear();
        writeEndOfDayDue(co, due);
    });
}

void ClearEndOfDayStep(Connection &co, int ZSiteId, unsigned Step, QString &Claimer)
{
    Claimer = RunWork(co, [&] {
        TEndOfDayDue due = holdEndOfDayClaim(co, ZSiteId, Claimer);
        due.Steps &= ~Step;
        writeEndOfDayDue(co, due);
        return due.Claimer;
    });
}

bool IsLastDayOfMonth(const QDateTime &Now)
{
    const QDate day = ShiftByMidnightMinutes(Now).date();
    return day.day() == day.daysInMonth();
}

bool IsLastDayOfMonth()
{
    return IsLastDayOfMonth(QDateTime::currentDateTime());
}

QString BlockingPaymentNumbers(Connection &co)
{
    // A deposit's payment holds the deposit's id in orderid: it is never joined to an order of that id.
    QSqlQuery q = co.Run(
        QStringLiteral(
            "select iif(OrderPmnt.paidforid = ?, cast(? as varchar(40)) || ' ' || OrderPmnt.orderid, "
            "cast(SOrder.orderno as varchar(20))) as orderno from OrderPmnt left join SOrder on "
            "OrderPmnt.orderid = SOrder.orderid and OrderPmnt.paidforid <> ? where (OrderPmnt.status = ? or "
            "OrderPmnt.status = ?) and (OrderPmnt.paidforid = ? or SOrder.orderid is not null) order by "
            "SOrder.orderno, OrderPmnt.orderid"),
        {int(TPaidFor::pfDeposit), TranslateText(18120, QStringLiteral("deposit")), int(TPaidFor::pfDeposit),
         int(TOrderStatus::osOpen), int(TOrderStatus::osClosed), int(TPaidFor::pfDeposit)});
    return JoinOrderNumbers(q);
}

QString EndOfDayRefusal(const QString &Numbers)
{
    return TranslateText(471,
                         QStringLiteral("There are some open or closed orders.\nPlease close and reconcile "
                                        "orders before End of Day.")) +
           QStringLiteral("\nSee orders with numbers: ") + Numbers;
}

int NewestZSiteId(Connection &co)
{
    return co.SelectValue(QStringLiteral("select max(zsiteid) from ZSite")).toInt();
}

int CloseBusinessDay(Connection &co, int WorkerId, const QDateTime &Now, int SeenZSiteId, unsigned Steps)
{
    return RunWork(co, [&] {
        // One end of day at a time: a second workstation waits here until the first ends, and then finds the
        // first one's end of day below.
        co.LockRow(QStringLiteral("select val from DbInfo where param = 'version' with lock"), {});
        const int newest = NewestZSiteId(co);
        if (newest != SeenZSiteId)
            throw AppError(
                TranslateText(18121, QStringLiteral("Another workstation has just run the end of day "
                                                    "(No %1); nothing was changed."))
                    .arg(newest),
                18121);
        const QString numbers = BlockingPaymentNumbers(co);
        if (!numbers.isEmpty()) throw AppError(EndOfDayRefusal(numbers), 471);
        const int z =
            co.SelectValue(QStringLiteral("INSERT INTO ZSite (workerid,sdate) VALUES (?,?) RETURNING "
                                          "zsiteid"),
                           {WorkerId, Now})
                .toInt();
        co.Run(QStringLiteral("UPDATE ZDrawer SET zsiteid=? WHERE zsiteid is null"), {z});
        // A count belongs to the day through its drawer; a running one (a begin cash) stays for its shift.
        co.Run(QStringLiteral(
                   "UPDATE ZMediaCount SET zsiteid=? WHERE zsiteid is null and zdrawerid is not null"),
               {z});
        AllowClosedOrderWrites(co); // the day's reconciled orders move on
        for (const char *table : {"OrderPmnt", "SOrder"})
            co.Run(
                QStringLiteral("UPDATE %1 SET status=?, zsiteid=? WHERE status=?").arg(QLatin1String(table)),
                {int(TOrderStatus::osZClosed), z, int(TOrderStatus::osReconciled)});
        if (Prefs->UseTickets)
            co.Run(QStringLiteral("UPDATE ORDERTYPESEQ SET zsiteid=? WHERE zsiteid is null"), {z});
        if (Prefs->UseShortNumbers) ResetShortNo(co);
        if (Steps != 0) writeEndOfDayDue(co, {z, Steps, thisEndOfDayClaimer(co), serverSeconds(co)});
        return z;
    });
}

bool FinishEndOfDay(Connection &co, const TEndOfDayDue &Due, const std::function<void(unsigned)> &OnStep)
{
    const TEndOfDayDue claimed = ClaimEndOfDayDue(co, Due.ZSiteId);
    if (claimed.Steps == 0) return true;
    // The run's own claim: renewed by the heartbeat and before each step, and lost once another workstation
    // took it over while this one was held up (frozen, or without its network longer than the claim lasts).
    QString claimer = claimed.Claimer;
    bool all = true;
    // The claim's heartbeat while a step waits on the user, the network or the backup (the events run then).
    QTimer heartbeat;
    heartbeat.setInterval(std::max(1, EndOfDayClaimSeconds * 1000 / 3));
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        try {
            renewEndOfDayClaim(co, Due.ZSiteId, claimer);
        } catch (const AppError &) {
            // The claim lapses; the check before the next step tells whether it was taken over.
            heartbeat.stop();
        }
    });
    heartbeat.start();
    try {
        for (unsigned step : {edsZOut, edsMonthly, edsBackup, edsUpload}) {
            if (!(Due.Steps & claimed.Steps & step)) continue;
            if (OnStep) OnStep(step);
            // Another workstation may have taken the steps over and finished them meanwhile: the step runs
            // only while the claim is still this run's, and is taken off only then.
            if (!(renewEndOfDayClaim(co, Due.ZSiteId, claimer) & step)) continue;
            if (runEndOfDayStep(co, Due.ZSiteId, step))
                ClearEndOfDayStep(co, Due.ZSiteId, step, claimer);
            else
                all = false;
        }
    } catch (const AppError &) {
        // The failure is the caller's to show; should the release fail too, the claim ends with the
        // connection.
        try {
            releaseEndOfDayClaim(co, Due.ZSiteId, claimer);
        } catch (const AppError &) {
        }
        throw;
    }
    releaseEndOfDayClaim(co, Due.ZSiteId, claimer);
    return all;
}

bool RunEndOfDay(Connection &co)
{
    try {
        // Read before the due steps: an end of day that another workstation makes in between is then either
        // found due here or refuses this one's unit of work, so its due steps are never overwritten.
        const int seen = NewestZSiteId(co);
        // An end of day that stopped halfway is finished first, and no new day is opened; unless an
        // administrator leaves a step that keeps failing due, to run it later, and opens the new day.
        if (const TEndOfDayDue due = ReadEndOfDayDue(co); due.Steps != 0) {
            if (finishEndOfDayShown(co, due)) {
                ShowMessage(TranslateText(472, QStringLiteral("Done!")));
                return true;
            }
            const TEndOfDayDue still = ReadEndOfDayDue(co);
            if (still.ZSiteId != due.ZSiteId || !IsAdmin ||
                !AskYesNo(TranslateText(18129, QStringLiteral("The end of day No %1 still has steps due: %2.\n"
                                                              "Leave them due, to be run with a later end of "
                                                              "day, and start a new end of day now?"))
                              .arg(due.ZSiteId)
                              .arg(endOfDayStepNames(still.Steps))))
                return true;
            LeaveEndOfDayDue(co, due.ZSiteId);
        }
        SelectTillField();
        if (const QString numbers = BlockingPaymentNumbers(co); !numbers.isEmpty()) {
            ShowError(AppError(EndOfDayRefusal(numbers), 471));
            return false;
        }
        TEndOfDayChoice choice;
        choice.Upload = Prefs->ShowUploadSalesDataOption && !Prefs->GetFTPServer(0).FTPSite.isEmpty();
        if (!TfrmEndOfDay::Execute(choice, LeftEndOfDayStepsText(co))) return true;
        const QDateTime now = QDateTime::currentDateTime();
        unsigned steps = 0;
        if (choice.RunZOut) steps |= edsZOut;
        if (choice.RunZOut && Prefs->UseTickets && IsLastDayOfMonth(now)) steps |= edsMonthly;
        if (choice.Backup) steps |= edsBackup;
        if (choice.Upload && !Prefs->GetFTPServer(0).FTPSite.isEmpty()) steps |= edsUpload;
        const int z = CloseBusinessDay(co, CurrentWorkerID, now, seen, steps);
        bool all = finishEndOfDayShown(co, {z, steps, {}});
        // The steps left due run again with each end of day until done; each failure is shown.
        for (const TEndOfDayDue &left : ReadLeftEndOfDaySteps(co)) {
            try {
                all = finishEndOfDayShown(co, left) && all;
            } catch (const AppError &e) {
                ShowError(e);
                all = false;
            }
        }
        // The day's orders and payments change how selective each index is.
        try {
            ComputeIndexStatistics(co);
        } catch (const AppError &e) {
            ShowError(e);
            all = false;
        }
        if (all) ShowMessage(TranslateText(472, QStringLiteral("Done!")));
        return true;
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
}

void RegisterEndOfDay()
{
    static TEndOfDayService service;
    Services::Register<TEndOfDayServices>(&service);
}
