/*
 * Holds three maintenance commands: renumbering orders, presetting the next order number and
 * emptying the business tables. Renumbering and clean-up follow the same path: confirm, back up,
 * stop if the backup fails, change the data, then ask for a restart. RenumberOrdersFrom does its
 * work without dialogs, so it can be called with any connection and progress callback.
 */
#include "shell/ServiceCommands.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "data/services/EndOfDayServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "logic/FormHelpers.h"
#include "logic/OrderNumbers.h"
#include "logic/SharedLookups.h"
#include <QApplication>
#include <QInputDialog>
#include <QSqlQuery>
#include <QStringList>
#include <utility>
#include <vector>

namespace {

const QString RestartText = QStringLiteral("Done! Close the program and start it again.");

// Where the renumbering starts: the order list's current order when the list is shown and the user wants it.
int RenumberStart()
{
    auto *list = Services::Slot<TOrderList>();
    // A start of 0 means no particular order was chosen; the query's "orderid >= 0" then begins at
    // the lowest id from 0 up.
    if (!list || !list->Widget() || !list->Widget()->isVisible()) return 0;
    if (!AskYesNo(QStringLiteral("Do you want to start renumbering from currently selected order?"))) return 0;
    Dataset &orders = *frmDM->qryOrders;
    return orders.Active() && !orders.IsEmpty() ? orders.FieldByName(QStringLiteral("orderid")).AsInteger() : 0;
}

} // namespace

void RenumberOrders()
{
    if (!AskYesNo(QStringLiteral("Do you want to do order renumbering?"))) return;
    const int startId = RenumberStart();
    const bool fromOne = AskYesNo(QStringLiteral("Do you want to start the first order number with 1?"));
    SetStatusText(QStringLiteral("backup of database and configuration files... "));
    // The backup comes after all questions but before the first write; if it fails, no order has
    // been touched.
    if (!Services::Get<TEndOfDayServices>().BackupDatabase(false)) {
        SetStatusText(QString());
        return;
    }
    RenumberOrdersFrom(frmDM->co, startId, fromOne, [](int Number) {
        SetStatusText(QStringLiteral("checked order ") + QString::number(Number));
        // Lets the window repaint during the long loop while holding back clicks and keys, so the
        // user cannot start another command in the middle.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    ShowMessage(RestartText);
}

// Walks the orders by ascending orderid and gives each the number after its predecessor's.
// Progress may be empty; otherwise it is called once per order with the number the order ends up
// with.
void RenumberOrdersFrom(Connection &co, int StartId, bool FromOne, const std::function<void(int)> &Progress)
{
    RunWork(co, [&] {
        AllowClosedOrderWrites(co); // every order is numbered anew, closed ones included
        // The rows are read completely, and the query closed, before the first update, so the loop
        // does not change a table it is still reading.
        std::vector<std::pair<int, int>> orders; // orderid, orderno
        {
            QSqlQuery q = co.Run(
                QStringLiteral("select orderid, orderno from SOrder where orderid >= ? order by orderid"),
                {StartId});
            while (q.next())
                orders.emplace_back(q.value(0).toInt(), q.value(1).toInt());
        }
        QSqlQuery update = co.Prepare(QStringLiteral("update SOrder set orderno = ? where orderid = ?"));
        // Zero means that no number is expected yet, so the first order keeps its own. With
        // numbers 5, 9, 7 and FromOne false, 5 stays, 9 becomes 6, and 7 already fits and is not
        // written. With FromOne true they become 1, 2, 3.
        int next = FromOne ? 1 : 0;
        for (const auto &[orderId, orderNo] : orders) {
            int number = orderNo;
            if (next != 0 && number != next) {
                co.Exec(update, {next, orderId});
                number = next;
            }
            if (Progress) Progress(number);
            next = number + 1;
        }
    });
}

void SetPresetOrderNo()
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), QStringLiteral("Order number change"),
                              QStringLiteral("Order number for next order"), QLineEdit::Normal, QString(), &ok);
    // Cancel and an empty entry both leave the earlier preset as it was.
    if (!ok || text.isEmpty()) return;
    PresetOrderNo = StrToInt(text);
}

void CleanupDatabase()
{
    if (!AskYesNo(QStringLiteral("Do you want to cleanup database?\n"
                                 "It cannot be undone. Backup using menu Help - Backup before doing it")))
        return;
    // Nothing is deleted before the backup that could bring it back stands.
    SetStatusText(QStringLiteral("backup of database and configuration files... "));
    const bool backedUp = Services::Get<TEndOfDayServices>().BackupDatabase(false);
    // Cleared before the result is tested, so the status text disappears whether or not the backup
    // worked.
    SetStatusText(QString());
    if (!backedUp) return;
    // The statements run in this order, with detail tables ahead of their main ones, such as
    // orderpmnt before sorder and stayresroom before stayres. Keep that in mind when adding a
    // table.
    static const char *const Tables[] = {"cadeposit", "clientaccount", "invcover",   "invchange",  "invupdate",
                                         "menumod",   "menuitem",      "orderpmnt",  "roomcharge", "sorder",
                                         "stayresroom", "stayres",     "stayroom",   "stay",       "voitem",
                                         "vorder",    "zmediacount",   "zdrawer",    "zsite"};
    QStringList script;
    for (const char *table : Tables)
        script << QStringLiteral("delete from %1;").arg(QLatin1String(table));
    // What the deleted moves and orders had given the clients goes with them: account balances, the points of
    // the orders, and the gift cards' links to the sold lines.
    script << QStringLiteral("delete from loyaltypoint;")
           << QStringLiteral("update client set accountbalance = 0;")
           << QStringLiteral("update giftcard set soitemid = null;");
    try {
        // Covers the deletes and the updates after them as one unit. A failing statement throws
        // past Commit, and the return below then skips the restart message.
        Transaction work(frmDM->co);
        AllowClosedOrderWrites(frmDM->co); // the clean-up deletes every order, closed ones included
        frmDM->prrBatch.Script = script.join(QLatin1Char('\n'));
        frmDM->prrBatch.Execute();
        work.Commit();
    } catch (const AppError &e) {
        ShowErrorMessage(QStringLiteral("Error in code execution:\n") + e.fullText());
        return;
    }
    ShowMessage(RestartText);
}
