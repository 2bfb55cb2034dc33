/*
 * Keeps the client ledger and the running balance in step, and handles deposits, loyalty points
 * and the turnover discount beside them. A balance changes either through AddToClientBalance or
 * inside the block that deletes a document's moves. A deposit is written first, paid in the
 * payment window, and then either completed or deleted again with all that hangs on it. Functions
 * without a connection parameter work on the main connection, and changes to client rows are
 * signalled through ClientsChanged.
 */
#include "logic/ClientAccount.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "data/services/HotelServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/PaymentValues.h"
#include "logic/SmtpMail.h"
#include "logic/SqlValues.h"
#include <QDateTime>
#include <QSqlQuery>
#include <utility>
#include <vector>

bool ClientsChanged = false;

namespace {

Connection &co()
{
    return frmDM->co;
}

constexpr int DepositTemplateType = 6;
const QString PrintOnBillPrinterTag = QStringLiteral("<printonbillprinter>");

// The document of a deposit just taken: the deposit template the user picks, printed on the bill printer when
// it asks for that, else shown in the viewer.
void OfferDepositDocument(int ClientId, int DepositId)
{
    // Without a template chooser no document is offered. The deposit is already committed when
    // this runs, so each early return here skips only the document.
    const THotelServices *hotel = Services::Slot<THotelServices>();
    if (!hotel || !hotel->HasChooseTemplate()) return;
    int templateId = 0;
    QString body;
    if (!Services::Get<THotelServices>().ChooseTemplate(
            DepositTemplateType, TranslateText(12200, QStringLiteral("Choose Deposit Template")), templateId,
            false, body))
        return;
    if (!AskYesNo(TranslateText(12201, QStringLiteral("Confirmation")),
                  TranslateText(12202, QStringLiteral("Do you want to print deposit?"))))
        return;
    MailSubject = TranslateText(12203, QStringLiteral("Deposit"));
    QString html = Services::Get<TCustomerDocuments>().DepositHtml(ClientId, DepositId, body);
    if (html.contains(PrintOnBillPrinterTag)) {
        // The tag only selects the printer and must not appear on the printed document.
        html.remove(PrintOnBillPrinterTag);
        Services::Get<TBillTextService>().PrintOnBillPrinter(html);
    } else {
        Services::Get<TReportViewer>().ShowReport(html, false);
    }
}

} // namespace

void AddClientAccountMove(int ClientId, TAccountMoveType MoveType, int MoveOrderId, int StayId, Money Amount)
{
    AddClientAccountMove(co(), ClientId, MoveType, MoveOrderId, StayId, Amount);
}

void AddClientAccountMove(Connection &Co, int ClientId, TAccountMoveType MoveType, int MoveOrderId,
                          int StayId, Money Amount)
{
    // Amount carries its own sign. A charge of 20.00 on a balance of 5.00 writes a move of 20.00
    // and leaves 25.00; a move of -20.00 would leave -15.00. Were the two writes not in one
    // transaction, a failure between them would leave the balance different from its moves.
    Transaction work(Co);
    Co.Run(QStringLiteral("insert into ClientAccount (clientaccountid, sdate, clientid, amount, movetypeid, "
                          "moveorderid, stayid) values (gen_id(GEN_CLIENTACCOUNTID, 1), current_timestamp, "
                          "?, ?, ?, ?, ?)"),
           {ClientId, QVariant::fromValue(Amount), int(MoveType), MoveOrderId, StayId});
    AddToClientBalance(Co, ClientId, Amount);
    work.Commit();
}

void AddToClientBalance(int ClientId, Money Amount)
{
    AddToClientBalance(co(), ClientId, Amount);
}

void AddToClientBalance(Connection &Co, int ClientId, Money Amount)
{
    // The database adds to the stored value, so two workstations booking for one client do not
    // overwrite each other with a balance read earlier. Without coalesce, a null balance would
    // stay null after the addition.
    Co.Run(QStringLiteral(
               "update Client set accountbalance = coalesce(accountbalance, 0) + ? where clientid = ?"),
           {QVariant::fromValue(Amount), ClientId});
    ClientsChanged = true;
}

void RemoveClientAccountMove(int ClientId, TAccountMoveType MoveType, int MoveOrderId, Money Amount)
{
    Transaction work(co());
    // Several moves can match in all four values; the descending order with "rows 1" removes just
    // the one with the highest key.
    const QSqlQuery q =
        co().Run(QStringLiteral("delete from ClientAccount where clientid = ? and movetypeid = ? and "
                                "moveorderid = ? and amount = ? order by clientaccountid desc rows 1"),
                 {ClientId, int(MoveType), MoveOrderId, QVariant::fromValue(Amount)});
    // The balance is corrected only when a move was really deleted, so a call that matches nothing
    // changes nothing. Undoing a move of 20.00 adds -20.00.
    if (q.numRowsAffected() == 1) AddToClientBalance(ClientId, -Amount);
    work.Commit();
}

void GetClientBalanceAndLimit(int ClientId, Money &Balance, Money &Limit)
{
    QSqlQuery q = co().Run(
        QStringLiteral("select accountbalance, accountlimit from Client where clientid = ?"), {ClientId});
    // An unknown client gives 0 for both values, the same as a client with neither set.
    const bool found = q.next();
    Balance = found ? MoneyValue(q.value(0)) : Money();
    Limit = found ? MoneyValue(q.value(1)) : Money();
}

// The names with a colon are variables of the block, not parameters to bind. The cursor ties each
// deletion to the very row whose amount was just taken off, and a null amount takes off nothing.
// The text ends in a blank so that the caller can append further statements.
QString ClientAccountMovesDeletion()
{
    // The moves are found through the document's index alone (MOVETYPEID + 0): the move type's index holds
    // nearly every row. Each move is taken off its client's balance and deleted as it is read.
    return QStringLiteral(
        "moves = 0; for select clientid, amount from ClientAccount "
        "where moveorderid = :v_doc and movetypeid + 0 = :v_type "
        "into :v_client, :v_amount as cursor m do begin "
        "update Client set accountbalance = coalesce(accountbalance, 0) - coalesce(:v_amount, 0) "
        "where clientid = :v_client; delete from ClientAccount where current of m; "
        "moves = moves + 1; end ");
}

void DeleteClientAccountMoves(int MoveOrderId, TAccountMoveType MoveType)
{
    // One statement, which stands or falls whole. The block runs as its row is fetched: a failure there is
    // the statement's, not an end of rows.
    QSqlQuery moved = co().Run(
        QStringLiteral("execute block (v_doc integer = ?, v_type integer = ?) returns (moves integer) as "
                       "declare v_client integer; declare v_amount decimal(18,4); begin ") +
            ClientAccountMovesDeletion() + QStringLiteral("suspend; end"),
        {MoveOrderId, int(MoveType)});
    // The block suspends once, after the loop, so its single row holds the number of moves
    // deleted. With 0 no client row was touched and the flag stays as it is.
    const int moves = co().FetchLocked(moved) ? moved.value(0).toInt() : 0;
    if (moves > 0) ClientsChanged = true;
}

void MakeDeposit(int ClientId, int StayId)
{
    // The service is fetched before anything is written, so a failure to get it leaves no deposit
    // row behind.
    TTakePaymentService &payment = Services::Get<TTakePaymentService>();
    // The payment window needs the deposit's key, so the row is inserted before it opens; its
    // amount is set only after payment.
    const int depositId =
        co().SelectValue(QStringLiteral("insert into CADeposit (cadepositid, sdate, clientid, workerid) "
                                        "values (gen_id(GEN_CADEPOSITID, 1), current_timestamp, ?, ?) "
                                        "returning cadepositid"),
                         {ClientId, CurrentWorkerID})
            .toInt();
    bool paid = false;
    try {
        paid = payment.ShowTakePayment(depositId, ClientId, 1, StayId);
    } catch (...) {
        // A deposit whose payment failed is no deposit: nothing of it stays behind.
        DeleteDeposit(depositId);
        throw;
    }
    if (!paid) {
        // Payments and account moves already recorded for this deposit go too, not just the
        // deposit row.
        DeleteDeposit(depositId);
        return;
    }
    {
        // The amount and the closing of the payments are committed together. The inner block ends
        // this transaction before the document is offered, so no row stays locked while the user
        // answers the questions there.
        Transaction work(co());
        co().Run(QStringLiteral("update CADeposit set amount = ? where cadepositid = ?"),
                 {QVariant::fromValue(PaymentTotalNet), depositId});
        co().Run(QStringLiteral("update OrderPmnt set status = 1 where orderid = ? and paidforid = ?"),
                 {depositId, int(TPaidFor::pfDeposit)});
        work.Commit();
    }
    OfferDepositDocument(ClientId, depositId);
}

namespace {

// Refuses (12204) a deposit with a payment that a drawer reconciled or a day closed; Lock holds its payments as
// they are until the unit of work ends.
void RefuseClosedDeposit(int DepositId, bool Lock)
{
    // A deposit without payments passes, as there is no row to object to.
    QSqlQuery payments =
        co().Run(QStringLiteral("select status from OrderPmnt where orderid = ? and paidforid = ?") +
                     (Lock ? QStringLiteral(" with lock") : QString()),
                 {DepositId, int(TPaidFor::pfDeposit)});
    // The comparison refuses the reconciled status and every status numbered above it, so the
    // order of the TOrderStatus values matters here. The first such payment ends the check.
    while (co().FetchLocked(payments))
        if (payments.value(0).toInt() >= int(TOrderStatus::osReconciled))
            throw AppError(
                TranslateText(12204, QStringLiteral("This deposit belongs to a counted drawer or a "
                                                    "closed day and cannot be deleted.")),
                12204);
}

} // namespace

void CheckDepositDeletable(int DepositId)
{
    // Nothing is locked, so the answer can be outdated once the user has replied; DeleteDeposit
    // repeats the check under lock.
    RefuseClosedDeposit(DepositId, false);
}

void DeleteDeposit(int DepositId)
{
    Transaction work(co());
    // Its payments, locked as they are now: a drawer reconciled or a day closed with them keeps them.
    RefuseClosedDeposit(DepositId, true);
    co().Run(QStringLiteral("delete from CADeposit where cadepositid = ?"), {DepositId});
    // The orderid column holds order keys as well as deposit keys. Without the paidforid
    // condition, deleting deposit 17 would also remove the payments of order 17.
    co().Run(QStringLiteral("delete from OrderPmnt where orderid = ? and paidforid = ?"),
             {DepositId, int(TPaidFor::pfDeposit)});
    DeleteClientAccountMoves(DepositId, TAccountMoveType::amDeposit);
    work.Commit();
}

int GetClientLoyaltyPoints(int ClientId)
{
    return co()
        .SelectValue(QStringLiteral("select coalesce(sum(points), 0) from LoyaltyPoint where clientid = ?"),
                     {ClientId})
        .toInt();
}

void AddLoyaltyPoints(int ClientId, int OrderId, int Points)
{
    // The time is taken once, so sdate and efdate of the row are exactly equal.
    const QDateTime now = QDateTime::currentDateTime();
    co().Run(
        QStringLiteral("insert into LoyaltyPoint (loyaltypointid, clientid, orderid, points, sdate, efdate) "
                       "values (gen_id(GEN_LOYALTYPOINT_ID, 1), ?, ?, ?, ?, ?)"),
        {ClientId, OrderId, Points, now, now});
}

void RemoveLoyaltyPoints(int ClientId, int OrderId, int Points)
{
    // No total has to be corrected afterwards, because the client's points are summed from these
    // rows whenever they are asked for. Without a matching row nothing happens.
    co().Run(QStringLiteral("delete from LoyaltyPoint where clientid = ? and orderid = ? and points = ? "
                            "order by loyaltypointid desc rows 1"),
             {ClientId, OrderId, Points});
}

void UpdateTurnoverDiscount(int ClientId)
{
    // The turnover and the present discount come in one row, with a turnover of 0 for a client
    // without orders. No row means the client does not exist.
    QSqlQuery q = co().Run(
        QStringLiteral("select (select coalesce(sum(o.total), 0) from SOrder o where o.clientid = c.clientid "
                       "and o.ordertype = ?), c.disc_perc from Client c where c.clientid = ?"),
        {int(TOrderKind::okOrder), ClientId});
    if (!q.next()) return;
    const Money turnover = MoneyValue(q.value(0));
    const double current = q.value(1).toDouble();
    // A percentage of 3.3 comes back from the column as about 3.29999995. Compared as doubles the
    // two would differ on each call, and the row would be written and the clients page reloaded
    // for nothing.
    const double percent = Prefs->TurnoverDiscount.DiscountFor(turnover);
    // disc_perc is a single-precision column: compare as it stores the value.
    if (percent > 0 && float(percent) != float(current)) {
        co().Run(QStringLiteral("update Client set disc_perc = ? where clientid = ?"), {percent, ClientId});
        ClientsChanged = true;
    }
}
