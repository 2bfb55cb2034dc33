#pragma once
#include "foundation/text/Money.h"
#include <QString>

class Dataset;

// The rules of the client register that the clients page and its choosers follow, without any window.
// Database errors reach the caller.

// The text for LIKE ... escape '\' that finds Text anywhere: its own wildcards and the escape character are
// searched for as they are.
QString LikePattern(const QString &Text);

// The statement of the client list: every client, or with HasFindText those that match the search (the
// lower-cased text contained in any of the twelve name, address and contact columns, or equal to the code or
// bar code), sorted by SortField ("lname" when empty). The text is bound by SetClientsSearch, never pasted.
QString ClientsSearchSQL(bool HasFindText, const QString &SortField, bool Descending);
// Sets the statement and binds FindText (trimmed already) into it; the dataset is left closed.
void SetClientsSearch(Dataset &Clients, const QString &FindText, const QString &SortField, bool Descending);

// A swipe typed by a keyboard-wedge card reader ("%" track 1 "?" ";" track 2 "?"): true for a text holding
// "%" and ";" and more than one "?", with Track2 the trimmed text between the ";" after track 1 and the next
// "?".
bool TypedSwipeTrack2(const QString &Text, QString &Track2);

// Gives the order to the client in one unit of work: its client, the client's discount when it has one, and
// with UseDueDates and a payment term the due date today + term days.
void SetOrderClient(int OrderId, int ClientId);

// Deletes the client with its files and loyalty points in one unit of work, the row through Clients (its
// current row). A client with account movements stays: deleting them would lose charges that are never
// posted again; the refusal names the balance.
void DeleteClient(Dataset &Clients);

// The client's orders charged to the account whose remaining due (charges plus payments against the order)
// is at least DepositAmount, ordered by order; columns orderid, orderno, sdate, total, duedate, remdue.
QString AccountOrdersSQL();
void SetAccountOrders(Dataset &Orders, int ClientId, Money DepositAmount);
