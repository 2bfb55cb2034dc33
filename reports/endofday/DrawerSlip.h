#pragma once
#include <QList>

class Connection;

// The Z-out slip of a drawer reconciliation is due from the reconciliation's own unit of work on (a DbInfo
// row 'drawerslipdue' holding the drawer's number) until its print is done, so that a failed print or a kill
// between the commit and the print never loses it: the workstation prints its due slips at its next start,
// and the End of Day pop-up prints every due one.

// Marks the slip of ZDrawerId due; inside the reconciliation's unit of work.
void MarkDrawerSlipDue(Connection &co, int ZDrawerId);
// The drawers whose slip is due, oldest first: those reconciled at WorkStationId, or all with 0.
QList<int> DueDrawerSlips(Connection &co, int WorkStationId);
// Prints the slip of ZDrawerId (mailed with SendEmailOnEndOfDay) and takes it off the due ones once done.
// False, the slip still due, when it was not printed; a failure is shown.
bool PrintDrawerSlip(Connection &co, int ZDrawerId);
// Prints the due slips of WorkStationId (all with 0); False when one stays due.
bool PrintDueDrawerSlips(Connection &co, int WorkStationId);
