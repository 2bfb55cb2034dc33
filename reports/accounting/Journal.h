#pragma once
#include "foundation/text/Money.h"
#include <QList>
#include <QString>

class Connection;

// The writes of the accounting journal: transactions with their numbers, splits, copies and reversals, and
// the checks that keep accounts and currencies in place while something refers to them. Each runs as one
// unit of work (a savepoint inside the caller's); database and conversion errors reach the caller.

// What one split row holds: a debit positive, a credit negative, in both amounts.
struct TSplitValues
{
    int SplitId = 0;
    int AccountId = 0; // 0: no account chosen
    QString Note;
    Money TrAmount;  // in the home currency
    Money AccAmount; // in the account's currency

    bool operator==(const TSplitValues &) const = default;
};

// A transaction dated today in CurrencyId, with the number after the newest transaction's (1 without one)
// when AutoNumber, else none; gives its id. The number is taken and written in one unit of work, so two
// workstations never take the same one. A newest number that is not a whole number raises EConvertError
// and nothing is written.
int NewTransaction(Connection &co, int CurrencyId, bool AutoNumber);
// An empty split of the transaction; gives its id.
int AddSplit(Connection &co, int TransId);
// Deletes the split SplitId of TransId when the transaction's splits are still Read, as SaveSplits checks
// them.
void DeleteSplit(Connection &co, int TransId, const QList<TSplitValues> &Read, int SplitId);
// Writes every split's account, note and amounts in one unit of work. A split without an account stops it
// before anything is written, with "Please select an account". Read holds the splits of TransId as the page
// read (or added) them; the save locks the transaction's splits and refuses, writing nothing, when they are
// no longer those: 8302 when the transaction was deleted, 8313 when a split was changed, deleted or added.
void SaveSplits(Connection &co, int TransId, const QList<TSplitValues> &Read,
                const QList<TSplitValues> &Splits);
// A new transaction (as NewTransaction makes it) with the description of TransId and a copy of each of its
// splits, the amounts turned around when Reverse; gives its id.
int CopyTransaction(Connection &co, int TransId, bool Reverse, int CurrencyId, bool AutoNumber);

// Raise AppError with what still uses the row, so that it is not deleted: an account used by splits or by
// other accounts as their parent, a currency used by accounts, transactions or exchange rates.
void CheckAccountUnused(Connection &co, int AccountId);
void CheckCurrencyUnused(Connection &co, int CurrencyId);
// Raises AppError when ParentId (0: none) cannot be the parent of the account AccountId (0: a new one) of
// type AccType: the account itself, one of its descendants or an account of another type; nor may an account
// change to another type than that of its sub-accounts.
void CheckAccountParent(Connection &co, int AccountId, int ParentId, int AccType);
