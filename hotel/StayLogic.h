#pragma once
#include "foundation/text/Money.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class Connection;

// What the stay window does to a stay's rooms, charges and status. Every operation is one unit of work: on a
// failure nothing of it is written. Rooms are given to a stay only inside a unit of work that holds the room's
// row, so two workstations never put two stays in one room for overlapping nights. Removed room charges take
// their client-account moves with them and come off the payers' balances, so a balance stays the sum of its
// moves. A stay no longer checked in is read only: every operation but NewStay and DeleteStay re-reads its
// status in its unit of work and refuses such a stay (HoldOpenStay). Database errors and AppError reach the
// caller.

// A new checked-in stay without a guest, from today to tomorrow; its key.
int NewStay(Connection &Co);

// A new StayRoom of the stay for the room and the two dates (one adult, no children); the room's row is held
// and the room checked free first (raises AppError 13400 naming the room when it is taken). The new key.
int AddStayRoom(Connection &Co, int StayId, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate);
// Removes every room charge of the stay (all its rooms) with its moves, then the stay room.
void DeleteStayRoom(Connection &Co, int StayId, int StayRoomId);
// Removes the stay room as DeleteStayRoom does and gives the stay the new room for the old one's dates; payer,
// discount, price type and persons are not carried over. The new stay room's key.
int ChangeStayRoom(Connection &Co, int StayId, int StayRoomId, int NewRoomId);
// Removes every room charge of the stay with its moves and posts the charges again.
void RecalcStayCharges(Connection &Co, int StayId);
// Deletes the stay: its room charges with their moves (off the payers' balances), its rooms and the stay row.
// Deposits and sales-order moves of the stay stay in the ledger.
void DeleteStay(Connection &Co, int StayId);
// Removes one room charge with its move.
void DeleteRoomCharge(Connection &Co, int RoomChargeId);

// The sum of the stay's account moves; 0 without any.
Money StayBalance(Connection &Co, int StayId);

// An account that pays for a stay, with the sum of its moves on the stay.
struct TStayAccount
{
    int ClientId = 0;
    QString Name; // the company, else the first and last name
    Money Balance;
    bool operator==(const TStayAccount &) const = default;
};
// Each account that pays for the stay: the guest first, then every room's payer and any other client with
// moves on the stay, by client. A room paid by a company puts its charges on the company's account while the
// guest's deposits go to the guest's: each balance is the account's own, never the two added up.
std::vector<TStayAccount> StayAccounts(Connection &Co, int StayId);

// Check-out of a checked-in stay: posts its charges, then tests the balances of the accounts that pay for it.
// A balance above 0 in all is refused (error 13401, naming the accounts that owe) unless
// AllowCheckoutWithDueBalance, when the user is asked (caption "Confirmation") and may decline; with nothing
// due in all, an account that still owes or holds a credit (a company that pays the room while the guest paid
// a deposit, say) is named in a question as well. The stay is then closed in a unit of work that holds the
// stay's row and reads the balances again; when they changed since the test (a charge or deposit posted
// elsewhere) the test runs again with the new ones. Closing sets status 1 (codate as it is) and, with
// SetRoomDirtyAfterCheckOut, makes the stay's rooms dirty. No unit of work is open while a question is shown.
// Charged runs once the charges are posted, before any message or question: the caller's screen shows the
// balances the message speaks of. True when the stay was checked out.
bool CheckOutStay(Connection &Co, int StayId, const std::function<void()> &Charged = {});
