/*
 * Builds the rows that X/Z-out report tests read, one insert per helper. Most helpers return the
 * new row's id, which the test passes to the next one: an end of day into orders and payments, a
 * category into an item, an order and an item into a line. Amounts are stored as given and nothing
 * is totalled across rows, so a test must keep order, lines and payments consistent itself.
 */
#pragma once
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/text/Money.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include <QDateTime>
#include <QLocale>

// A point-of-sale database for the X/Z-out reports: no orders, payments, stock moves, periods or order types
// but the ones a test writes, the options Cash (1), Card (2) and Client's Account (3) of the template, and
// the locale pinned.
class XZOutTestBase : public DocumentTestBase
{
protected:
    static constexpr int Cash = 1, Card = 2;

    void SetUp() override
    {
        DocumentTestBase::SetUp();
        if (HasFatalFailure()) return;
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Rows that point to others go first: payments and lines carry an orderid, and orders a
        // zsiteid, so SOrder follows the former and precedes ZSite. Item and ItemCat are not
        // cleared here.
        for (const char *table : {"InvChange", "OrderPmnt", "MenuMod", "MenuItem", "SOrder", "OrderTypeSeq",
                                  "OrderType", "ZSite", "ZDrawer", "Template"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        m_worker = Value(QStringLiteral("select min(workerid) from Worker")).toInt();
    }
    void TearDown() override
    {
        // Runs even when SetUp stopped early; m_locale then still holds the default locale it was
        // constructed with.
        QLocale::setDefault(m_locale);
        DocumentTestBase::TearDown();
    }

    static Money M(const char *Text) { return Money::fromText(QString::fromLatin1(Text)); }
    static QVariant V(const char *Text) { return QVariant::fromValue(M(Text)); }

    int ZSite(const QDateTime &SDate)
    {
        return Value(QStringLiteral("insert into ZSite (workerid, sdate) values (?, ?) returning zsiteid"),
                     {m_worker, SDate})
            .toInt();
    }
    // An order of the end of day ZSiteId (0: not closed by one yet).
    int Order(int OrderNo, const char *Subtotal, const char *Total, int ZSiteId = 0, int Parts = 1,
              const char *Tax = "0", const char *Tips = "0")
    {
        // The values are bound in column order, not parameter order: tax and tips come before
        // total. Order(7, "10", "12", 0, 1, "2") stores subtotal 10, tax 2, total 12 and a null
        // zsiteid.
        return Value(QStringLiteral(
                         "insert into SOrder (orderno, status, subtotal, discount, tax, tax2, tax3, tax4, "
                         "tax5, tax6, tips, total, partscount, zsiteid) values (?, 1, ?, 0, ?, 0, 0, 0, "
                         "0, 0, ?, ?, ?, ?) returning orderid"),
                     {OrderNo, V(Subtotal), V(Tax), V(Tips), V(Total), Parts,
                      ZSiteId == 0 ? QVariant() : ZSiteId})
            .toInt();
    }
    int Category(const QString &Name, const QString &Code)
    {
        return Value(QStringLiteral("insert into ItemCat (name, code) values (?, ?) returning itemcatid"),
                     {Name, Code})
            .toInt();
    }
    int Item(const QString &Name, const QString &Code, int CategoryId = 0)
    {
        // An id of 0 becomes null, meaning no category. The item's own price stays 0; amounts come
        // from Line.
        return Value(QStringLiteral(
                         "insert into Item (code, name, price, itemcatid) values (?, ?, 0, ?) returning "
                         "itemid"),
                     {Code, Name, CategoryId == 0 ? QVariant() : CategoryId})
            .toInt();
    }
    int Line(int OrderId, int ItemId, int Qty, const char *Price)
    {
        return Value(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price) values (?, ?, ?, ?) "
                                    "returning menuitemid"),
                     {OrderId, ItemId, Qty, V(Price)})
            .toInt();
    }
    // PaidFor: 0 the order, 1 tips, 2 a deposit into the client's account.
    void Payment(int OrderId, int PayOptionId, const char *Net, int ZSiteId = 0, int PaidFor = 0)
    {
        // Paid and net get the same amount and change is 0, as if paid exactly. The payment's
        // zsiteid is independent of its order's.
        Exec(QStringLiteral(
                 "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, "
                 "zsiteid) values (?, ?, ?, ?, ?, 0, ?, ?)"),
             {OrderId, PaidFor, PayOptionId, V(Net), V(Net), m_worker, ZSiteId == 0 ? QVariant() : ZSiteId});
    }

    int m_worker = 0;

private:
    QLocale m_locale;
};
