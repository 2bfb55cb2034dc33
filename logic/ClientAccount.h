#pragma once
#include "data/CodedColumns.h"
#include "foundation/text/Money.h"

class Connection;

// The client account: the ledger of moves in ClientAccount with the running balance in Client.accountbalance
// (what the client owes: charges add, deposits subtract), the deposit documents (CADeposit with their
// payments), the loyalty-points ledger and the client discount that follows the turnover. This is the only
// writer of the balance: a move and its balance are one unit of work (a part of the caller's when it runs
// inside one). Database errors reach the caller.

// Set whenever a client row is changed here, so the clients page reloads its list when next shown.
extern bool ClientsChanged;

// Writes the move (dated now) and adds Amount to the client's balance; on the main connection, or on Co for
// work that runs on a connection of its own.
void AddClientAccountMove(int ClientId, TAccountMoveType MoveType, int MoveOrderId, int StayId, Money Amount);
void AddClientAccountMove(Connection &Co, int ClientId, TAccountMoveType MoveType, int MoveOrderId,
                          int StayId, Money Amount);
// Adds Amount to the client's balance in one statement (a balance never set counts as 0).
void AddToClientBalance(int ClientId, Money Amount);
void AddToClientBalance(Connection &Co, int ClientId, Money Amount);
// Undoes one move of exactly that client, document and amount (the newest): the move goes and its amount
// comes off the balance, in one unit of work.
void RemoveClientAccountMove(int ClientId, TAccountMoveType MoveType, int MoveOrderId, Money Amount);
// The client's balance and account limit; 0 for what is not set.
void GetClientBalanceAndLimit(int ClientId, Money &Balance, Money &Limit);
// Takes the moves of that document (order, deposit or room charge by move type) off each client's balance
// and deletes them.
void DeleteClientAccountMoves(int MoveOrderId, TAccountMoveType MoveType);
// The statements of a block that take the account moves of document :v_doc and move type :v_type off their
// clients' balances and delete them, counting them in moves; the block declares v_doc and v_type, v_client
// integer, v_amount decimal(18,4) and moves integer.
QString ClientAccountMovesDeletion();

// Takes a deposit from the client through the payment window: the CADeposit row exists while the window is
// open and goes again, with its payments and moves, when the window is not closed with OK (or fails). On OK
// the deposit takes the net total paid and its payments are closed; then the deposit document is offered.
// A StayId other than 0 is the stay whose balance the deposit lowers (the payment window then asks none).
void MakeDeposit(int ClientId, int StayId = 0);
// Deletes the deposit with its payments and moves, the balance corrected, in one unit of work. A deposit
// whose payment was reconciled or closed by an end of day is refused with AppError 12204 and stays whole.
void DeleteDeposit(int DepositId);
// Raises the AppError 12204 of DeleteDeposit when the deposit's payment was reconciled or closed by an end of
// day: a window refuses before it asks whether to delete.
void CheckDepositDeletable(int DepositId);

// The client's points: the sum of its LoyaltyPoint rows, 0 without any.
int GetClientLoyaltyPoints(int ClientId);
// One points move of the order (negative: points spent), dated now.
void AddLoyaltyPoints(int ClientId, int OrderId, int Points);
// Takes back one move of exactly that client, order and points value (the newest), so that a second payment
// of the same size on the order keeps its points.
void RemoveLoyaltyPoints(int ClientId, int OrderId, int Points);

// Sets the client's discount to the settings' turnover discount for the sum of its orders' totals (order
// kind only, any status); a turnover that gives no discount leaves the client's discount as it is.
void UpdateTurnoverDiscount(int ClientId);
