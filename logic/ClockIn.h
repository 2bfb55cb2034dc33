#pragma once
#include <QString>
#include <QVariant>

// The questions that tie a worker's shift and a cashier's till to logging in, adding to an order and logging
// off, and the till queries they share with the drawer count and reconciliation. The questions only ask; the
// counting and reconciling are the till commands of the reports. Without them the till questions are not
// asked. Database errors are raised.

// The current till: the column that names it ("workerid" or "workstationid") and its value.
extern QString TillLocField;
extern int TillLocFieldId;
// Chooses the current till: the logged-in worker's with TillLocation other than 0, else the workstation's.
void SelectTillField();

// Open on frmDM->qryBatch: the current till's running counts (no drawer yet) of that payment option that are
// begun but not yet counted.
void OpenUncountedMediaCount(int PayOptionId);
// Open on frmDM->qryBatch: the current till's payments with that status, each with the orderno of its order,
// ordered by it.
void OpenTillPayments(int Status);
bool TillHasNoOpenPayments();
bool TillHasClosedPayments();

// The shifts of WShift as the login, the log-off and the shifts page write them.
// The first open shift (no end yet) of the worker; null when there is none.
QVariant OpenShiftOf(int WorkerId);
// Starts a shift of the worker now; its key.
int StartShift(int WorkerId);
// Ends the shift now when it is open and has a start; false, and nothing written, otherwise.
bool EndShift(int WShiftId);

// With AutoClockIn or AutoClockInOnLogon: a worker without an open shift is asked once per login whether to
// clock in; a cashier who does is asked for the begin cash.
void AskClockIn();
// For a cashier whose till holds no uncounted cash count: offers the begin-cash count.
void AskBeginCash();
// With AutoClockOutOnLogoff and an open shift: offers to clock out, first to reconcile a cashier's till.
void AskClockOut();
// For a cashier whose till has closed payments not yet reconciled and no open ones.
void AskReconcileBeforeClockOut();
