#include "reports/endofday/EndOfDay.h"
#include "data/Connection.h"
#include "data/DM.h"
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
#include "reports/endofday/EndOfDayToolbar.h"
#include "reports/endofday/UploadReport.h"
#include "reports/endofday/XZOutReport.h"
#include "reports/engine/SendMail.h"

namespace {

const QString DueParam = QStringLiteral("endofdaydue");

void writeEndOfDayDue(Connection &co, const TEndOfDayDue &Due)
{
    QString value;
    if (Due.Steps != 0) {
        value = QStringLiteral("%1 %2").arg(Due.ZSiteId).arg(Due.Steps);
        if (!Due.Claimer.isEmpty()) value += QLatin1Char(' ') + Due.Claimer;
    }
    QSqlQuery q = co.Run(QStringLiteral("update DbInfo set val = ? where param = ?"), {value, DueParam});
    if (q.numRowsAffected() == 0)
        co.Run(QStringLiteral("insert into DbInfo (param, val) values (?, ?)"), {DueParam, value});
}

TEndOfDayDue parseEndOfDayDue(const QString &Value)
{
    const QStringList parts = Value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2) return {};
    return {parts[0].toInt(), parts[1].toUInt(), parts.mid(2).join(QLatin1Char(' '))};
}

// The due row, locked until the unit of work ends.
TEndOfDayDue lockEndOfDayDue(Connection &co)
{
    co.LockRow(QStringLiteral("select val from DbInfo where param = 'endofdaydue' with lock"), {});
    return ReadEndOfDayDue(co);
}

// This connection as a claim names it.
QString thisEndOfDayClaimer(Connection &co)
{
    return co
        .SelectValue(QStringLiteral("select mon$attachment_id || ' ' || mon$timestamp from mon$attachments "
                                    "where mon$attachment_id = current_connection"))
        .toString();
}

bool endOfDayClaimerAttached(Connection &co, const QString &Claimer)
{
    return co.SelectValue(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id "
                                         "|| ' ' || mon$timestamp = ?"),
                          {Claimer})
               .toInt() > 0;
}

// The steps still due when this connection's run ends are free for the next run, on any workstation.
void releaseEndOfDayClaim(Connection &co, int ZSiteId)
{
    RunWork(co, [&] {
        TEndOfDayDue due = lockEndOfDayDue(co);
        if (due.ZSiteId != ZSiteId || due.Claimer.isEmpty() || due.Claimer != thisEndOfDayClaimer(co)) return;
        due.Claimer.clear();
        writeEndOfDayDue(co, due);
    });
}

// One step of an end of day, taken off the due steps when done; false when it failed (and the user was told).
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
        if (done) ClearEndOfDayStep(co, ZSiteId, Step);
        return done;
    } catch (const AppError &e) {
        ShowError(e);
    }
    return false;
}

class TEndOfDayService : public TEndOfDayServices
{
public:
    bool RunEndOfDay() override { return ::RunEndOfDay(frmDM->co); }
    void ShowEndOfDayToolbar() override { TfrmEndOfDayToolbar::Execute(); }
    bool BackupDatabase(bool OpenFolder) override { return ::BackupDatabase(frmDM->co, OpenFolder); }
};

} // namespace

TEndOfDayDue ReadEndOfDayDue(Connection &co)
{
    return parseEndOfDayDue(
        co.SelectValue(QStringLiteral("select val from DbInfo where param = ?"), {DueParam}).toString());
}

TEndOfDayDue ClaimEndOfDayDue(Connection &co, int ZSiteId)
{
    return RunWork(co, [&] {
        TEndOfDayDue due = lockEndOfDayDue(co);
        if (due.ZSiteId != ZSiteId || due.Steps == 0) return TEndOfDayDue{};
        const QString me = thisEndOfDayClaimer(co);
        if (due.Claimer == me) return due;
        if (!due.Claimer.isEmpty() && endOfDayClaimerAttached(co, due.Claimer))
            throw AppError(
                TranslateText(18122, QStringLiteral("Another workstation is finishing the end of day "
                                                    "(No %1) now; nothing was done here. Try "
                                                    "again once it has finished."))
                    .arg(ZSiteId),
                18122);
        due.Claimer = me;
        writeEndOfDayDue(co, due);
        return due;
    });
}

void ClearEndOfDayStep(Connection &co, int ZSiteId, unsigned Step)
{
    RunWork(co, [&] {
        TEndOfDayDue due = lockEndOfDayDue(co);
        if (due.ZSiteId != ZSiteId) return;
        due.Steps &= ~Step;
        writeEndOfDayDue(co, due);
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
        co.Run(QStringLiteral("UPDATE ZMediaCount SET zsiteid=? WHERE zsiteid is null"), {z});
        for (const char *table : {"OrderPmnt", "SOrder"})
            co.Run(
                QStringLiteral("UPDATE %1 SET status=?, zsiteid=? WHERE status=?").arg(QLatin1String(table)),
                {int(TOrderStatus::osZClosed), z, int(TOrderStatus::osReconciled)});
        if (Prefs->UseTickets)
            co.Run(QStringLiteral("UPDATE ORDERTYPESEQ SET zsiteid=? WHERE zsiteid is null"), {z});
        if (Prefs->UseShortNumbers) ResetShortNo(co);
        writeEndOfDayDue(co, {z, Steps, Steps == 0 ? QString() : thisEndOfDayClaimer(co)});
        return z;
    });
}

bool FinishEndOfDay(Connection &co, const TEndOfDayDue &Due)
{
    bool all = true;
    try {
        for (unsigned step : {edsZOut, edsMonthly, edsBackup, edsUpload}) {
            // Claimed again before each step: a connection lost during the last one comes back as another
            // attachment, and another workstation may have taken the steps over meanwhile.
            if (!(Due.Steps & step) || !(ClaimEndOfDayDue(co, Due.ZSiteId).Steps & step)) continue;
            if (!runEndOfDayStep(co, Due.ZSiteId, step)) all = false;
        }
    } catch (const AppError &) {
        // The failure is the caller's to show; should the release fail too, the claim ends with the
        // connection.
        try {
            releaseEndOfDayClaim(co, Due.ZSiteId);
        } catch (const AppError &) {
        }
        throw;
    }
    releaseEndOfDayClaim(co, Due.ZSiteId);
    return all;
}

bool RunEndOfDay(Connection &co)
{
    const auto done = [&](const TEndOfDayDue &Due) {
        if (FinishEndOfDay(co, Due)) ShowMessage(TranslateText(472, QStringLiteral("Done!")));
        return true;
    };
    try {
        // Read before the due steps: an end of day that another workstation makes in between is then either
        // found due here or refuses this one's unit of work, so its due steps are never overwritten.
        const int seen = NewestZSiteId(co);
        // An end of day that stopped halfway is finished first, and no new day is opened.
        if (const TEndOfDayDue due = ReadEndOfDayDue(co); due.Steps != 0) return done(due);
        SelectTillField();
        if (const QString numbers = BlockingPaymentNumbers(co); !numbers.isEmpty()) {
            ShowError(AppError(EndOfDayRefusal(numbers), 471));
            return false;
        }
        TEndOfDayChoice choice;
        choice.Upload = Prefs->ShowUploadSalesDataOption && !Prefs->GetFTPServer(0).FTPSite.isEmpty();
        if (!TfrmEndOfDay::Execute(choice)) return true;
        const QDateTime now = QDateTime::currentDateTime();
        unsigned steps = 0;
        if (choice.RunZOut) steps |= edsZOut;
        if (choice.RunZOut && Prefs->UseTickets && IsLastDayOfMonth(now)) steps |= edsMonthly;
        if (choice.Backup) steps |= edsBackup;
        if (choice.Upload && !Prefs->GetFTPServer(0).FTPSite.isEmpty()) steps |= edsUpload;
        const int z = CloseBusinessDay(co, CurrentWorkerID, now, seen, steps);
        return done({z, steps, {}});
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
