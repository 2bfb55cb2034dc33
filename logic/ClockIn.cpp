/*
 * Asks a worker about clocking in and out, and a cashier about the begin cash and reconciling, and
 * writes the shifts that follow. SelectTillField puts the current till into two globals, and the
 * till queries read them, so it must run before any of these queries. They all open on the shared
 * frmDM->qryBatch, so each one replaces the result of the one before. The questions mostly look
 * only at whether that result is empty.
 */
#include "logic/ClockIn.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "data/services/TillServices.h"
#include "foundation/text/Translator.h"
#include "logic/WorkStation.h"
#include <QDateTime>

QString TillLocField;
int TillLocFieldId = 0;

namespace {

bool AskWorker(const QString &Question)
{
    return AskYesNo(WorkerLogin + QStringLiteral(", ") + Question);
}

// The till column goes into the statement's text, so only the two known names are let through.
QString TillColumn()
{
    // A column name cannot be bound as a parameter. Before SelectTillField has run the name is
    // empty, and this raises instead of building a broken statement.
    if (TillLocField != QLatin1String("workerid") && TillLocField != QLatin1String("workstationid"))
        throw AppError(QStringLiteral("The till is not chosen."));
    return TillLocField;
}

// Opens on qryBatch a query of the current till (the till column goes in for %1) with one more value.
void OpenOnTill(const QString &sql, int value)
{
    // The dataset is shared, so an earlier result is closed before the new text is set. Only the
    // column name goes into the text; the till's key and the value are bound.
    Dataset &query = *frmDM->qryBatch;
    query.Close();
    query.SetSQL(sql.arg(TillColumn()));
    query.ParamByName(QStringLiteral("TillLocFieldId")).SetAsInteger(TillLocFieldId);
    query.ParamByName(QStringLiteral("value")).SetAsInteger(value);
    query.Open();
}

} // namespace

QVariant OpenShiftOf(int WorkerId)
{
    return frmDM->co.SelectValue(QStringLiteral("select first 1 wshiftid from wshift where workerid = ? and "
                                                "edate is null order by wshiftid"),
                                 {WorkerId});
}

int StartShift(int WorkerId)
{
    // The key is drawn from the sequence first, so it can be returned without reading the row
    // back.
    const int id = int(frmDM->seqWShifts.GetNextValue());
    frmDM->co.Run(QStringLiteral("insert into wshift (wshiftid, workerid, sdate) values (?, ?, ?)"),
                  {id, WorkerId, QDateTime::currentDateTime()});
    return id;
}

bool EndShift(int WShiftId)
{
    // The condition is in the statement, so a shift ended meanwhile at another workstation keeps its end.
    return frmDM->co
               .Run(QStringLiteral("update wshift set edate = ? where wshiftid = ? and edate is null and "
                                   "sdate is not null"),
                    {QDateTime::currentDateTime(), WShiftId})
               .numRowsAffected() > 0;
}

void SelectTillField()
{
    // Settings not yet loaded count as the workstation's till.
    if (Prefs && Prefs->TillLocation != 0) {
        TillLocField = QStringLiteral("workerid");
        TillLocFieldId = CurrentWorkerID;
    } else {
        TillLocField = QStringLiteral("workstationid");
        TillLocFieldId = CurrentWorkStationID;
    }
}

void OpenUncountedMediaCount(int PayOptionId)
{
    OpenOnTill(
        QStringLiteral("select * from zmediacount where %1 = :TillLocFieldId and payoptionid = :value and "
                       "zcount is null and zdrawerid is null"),
        PayOptionId);
}

void OpenTillPayments(int Status)
{
    OpenOnTill(QStringLiteral("select p.*, o.orderno from orderpmnt p join sorder o on o.orderid = p.orderid "
                              "where p.%1 = :TillLocFieldId and p.status = :value order by o.orderno"),
               Status);
}

bool TillHasNoOpenPayments()
{
    // The opened query stays on qryBatch after the answer; TillHasClosedPayments then replaces it
    // with the payments of status 1.
    OpenTillPayments(0);
    return frmDM->qryBatch->IsEmpty();
}

bool TillHasClosedPayments()
{
    OpenTillPayments(1);
    return !frmDM->qryBatch->IsEmpty();
}

void AskClockIn()
{
    if (!AutoClockIn && !AutoClockInOnLogon) return;
    // While a shift is open the question stays due: it comes once that shift has been ended elsewhere.
    if (!OpenShiftOf(CurrentWorkerID).isNull() || !AskClockInPending) return;
    // Cleared before the question is shown, so a refusal also counts as asked and the worker is
    // not asked again while the flag stays off.
    AskClockInPending = false;
    if (!AskWorker(
            TranslateText(694, QStringLiteral("You did not yet clock in, would you like to clock in?"))))
        return;
    StartShift(CurrentWorkerID);
    AskBeginCash();
}

void AskBeginCash()
{
    if (!IsCashier) return;
    // The payment option with the lowest key among those of mediatype 1 stands for cash; without
    // one there is nothing to count.
    const QVariant cash = frmDM->co.SelectValue(
        QStringLiteral("select first 1 payoptionid from payoption where mediatype = 1 order by payoptionid"));
    if (cash.isNull() || !Services::IsRegistered<TTillServices>()) return;
    SelectTillField();
    OpenUncountedMediaCount(cash.toInt());
    // A count that is begun but not yet counted means the begin cash is already there, so it is
    // not asked for twice.
    if (!frmDM->qryBatch->IsEmpty()) return;
    if (AskWorker(TranslateText(693, QStringLiteral("Would you like to enter begin cash drawer?"))))
        Services::Get<TTillServices>().EnterBeginCash();
}

void AskClockOut()
{
    if (!AutoClockOutOnLogoff) return;
    const QVariant shift = OpenShiftOf(CurrentWorkerID);
    if (shift.isNull()) return;
    if (!AskWorker(TranslateText(692, QStringLiteral("Would you like to clock out?")))) return;
    // Reconciling comes while the shift is still open. Its outcome is not looked at: a cashier who
    // declines it, or does not finish it, is clocked out all the same.
    AskReconcileBeforeClockOut();
    EndShift(shift.toInt());
}

void AskReconcileBeforeClockOut()
{
    if (!IsCashier || !Services::IsRegistered<TTillServices>()) return;
    SelectTillField();
    // The open payments are queried first, and if there are any the second query is not run. A
    // till with neither kind has nothing to reconcile and gets no question.
    if (!TillHasNoOpenPayments() || !TillHasClosedPayments()) return;
    // The conditions run from left to right: the drawer is reconciled only after a yes, and the
    // order list is refreshed only when that succeeded.
    if (AskWorker(QStringLiteral("Would you like to reconcile cash drawer before clock out?")) &&
        Services::Get<TTillServices>().ReconcileDrawer() && Services::IsRegistered<TOrderList>())
        Services::Get<TOrderList>().RefreshOrdersIfVisible();
}
