#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class Connection;

// The steps of an end of day that follow its unit of work. The unit of work records those chosen in a
// DbInfo row 'endofdaydue' of the new end of day's number, and each is taken off when done, so that an end
// of day stopped halfway (a failed step, a crash, a power cut) is finished by the next RunEndOfDay, on any
// workstation, instead of a new and empty day being opened. The connection that runs them claims them in the
// same row first, so that a second workstation never prints, backs up or uploads them again meanwhile, and
// keeps the claim alive with a heartbeat. A step that keeps failing can be left due by an administrator: it
// no longer holds back a new day, and runs again with each later end of day until it is done.
enum TEndOfDayStep : unsigned
{
    edsZOut = 1,    // the property close printed, and mailed with SendEmailOnEndOfDay
    edsMonthly = 2, // the monthly Z-out
    edsBackup = 4,
    edsUpload = 8,
    edsLeft = 16, // not a step: the steps were left due by an administrator
};

struct TEndOfDayDue
{
    int ZSiteId = 0;
    unsigned Steps = 0; // TEndOfDayStep flags; 0 when nothing is due
    // The connection running the steps now, as its attachment number and the moment it attached (an
    // attachment number alone may come again after a restore); empty while nobody runs them.
    QString Claimer;
    qint64 Beat = 0; // the claim's last heartbeat, in seconds of the server's clock
};

// A claim whose heartbeat is older than this many seconds is taken over: its workstation may still be
// attached on the server, its network gone (the server notices a dead link much later).
extern int EndOfDayClaimSeconds;

// The oldest end of day whose steps are due and not left due; none when there is none.
TEndOfDayDue ReadEndOfDayDue(Connection &co);
// The end of days whose steps an administrator left due, oldest first.
QList<TEndOfDayDue> ReadLeftEndOfDaySteps(Connection &co);
// Those as the End of Day dialog shows them, a line each; empty without any.
QString LeftEndOfDayStepsText(Connection &co);
// Claims for this connection the steps of the end of day ZSiteId that are still due, and gives them (none
// when they were all done meanwhile); a claim of this connection is refreshed. Refused with an AppError,
// nothing changed, while another connection that claimed them is still attached and its heartbeat recent;
// the claim of a connection that is gone (a crash) or silent (a lost network) is taken over.
TEndOfDayDue ClaimEndOfDayDue(Connection &co, int ZSiteId);
// The steps still due of the end of day ZSiteId are left due: a new day may be opened, and they run with the
// later end of days. Refused like ClaimEndOfDayDue while another connection runs them.
void LeaveEndOfDayDue(Connection &co, int ZSiteId);
// Step of the end of day ZSiteId is done, by the run whose claim is Claimer (renewed under this connection's
// attachment). In one unit of work with the check that the claim is still that run's: refused with an
// AppError (18144), nothing changed, once another workstation took the steps over.
void ClearEndOfDayStep(Connection &co, int ZSiteId, unsigned Step, QString &Claimer);

// Whether Now, moved back by MidnightMinutes, falls on the last day of its month.
bool IsLastDayOfMonth(const QDateTime &Now);
bool IsLastDayOfMonth();

// The order numbers of the payments, of any till, still open or closed (not reconciled), the first ten; a
// deposit's payment under "deposit" and its id. Empty when none is left.
QString BlockingPaymentNumbers(Connection &co);
// Text 471 with those numbers.
QString EndOfDayRefusal(const QString &Numbers);
// The newest end of day; 0 before the first.
int NewestZSiteId(Connection &co);

// The end of day itself, one unit of work: a new ZSite row of WorkerId at Now that every reconciled drawer,
// count, payment and order (status 3), with UseTickets the open ticket series, are bound to; with
// UseShortNumbers the next short number is 1 again; Steps are recorded as due, claimed by co. One end of day
// at a time: a second workstation waits for the first. Refused with an AppError, nothing changed, when a
// payment is still open or closed (471) or when another end of day was made since SeenZSiteId was read. The
// new end of day's number.
int CloseBusinessDay(Connection &co, int WorkerId, const QDateTime &Now, int SeenZSiteId, unsigned Steps);

// Runs the steps of Due still due, in their order, under one claim (ClaimEndOfDayDue, whose refusal reaches
// the caller) and each taken off when done: a failed step is shown and stays due while the others still run.
// OnStep hears of each step as it starts. The claim's heartbeat runs while a step waits on the events, and
// each step runs only while the claim is still this run's: once another workstation took it over (this one
// was held up longer than the claim lasts), the run stops with an AppError (18144) and runs no step again.
// The claim ends with the run. True when all were done.
bool FinishEndOfDay(Connection &co, const TEndOfDayDue &Due,
                    const std::function<void(unsigned Step)> &OnStep = {});

// The whole end of day of the main window's command: the steps an earlier one left due, or the refusal
// check, the dialog (showing the steps left due), the unit of work, its steps and those left due; "Done!"
// when all succeeded. When due steps fail again, an administrator is asked whether to leave them due and go
// on with a new end of day. False only when refused (payments left, or the due steps running on another
// workstation).
bool RunEndOfDay(Connection &co);

// Registers the end of day, its pop-up and the backup as the program's TEndOfDayServices.
void RegisterEndOfDay();
