/*
 * Holds the SQL that writes the accounting journal and the checks that protect accounts and
 * currencies, as free functions over a Connection. Changes to stored splits are optimistic: the
 * page hands back the rows it read, checkSplitsAsRead locks the stored ones and compares, and only
 * equal sets let the update or delete go on. New and copied transactions both go through
 * insertTransaction, which draws the number from nextTransNumber in the same unit of work, because
 * the lock that keeps numbers apart lasts only until that work ends. Refusals leave as AppError
 * with a translated text and its number.
 */
#include "reports/accounting/Journal.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/SqlValues.h"
#include <QDateTime>
#include <QSet>
#include <algorithm>

namespace {

int journalCount(Connection &co, const QString &Sql, int Id)
{
    return co.SelectValue(Sql, {Id}).toInt();
}

QString journalName(Connection &co, const QString &Sql, int Id)
{
    return co.SelectValue(Sql, {Id}).toString().trimmed();
}

// Inside the unit of work that writes the transaction: the newest transaction stays locked until it ends,
// so a second workstation waits and then, after the update conflict, reads the number just written.
QString nextTransNumber(Connection &co)
{
    // Newest means the highest transid, not the highest number: after transactions numbered 90 and
    // then 12, the next number is 13.
    QSqlQuery newest =
        co.Run(QStringLiteral("select first 1 num from trans order by transid desc with lock"), {});
    // The number is handled as text on both sides, so "41" passes through StrToInt to come back as
    // "42".
    if (co.FetchLocked(newest)) return QString::number(StrToInt(newest.value(0).toString()) + 1);
    // Nothing to lock yet: the version row, which every database holds, keeps the first number single.
    co.LockRow(QStringLiteral("select val from DbInfo where param = 'version' with lock"), {});
    return QStringLiteral("1");
}

// Must be called inside RunWork, as NewTransaction and CopyTransaction do; otherwise the lock
// taken for the number could end before the row that holds it is written.
int insertTransaction(Connection &co, int CurrencyId, bool AutoNumber, const QVariant &Note)
{
    const QVariant number =
        AutoNumber ? QVariant(nextTransNumber(co)) : QVariant(QMetaType::fromType<QString>());
    // Unset values go in as typed nulls: no currency for CurrencyId 0, no number without
    // AutoNumber. edate takes the moment of entry and tdate the start of today, and returning
    // hands back the new id without a second query.
    QSqlQuery q = co.Run(QStringLiteral("insert into trans (currencyid, note, num, edate, tdate, status) "
                                        "values (?, ?, ?, ?, ?, 0) returning transid"),
                         {CurrencyId == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(CurrencyId), Note,
                          number, QDateTime::currentDateTime(), QDate::currentDate().startOfDay()});
    // The row from returning can be read only after next() has moved onto it.
    q.next();
    return q.value(0).toInt();
}

// The transaction's splits as they stand, each locked until the unit of work ends; empty values read as
// the page shows them.
QList<TSplitValues> lockedSplits(Connection &co, int TransId)
{
    QSqlQuery q = co.Run(QStringLiteral("select splitid, accountid, note, tramount, accamount from split "
                                        "where transid = ? order by splitid with lock"),
                         {TransId});
    QList<TSplitValues> splits;
    while (co.FetchLocked(q))
        splits.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), MoneyValue(q.value(3)),
                       MoneyValue(q.value(4))});
    return splits;
}

// Locks the transaction's splits; refuses when they are no longer those the page read (Read, in any order):
// another workstation changed, deleted or added one, or deleted the transaction.
void checkSplitsAsRead(Connection &co, int TransId, QList<TSplitValues> Read)
{
    // Both lists must be in splitid order because == on QList compares position by position: a
    // page holding splits 12 and 10 still matches the stored 10 and 12.
    std::sort(Read.begin(), Read.end(),
              [](const TSplitValues &a, const TSplitValues &b) { return a.SplitId < b.SplitId; });
    // TSplitValues compares id, account, note and both amounts, so a difference in any of them
    // counts as a change. The locks taken here stay for the caller's write.
    if (lockedSplits(co, TransId) == Read) return;
    // Tells the two refusals apart: without the trans row the whole transaction is gone, otherwise
    // only its splits differ.
    if (co.SelectValue(QStringLiteral("select 1 from trans where transid = ?"), {TransId}).isNull())
        throw AppError(TranslateText(8302, QStringLiteral("The transaction was deleted on another "
                                                          "workstation; nothing was saved.")),
                       8302);
    throw AppError(TranslateText(8313, QStringLiteral("The transaction was changed on another "
                                                      "workstation; nothing was saved.")),
                   8313);
}

} // namespace

int NewTransaction(Connection &co, int CurrencyId, bool AutoNumber)
{
    return RunWork(co, [&] {
        return insertTransaction(co, CurrencyId, AutoNumber, QVariant(QMetaType::fromType<QString>()));
    });
}

int AddSplit(Connection &co, int TransId)
{
    // Only transid is filled in; account, note and amounts wait for SaveSplits.
    QSqlQuery q =
        co.Run(QStringLiteral("insert into split (transid) values (?) returning splitid"), {TransId});
    q.next();
    return q.value(0).toInt();
}

void DeleteSplit(Connection &co, int TransId, const QList<TSplitValues> &Read, int SplitId)
{
    RunWork(co, [&] {
        checkSplitsAsRead(co, TransId, Read);
        // The splits are still locked from the check, so another workstation cannot change the row
        // between the comparison and this delete.
        co.Run(QStringLiteral("delete from split where splitid = ?"), {SplitId});
    });
}

void SaveSplits(Connection &co, int TransId, const QList<TSplitValues> &Read,
                const QList<TSplitValues> &Splits)
{
    // Checked ahead of RunWork, so an incomplete page is turned down before any row is locked.
    for (const TSplitValues &split : Splits)
        if (split.AccountId == 0)
            throw AppError(TranslateText(8301, QStringLiteral("Please select an account")), 8301);
    RunWork(co, [&] {
        checkSplitsAsRead(co, TransId, Read);
        for (const TSplitValues &split : Splits)
            co.Run(QStringLiteral("update split set tramount = ?, accamount = ?, accountid = ?, note = ? "
                                  "where splitid = ?"),
                   {QVariant::fromValue(split.TrAmount), QVariant::fromValue(split.AccAmount),
                    split.AccountId, split.Note, split.SplitId});
    });
}

int CopyTransaction(Connection &co, int TransId, bool Reverse, int CurrencyId, bool AutoNumber)
{
    return RunWork(co, [&] {
        const QVariant note =
            co.SelectValue(QStringLiteral("select note from trans where transid = ?"), {TransId});
        const int copy = insertTransaction(co, CurrencyId, AutoNumber, note);
        // %1 stands twice and arg() fills both with the sign, so a reversal copies 100 and -100 as
        // -100 and 100, while a plain copy puts nothing there. Inserting in splitid order keeps
        // the copied rows in the order of the source.
        co.Run(QStringLiteral("insert into split (transid, accountid, note, tramount, accamount) "
                              "select ?, accountid, note, %1tramount, %1accamount from split "
                              "where transid = ? order by splitid")
                   .arg(Reverse ? QStringLiteral("-") : QString()),
               {copy, TransId});
        return copy;
    });
}

void CheckAccountUnused(Connection &co, int AccountId)
{
    const int splits =
        journalCount(co, QStringLiteral("select count(*) from split where accountid = ?"), AccountId);
    const int accounts =
        journalCount(co, QStringLiteral("select count(*) from account where parentaccountid = ?"), AccountId);
    if (splits == 0 && accounts == 0) return;
    // Each count with its noun, singular for one.
    const QString splitsText = splits == 1 ? TranslateText(8315, QStringLiteral("1 split"))
                                           : TranslateText(8316, QStringLiteral("%1 splits")).arg(splits);
    // Both counts are worded even when one is zero, as in "1 split and 0 sub-accounts".
    const QString accountsText = accounts == 1
                                     ? TranslateText(8317, QStringLiteral("1 sub-account"))
                                     : TranslateText(8318, QStringLiteral("%1 sub-accounts")).arg(accounts);
    // The arg() with three texts replaces the markers in one pass, so an account name that
    // contains "%2" is shown as it stands.
    throw AppError(
        TranslateText(8314, QStringLiteral("The account \"%1\" cannot be deleted: %2 and %3 use it."))
            .arg(journalName(co, QStringLiteral("select name from account where accountid = ?"), AccountId),
                 splitsText, accountsText),
        8314);
}

void CheckCurrencyUnused(Connection &co, int CurrencyId)
{
    const int accounts =
        journalCount(co, QStringLiteral("select count(*) from account where currencyid = ?"), CurrencyId);
    const int transactions =
        journalCount(co, QStringLiteral("select count(*) from trans where currencyid = ?"), CurrencyId);
    // One count covers rates in either direction, hence the id twice among the parameters.
    const int rates = co.SelectValue(QStringLiteral("select count(*) from exrate where fromcurrencyid = ? or "
                                                    "tocurrencyid = ?"),
                                     {CurrencyId, CurrencyId})
                          .toInt();
    if (accounts == 0 && transactions == 0 && rates == 0) return;
    throw AppError(
        TranslateText(8304, QStringLiteral("The currency \"%1\" cannot be deleted: %2 accounts, %3 "
                                           "transactions and %4 exchange rates use it."))
            .arg(
                journalName(co, QStringLiteral("select code from currency where currencyid = ?"), CurrencyId))
            .arg(accounts)
            .arg(transactions)
            .arg(rates),
        8304);
}

void CheckAccountParent(Connection &co, int AccountId, int ParentId, int AccType)
{
    // Runs even without a parent, because a change of type also concerns the accounts below this
    // one. A new account, 0, has none yet.
    if (AccountId != 0 &&
        co.SelectValue(
              QStringLiteral("select count(*) from account where parentaccountid = ? and acctype <> ?"),
              {AccountId, AccType})
                .toInt() > 0)
        throw AppError(TranslateText(8305, QStringLiteral("The account's type must stay that of its "
                                                          "sub-accounts.")),
                       8305);
    if (ParentId == 0) return;
    const QVariant parentType =
        co.SelectValue(QStringLiteral("select acctype from account where accountid = ?"), {ParentId});
    if (!parentType.isNull() && parentType.toInt() != AccType)
        throw AppError(TranslateText(8306, QStringLiteral("The parent account must be of the same type.")),
                       8306);
    // Up from the parent: meeting the account itself means the parent is the account or below it.
    QSet<int> seen;
    // Follows the parents until the top (0) or an id met before. With 3 under 2 and 2 under 1,
    // giving account 1 the parent 3 walks 3, 2, 1 and is refused. seen ends the walk when the
    // stored accounts already form a ring.
    for (int up = ParentId; up != 0 && !seen.contains(up);) {
        if (up == AccountId)
            throw AppError(
                TranslateText(8307, QStringLiteral("An account cannot be its own parent or that of "
                                                   "an account above it.")),
                8307);
        seen.insert(up);
        up = co.SelectValue(
                   QStringLiteral("select coalesce(parentaccountid, 0) from account where accountid = ?"),
                   {up})
                 .toInt();
    }
}
