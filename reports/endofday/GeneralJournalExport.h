#pragma once
#include "reports/endofday/XZOutData.h"
#include <QStringList>

class Connection;
class QDateTime;

// The general-journal transaction of one end of day in the accounting package's tab-separated import format:
// collected while the end-of-day Z-out is built (net sales, taxes, service charge, deposits into accounts,
// each payment option), completed with the cost of goods sold when it is written. Credits are negative. The
// file is written whole or not at all; nothing is stored in the database.
class TGeneralJournalExport
{
public:
    // Whether the end of day makes the export: the Preferences' "QuickBooks" entry is chosen.
    static bool IsChosen();

    TGeneralJournalExport();
    // The end of day's date, written "mm/dd/yyyy" in every locale.
    void SetDate(const QDateTime &SDate);
    // The transaction line from the NET sums, then a split per enabled tax and for the tips with CalcTips.
    void AddSales(const TXZOutSums &Net);
    // A split for the deposits into client accounts when they are above 0.
    void AddDeposits(Money Deposits);
    // A split for the option's money into its deposit account.
    void AddPayment(const TXZOutPayment &Payment);

    // Asks whether to export and where to; on both agreed writes the file and says so. No, or a cancelled
    // dialog, writes nothing. A failed write raises with the file's name.
    void Offer(Connection &co, int ZSiteId);
    // The cost splits of ZSiteId (with the inventory accounts set), the end line, and the whole file written.
    void WriteFile(Connection &co, int ZSiteId, const QString &FileName) const;

    const QStringList &Lines() const { return m_lines; }

private:
    static void AddSplit(QStringList &Lines, int &Split, const QString &Date, const QString &Account,
                         const QString &Name, Money Amount);

    QStringList m_lines;
    int m_split = 100;
    QString m_date;
};
