/*
 * Runs the reconciliation of the current till from checks to printed slip, and offers it to the
 * rest of the program as a service. ReconcileDrawer gathers all counts in memory first and hands
 * them to ReconcileTill in one call, so leaving earlier stores nothing. Printing comes after the
 * try block, since a print failure must not be reported as a failed reconciliation.
 */
#include "reports/endofday/ReconcileDrawer.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "data/services/TillServices.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/ClockIn.h"
#include "logic/OrderNumbers.h"
#include "logic/WorkStation.h"
#include "reports/endofday/BeginCash.h"
#include "reports/endofday/DrawerCount.h"
#include "reports/endofday/DrawerSlip.h"
#include "reports/endofday/MediaTotals.h"

namespace {

class TTillCommands : public TTillServices
{
public:
    // The leading :: is needed in these methods: without it each would call itself instead of the
    // free function of the same name.
    bool EnterBeginCash() override { return ::EnterBeginCash(); }
    bool ReconcileDrawer() override { return ::ReconcileDrawer(); }
    void PrintDueDrawerSlips() override { ::PrintDueDrawerSlips(frmDM->co, CurrentWorkStationID); }
};

} // namespace

bool ReconcileDrawer()
{
    Connection &co = frmDM->co;
    int drawer = 0;
    try {
        const TTill till = CurrentTill();
        if (!TillHasNoOpenPayments()) {
            QString numbers;
            JoinOrderNumbers(numbers);
            throw OpenPaymentsRefusal(numbers);
        }
        // Listed before the count dialogs open, and passed on to ReconcileTill, so that payments
        // which changed during the counting can be noticed.
        const QList<int> counted = TillClosedPayments(co, till);
        if (counted.isEmpty())
            throw AppError(TranslateText(478, QStringLiteral("Nothing to reconcile.")), 478);
        QList<TMediaCount> counts;
        for (int option : CountedOptionsToReconcile(co, till)) {
            const std::optional<TMediaCount> count = EditMediaTotals(option);
            // A cancel at a later option also discards the counts already confirmed, as they exist
            // only in this list.
            if (!count)
                throw AppError(TranslateText(479, QStringLiteral("Reconciliation has been canceled.")), 479);
            counts.append(*count);
        }
        if (!AskYesNo(
                TranslateText(480, QStringLiteral("System will now reconcile.\nDo you wish to continue?")))) {
            ShowMessage(TranslateText(481, QStringLiteral("Media counts have been canceled.")));
            // Answering No still returns true, although nothing was reconciled; callers cannot
            // read true as a stored drawer.
            return true;
        }
        drawer = ReconcileTill(co, till, CurrentTillWriter(), counted, counts);
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
    // The drawer stands from here on: a failed print leaves its slip due and the orders list still changed.
    if (PrintDrawerSlip(co, drawer))
        ShowMessage(TranslateText(472, QStringLiteral("Done!")));
    else
        ShowError(AppError(TranslateText(18161, QStringLiteral("The drawer was reconciled (No %1), but its "
                                                               "Z-out slip was not printed. It stays due: "
                                                               "print it from the End of Day window."))
                               .arg(drawer),
                           18161));
    return true;
}

void RegisterTill()
{
    // Static because the registry receives its address, which must stay valid after this function
    // returns.
    static TTillCommands till;
    Services::Register<TTillServices>(&till);
}
