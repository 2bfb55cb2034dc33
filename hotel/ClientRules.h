#pragma once
#include "foundation/text/Money.h"
#include <QString>

class Connection;
class Dataset;

// The rules of the client register that the clients page and its choosers follow, without any window.
// Database errors reach the caller.

// The text for LIKE ... escape '\' that finds Text anywhere: its own wildcards and the escape character are
// searched for as they are.
QString LikePattern(const QString &Text);

// The statement of the client list: every client, or with HasFindText those that match the search (the
// lower-cased text contained in any of the twelve name, address and contact columns, or equal to the code or
// bar code), sorted by SortField (by last name when empty), then by last name, first name and key. The text is bound by
// SetClientsSearch, never pasted.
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

// Links an account movement of the client page to the stay StayId, or a deposit (move type 1, amount below 0)
// to the account order OrderId that it pays: only a movement still linked to neither is changed, by one
// guarded statement. False (nothing written) for an id of 0, and for a movement linked meanwhile or of
// another kind.
bool LinkAccountMoveToStay(int ClientAccountId, int StayId);
bool LinkDepositToOrder(int ClientAccountId, int OrderId);

// Every client as a tab-delimited UTF-8 text with LF line ends: a heading line, then per client its names,
// company, job, contacts, address, state and country names and notes. Inside a field a CR is dropped and a
// LF or tab becomes a blank, so each client stays one line. Raises EFileError naming the file and the
// system's message when it cannot be written; the file is replaced only once complete.
void ExportClients(Connection &Co, const QString &FileName);
