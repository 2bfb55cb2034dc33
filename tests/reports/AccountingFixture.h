/*
 * Gives the accounting tests a ledger they can fill with direct SQL inserts. The helpers that
 * insert currencies, accounts, transactions and splits share one path: the statement ends in
 * "returning", and the id read back is what later calls take. So a currency comes before its
 * accounts, a parent before its children, and a transaction before its splits. The decimal
 * separator is set outside the fixture object, so it is put back at the end of each test.
 */
#pragma once
#include "data/CodedColumns.h"
#include "foundation/text/Money.h"
#include "foundation/text/TextHelpers.h"
#include "tests/dbsupport/DMTestBase.h"
#include <QDateTime>
#include <QSqlQuery>

using enum TAccountType;

// A ledger on a fresh database: currencies, rates, accounts and transactions written as rows, amounts read
// back exactly. Typed numbers use ".".
class AccountingFixture : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        SetDecimalSeparator(QLatin1Char('.'));
    }
    void TearDown() override
    {
        SetDecimalSeparator(QChar());
        DMTestBase::TearDown();
    }
    // Sql must return the new id as its first column. Without a row the result is 0, which
    // Account() would take as no currency.
    int Insert(const QString &Sql, const QVariantList &Values)
    {
        QSqlQuery q = dm->co.Run(Sql, Values);
        q.next();
        return q.value(0).toInt();
    }
    int Currency(const QString &Code, const QString &Symbol = QString())
    {
        return Insert(
            QStringLiteral("insert into currency (code, currsymbol) values (?, ?) returning currencyid"),
            {Code, Symbol});
    }
    void Rate(int From, int To, const QDateTime &Date, const char *Rate)
    {
        Exec(QStringLiteral(
                 "insert into exrate (fromcurrencyid, tocurrencyid, edate, rate) values (?, ?, ?, ?)"),
             {From, To, Date, QString::fromLatin1(Rate).toDouble()});
    }
    // A CurrencyId of 0 is stored as null, but a ParentId of 0 is stored as the number 0, the mark
    // of a top-level account.
    int Account(const QString &Name, TAccountType Type, int CurrencyId, int ParentId = 0)
    {
        return Insert(QStringLiteral("insert into account (name, acctype, currencyid, parentaccountid) "
                                     "values (?, ?, ?, ?) returning accountid"),
                      {Name, int(Type),
                       CurrencyId == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(CurrencyId),
                       ParentId});
    }
    int Transaction(const QString &Number, const QString &Note, const QDate &Date)
    {
        return Insert(QStringLiteral("insert into trans (num, note, tdate, edate) values (?, ?, ?, ?) "
                                     "returning transid"),
                      {Number, Note, Date.startOfDay(), QDateTime::currentDateTime()});
    }
    // Amounts as texts: "100" a debit, "-100" a credit.
    int Split(int TransId, int AccountId, const char *TrAmount, const char *AccAmount = nullptr)
    {
        // Without AccAmount both columns get the same amount. Split(t, box, "110", "100") stores
        // 110 for the transaction and 100 in the account's own currency.
        return Insert(
            QStringLiteral("insert into split (transid, accountid, tramount, accamount) "
                           "values (?, ?, ?, ?) returning splitid"),
            {TransId, AccountId, QVariant::fromValue(Money::fromText(QString::fromLatin1(TrAmount))),
             QVariant::fromValue(Money::fromText(QString::fromLatin1(AccAmount ? AccAmount : TrAmount)))});
    }
    Money Amount(const QString &Sql, const QVariantList &Values = {})
    {
        return Money::fromDouble(Value(Sql, Values).toDouble());
    }
};
