/*
 * Creates, recharges, closes and deletes stays with SQL on one connection. Writers other than
 * NewStay wrap their steps in RunWork and hold the stay's row before they write, so the steps
 * stand or fall together. Room charges are taken away through RemoveCharges, which keeps the
 * payers' balances in step with the moves it deletes. CheckOutStay posts the charges, reads the
 * accounts with StayAccounts, puts them to the user through CheckOutConfirmed, and closes the stay
 * only if a second reading under the hold finds them unchanged.
 */
#include "hotel/StayLogic.h"
#include "data/CodedColumns.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "hotel/HotelDBLogic.h"
#include "hotel/RoomBookings.h"
#include "logic/ClientAccount.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Takes the room-charge moves that Charges (a select of roomchargeid values, with Values) names off their
// payers' balances and deletes them, then the charges.
void RemoveCharges(Connection &Co, const QString &Charges, const QVariantList &Values)
{
    // The sums are read to the end before anything is written, because the delete below removes
    // the rows they come from. Moves of 80 and 40 for one payer give one pair of 120, and the loop
    // then adds -120 to that payer's balance.
    std::vector<std::pair<int, Money>> sums;
    {
        QSqlQuery q =
            Co.Run(QStringLiteral("select clientid, sum(amount) from ClientAccount where movetypeid = "
                                  "%1 and moveorderid in (%2) group by clientid")
                       .arg(int(TAccountMoveType::amRoomCharge))
                       .arg(Charges),
                   Values);
        while (q.next())
            sums.emplace_back(q.value(0).toInt(), MoneyValue(q.value(1)));
    }
    for (const auto &[client, sum] : sums)
        AddToClientBalance(Co, client, -sum);
    // Moves go before charges: for a whole stay, Charges is a select on RoomCharge, and once those
    // rows were deleted it would name nothing and the moves would be left behind.
    Co.Run(QStringLiteral("delete from ClientAccount where movetypeid = %1 and moveorderid in (%2)")
               .arg(int(TAccountMoveType::amRoomCharge))
               .arg(Charges),
           Values);
    Co.Run(QStringLiteral("delete from RoomCharge where roomchargeid in (%1)").arg(Charges), Values);
}

void RemoveStayCharges(Connection &Co, int StayId)
{
    RemoveCharges(Co, QStringLiteral("select roomchargeid from RoomCharge where stayid = ?"), {StayId});
}

int InsertStayRoom(Connection &Co, int StayId, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate)
{
    // No unit of work is opened here: the room's hold must last until the insert is committed, so
    // both have to share the caller's. The adults start at what RoomTypeAdults gives for the room,
    // the children at 0.
    HoldFreeRoom(Co, RoomId, FromDate, ToDate);
    return Co
        .SelectValue(
            QStringLiteral("insert into StayRoom (stayroomid, stayid, roomid, fromdate, todate, "
                           "personsadults, personschilds) values (gen_id(GEN_STAYROOMID, 1), ?, ?, ?, "
                           "?, ?, 0) returning stayroomid"),
            {StayId, RoomId, FromDate, ToDate, RoomTypeAdults(Co, RoomId)})
        .toInt();
}

} // namespace

int NewStay(Connection &Co)
{
    // Both dates fall on midnight: a stay made on 10 May runs from 10 May 00:00 to 11 May 00:00,
    // one night.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    return Co
        .SelectValue(
            QStringLiteral("insert into Stay (stayid, cidate, codate, status) values (gen_id(GEN_STAYID, "
                           "1), ?, ?, ?) returning stayid"),
            {today, today.addDays(1), int(TStayStatus::ssCheckedIn)})
        .toInt();
}

int AddStayRoom(Connection &Co, int StayId, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate)
{
    return RunWork(Co, [&] {
        // The stay is held before the room, here and in ChangeStayRoom. Keeping one order stops
        // two workstations from each holding the row the other waits for.
        HoldOpenStay(Co, StayId);
        return InsertStayRoom(Co, StayId, RoomId, FromDate, ToDate);
    });
}

void DeleteStayRoom(Connection &Co, int StayId, int StayRoomId)
{
    RunWork(Co, [&] {
        HoldOpenStay(Co, StayId);
        // The charges of the stay's other rooms go as well and are not posted again here;
        // RecalcStayCharges or CheckOutStay does that.
        RemoveStayCharges(Co, StayId);
        Co.Run(QStringLiteral("delete from StayRoom where stayroomid = ?"), {StayRoomId});
    });
}

int ChangeStayRoom(Connection &Co, int StayId, int StayRoomId, int NewRoomId)
{
    return RunWork(Co, [&] {
        HoldOpenStay(Co, StayId);
        QSqlQuery old = Co.Run(QStringLiteral("select fromdate, todate from StayRoom where stayroomid = ?"),
                               {StayRoomId});
        if (!old.next())
            throw AppError(
                TranslateText(13402, QStringLiteral("The room of this stay was removed meanwhile.")), 13402);
        // The dates are copied out before the delete takes their row. The old stay room is gone by
        // the time InsertStayRoom checks the new room, so it is not there to count as a booking.
        const QDateTime from = old.value(0).toDateTime(), to = old.value(1).toDateTime();
        RemoveStayCharges(Co, StayId);
        Co.Run(QStringLiteral("delete from StayRoom where stayroomid = ?"), {StayRoomId});
        return InsertStayRoom(Co, StayId, NewRoomId, from, to);
    });
}

void RecalcStayCharges(Connection &Co, int StayId)
{
    RunWork(Co, [&] {
        HoldOpenStay(Co, StayId);
        RemoveStayCharges(Co, StayId);
        ChargeStayRooms(Co, StayId);
    });
}

void DeleteStay(Connection &Co, int StayId)
{
    RunWork(Co, [&] {
        // A closed stay is deleted as an open one is: the one writer of a closed stay besides its closing.
        HoldStay(Co, StayId);
        RemoveStayCharges(Co, StayId);
        Co.Run(QStringLiteral("delete from StayRoom where stayid = ?"), {StayId});
        Co.Run(QStringLiteral("delete from Stay where stayid = ?"), {StayId});
    });
}

void DeleteRoomCharge(Connection &Co, int RoomChargeId)
{
    RunWork(Co, [&] {
        const QVariant stay =
            Co.SelectValue(QStringLiteral("select stayid from RoomCharge where roomchargeid = ?"), {RoomChargeId});
        // A charge already gone ends the work with nothing written and no error.
        if (stay.isNull()) return;
        HoldOpenStay(Co, stay.toInt());
        RemoveCharges(Co, QStringLiteral("?"), {RoomChargeId});
    });
}

Money StayBalance(Connection &Co, int StayId)
{
    return MoneyValue(
        Co.SelectValue(QStringLiteral("select sum(amount) from ClientAccount where stayid = ?"), {StayId}));
}

std::vector<TStayAccount> StayAccounts(Connection &Co, int StayId)
{
    // The guest, the payers and the clients with moves, each with its moves' sum, in one pass over the stay's
    // rows; a stay without a guest or a room without a payer adds no account.
    Dataset accounts(Co, nullptr);
    // The zero-amount rows bring in a guest or payer without moves. "union all" matters: a plain
    // union would count two equal moves of one client once. Say guest 5 paid a deposit of 50 and
    // payer 9 was charged 200: client 5 gets 0 and -50, so balance -50 and guest flag 0; client 9
    // gets 0 and 200, so balance 200 and flag 1. Ordering by the flag and then the client also
    // gives a fixed order, which CheckOutStay needs to compare two readings.
    accounts.SetSQL(QStringLiteral(
        "select k.clientid, c.company, c.fname, c.lname, sum(k.amount) as balance, min(k.guest) as guest "
        "from (select clientid, 0 as guest, cast(0 as decimal(18,4)) as amount from Stay "
        "where stayid = :stayid union all select payerid, 1, 0 from StayRoom where stayid = :stayid1 "
        "union all select clientid, 1, amount from ClientAccount where stayid = :stayid2) k "
        "inner join Client c on c.clientid = k.clientid "
        "group by k.clientid, c.company, c.fname, c.lname order by 6, 1"));
    for (const char *name : {"stayid", "stayid1", "stayid2"})
        accounts.ParamByName(QLatin1String(name)).SetValue(StayId);
    accounts.Open();
    std::vector<TStayAccount> result;
    for (accounts.First(); !accounts.Eof(); accounts.Next())
        result.push_back({accounts.FieldByName(QStringLiteral("clientid")).AsInteger(),
                          GetClientDisplayName(accounts),
                          accounts.FieldByName(QStringLiteral("balance")).AsMoney()});
    return result;
}

namespace {

// A line per account whose balance is not 0, joined by CR LF; empty when every account is settled.
QString OpenStayAccountsText(const std::vector<TStayAccount> &Accounts)
{
    QStringList lines;
    for (const TStayAccount &a : Accounts) {
        if (a.Balance > Money())
            lines << TranslateText(13406, QStringLiteral("%1 owes %2"))
                         .arg(a.Name, FormatMoneyWithSymbol(a.Balance));
        else if (a.Balance < Money())
            lines << TranslateText(13407, QStringLiteral("%1 holds a credit of %2"))
                         .arg(a.Name, FormatMoneyWithSymbol(-a.Balance));
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Whether the desk goes on with the check-out of a stay whose accounts stand at Accounts.
bool CheckOutConfirmed(const std::vector<TStayAccount> &Accounts)
{
    // The net sum picks the branch. Accounts of 200 and -50 leave 150 due, which is refused or
    // asked about depending on the preference. Accounts of 100 and -100 net to 0, yet both have a
    // line in the text, so the second question is put. Only when every account is at 0 does the
    // check-out go on unasked.
    Money due;
    for (const TStayAccount &a : Accounts)
        due += a.Balance;
    const QString open = OpenStayAccountsText(Accounts);
    if (due > Money()) {
        if (!Prefs->AllowCheckoutWithDueBalance) {
            ShowError(AppError(TranslateText(13401, QStringLiteral("Cannot Check Out with due balance.\r\nDo "
                                                                   "Deposit and then press again Check Out "
                                                                   "button.")) +
                                   QStringLiteral("\r\n") + open,
                               13401));
            return false;
        }
        return AskYesNo(
            TranslateText(13403, QStringLiteral("Confirmation")),
            TranslateText(13404, QStringLiteral("There is due balance ")) + FormatMoneyWithSymbol(due) +
                QStringLiteral("\r\n") + open +
                TranslateText(13405, QStringLiteral("\r\nDo you wish to check out with due balance?")));
    }
    if (open.isEmpty()) return true;
    return AskYesNo(TranslateText(13403, QStringLiteral("Confirmation")),
                    open + TranslateText(13408, QStringLiteral("\r\nDo you wish to check out?")));
}

} // namespace

bool CheckOutStay(Connection &Co, int StayId, const std::function<void()> &Charged)
{
    // A stay closed meanwhile is refused before any question.
    RunWork(Co, [&] {
        // These charges are posted in a unit of work of their own, so they stay posted when the
        // user then declines the check-out.
        HoldOpenStay(Co, StayId);
        ChargeStayRooms(Co, StayId);
    });
    if (Charged) Charged();
    std::vector<TStayAccount> tested = StayAccounts(Co, StayId);
    for (;;) {
        if (!CheckOutConfirmed(tested)) return false;
        std::optional<std::vector<TStayAccount>> changed;
        RunWork(Co, [&] {
            // Cleared at the start so that, should RunWork run the lambda more than once, no
            // earlier result survives.
            changed.reset();
            HoldOpenStay(Co, StayId);
            std::vector<TStayAccount> now = StayAccounts(Co, StayId);
            // The comparison goes position by position over client, name and balance. On a
            // difference nothing is written and the new accounts go back to the user, so a stay is
            // closed only on figures that were put to the test. The hold taken above keeps the
            // other writers here off the stay until the status is set.
            if (now != tested) {
                changed = std::move(now);
                return;
            }
            Co.Run(QStringLiteral("update Stay set status = ? where stayid = ?"),
                   {int(TStayStatus::ssCheckedOut), StayId});
            if (Prefs->SetRoomDirtyAfterCheckOut)
                Co.Run(QStringLiteral("update Room set isclean = '0' where roomid in (select roomid from "
                                      "StayRoom where stayid = ?)"),
                       {StayId});
        });
        if (!changed) return true;
        tested = std::move(*changed);
    }
}
