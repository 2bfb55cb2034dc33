/*
 * Carries the copy of an old desktop database forward one version at a time. The SQL script is
 * parsed once into command lines per step, and a step runs its lines in order, each one plain SQL
 * or an @ directive for a type change, a NOT NULL change or a data loop. ErrorText is the shared
 * state: failed statements are appended to it while the step goes on, and the run shows it once at
 * the end. An error that leaves a data loop is not collected and stops the run before that step's
 * version is written.
 */
#include "data/AccessDbUpgrader.h"
#include "data/AccessStaging.h"
#include "data/Connection.h"
#include "data/DbUpgrader.h"
#include "data/SettingsGlobals.h"
#include "data/UpgradeMessage.h"
#include "foundation/text/Money.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>

namespace {
// The script's lines of each step.
const QHash<int, QStringList> &stepLines()
{
    static const QHash<int, QStringList> steps = [] {
        QHash<int, QStringList> out;
        static const QRegularExpression header(QStringLiteral("^-- step (\\d+)$"));
        int step = 0;
        // A header such as "-- step 9" sends the lines after it to step 9. Blank lines, other
        // comments and whatever stands before the first header are dropped. Each line left is one
        // complete command, so a statement in the script cannot span two lines.
        for (const QString &line :
             SchemaScript(QStringLiteral("access-steps.sql")).split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            const QRegularExpressionMatch m = header.match(text);
            if (m.hasMatch())
                step = m.captured(1).toInt();
            else if (step > 0 && !text.isEmpty() && !text.startsWith(QStringLiteral("--")))
                out[step] << text;
        }
        return out;
    }();
    return steps;
}

QVariant moneyOf(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant::fromValue(Money::fromDouble(v.toDouble()));
}

// Reads the whole result into memory before returning, so a data loop can update the table it
// walks through without a query still open on it.
QList<QVariantList> rowsOf(Connection &co, const QString &sql)
{
    QSqlQuery q = co.Run(sql, {});
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}
} // namespace

int TAccessDbUpgrader::ReadAccessDbVersion()
{
    if (m_co.SelectValue(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'DBINFO'"))
            .isNull())
        return 1;
    // Text that is not a number gives 0, which is below the 1 of a copy without the table.
    return m_co.SelectValue(QStringLiteral("SELECT val FROM DbInfo WHERE param = 'version'"))
        .toString()
        .trimmed()
        .toInt();
}

// Only updates, so the 'version' row must exist already. A failure lands in ErrorText like that of
// a script statement.
void TAccessDbUpgrader::WriteAccessDbVersion(int N)
{
    ExecAccessStatement(QStringLiteral("UPDATE DbInfo SET val = '%1' WHERE param = 'version'").arg(N));
}

void TAccessDbUpgrader::ExecAccessStatement(const QString &Text)
{
    try {
        m_co.ExecSQL(Text);
    } catch (const AppError &e) {
        ErrorText += QLatin1Char('\n') + e.message();
    }
}

// Tries the direct change first and drops its error, since a refusal is expected. The fallback
// adds a second column, copies the values into it and gives it the old name: price becomes
// price_NEW, which is renamed to price once the old column is gone. The column then stands last in
// its table, so later code has to address it by name and not by position.
void TAccessDbUpgrader::changeType(const QString &Table, const QString &Column, const QString &Type)
{
    try {
        m_co.ExecSQL(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(Table, Column, Type));
        return;
    } catch (const AppError &) {
        // Firebird refuses a change that may lose data; the old engine converted the values.
    }
    const QString temp = Column + QStringLiteral("_NEW");
    ExecAccessStatement(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(Table, temp, Type));
    ExecAccessStatement(QStringLiteral("UPDATE %1 SET %2 = %3").arg(Table, temp, Column));
    ExecAccessStatement(QStringLiteral("ALTER TABLE %1 DROP %2").arg(Table, Column));
    ExecAccessStatement(QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3").arg(Table, temp, Column));
}

// Runs the lines of step N in script order. A step that the script does not list yields an empty
// list.
void TAccessDbUpgrader::ApplyAccessUpgradeStep(int N)
{
    static const QRegularExpression counter(QStringLiteral("^CREATE TABLE (\\w+) \\((\\w+) COUNTER"));
    for (const QString &line : stepLines().value(N)) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words[0] == QStringLiteral("@loop")) {
            runLoop(N);
        } else if (words[0] == QStringLiteral("@change")) {
            // The type may have several words: "@change Item price DOUBLE PRECISION" passes
            // "DOUBLE PRECISION" as the type.
            changeType(words[1], words[2], words.mid(3).join(QLatin1Char(' ')));
        } else if (words[0] == QStringLiteral("@notnull")) {
            // The optional fourth word is the value for rows that are still NULL. They are filled
            // first, because the column cannot refuse NULL while it holds one. The value is a
            // single word, since the line is split at spaces.
            if (words.size() > 3)
                ExecAccessStatement(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL")
                                        .arg(words[1], words[2], words[3]));
            ExecAccessStatement(
                QStringLiteral("ALTER TABLE %1 ALTER %2 SET NOT NULL").arg(words[1], words[2]));
        } else {
            QString sql = line;
            sql.chop(1); // the ";"
            // Only a COUNTER in the first column is recognized. "CREATE TABLE Foo (id COUNTER,
            // ..." captures Foo and id, and the column becomes an INTEGER primary key with a
            // generator behind it.
            const QRegularExpressionMatch m = counter.match(sql);
            if (!m.hasMatch()) {
                ExecAccessStatement(sql);
                continue;
            }
            // ExecAccessStatement reports a failure only by lengthening ErrorText, so an unchanged
            // length means that the table was created and can take its counter.
            const int before = ErrorText.size();
            ExecAccessStatement(
                sql.replace(QStringLiteral(" COUNTER"), QStringLiteral(" INTEGER NOT NULL PRIMARY KEY")));
            if (ErrorText.size() == before) {
                try {
                    // The table is new and empty, so its counter starts from 0.
                    TAccessStaging::AddCounter(m_co, m.captured(1), m.captured(2), 0);
                } catch (const AppError &e) {
                    ErrorText += QLatin1Char('\n') + e.message();
                }
            }
        }
    }
    // A data loop that raises leaves this method before this line, so the copy keeps the version
    // of the step before.
    if (N > 2) WriteAccessDbVersion(N);
}

// Does the data work of a step that carries values from one query into another. A step number
// without a case does nothing.
void TAccessDbUpgrader::runLoop(int N)
{
    switch (N) {
    case 9:
        // Each order's end date takes the date of its start and keeps its own time of day.
        for (const QVariantList &o :
             rowsOf(m_co, QStringLiteral("SELECT orderid, sdate, edate FROM \"ORDER\" ORDER BY orderid"))) {
            try {
                // An end of 4 May 01:30 on an order begun 3 May 18:00 becomes 3 May 01:30. Orders
                // lacking either date stay as they are.
                if (o[1].isNull() || o[2].isNull()) continue;
                m_co.Run(QStringLiteral("UPDATE \"ORDER\" SET edate = ? WHERE orderid = ?"),
                         {QDateTime(o[1].toDateTime().date(), o[2].toDateTime().time()), o[0]});
            } catch (const AppError &) {
                // the old step went on with the next order
            }
        }
        break;
    case 22:
        // Existing order lines take over the present price of their item, and below the modifiers
        // do the same. All lines of one item are written by one UPDATE.
        for (const QVariantList &i :
             rowsOf(m_co, QStringLiteral("SELECT itemid, price FROM Item ORDER BY itemid")))
            m_co.Run(QStringLiteral("UPDATE MenuItem SET price = ? WHERE itemid = ?"), {moneyOf(i[1]), i[0]});
        for (const QVariantList &m :
             rowsOf(m_co, QStringLiteral("SELECT modifierid, price FROM Modifier ORDER BY modifierid")))
            m_co.Run(QStringLiteral("UPDATE MenuMod SET price = ? WHERE modifierid = ?"),
                     {moneyOf(m[1]), m[0]});
        break;
    case 24:
        // Gives each order of status 1 one payment over its full total: paid and net are the same
        // amount and change is 0.
        for (const QVariantList &o :
             rowsOf(m_co, QStringLiteral("SELECT orderid, payoptionid, workerid, edate, total, "
                                         "workstationid FROM \"ORDER\" WHERE status = 1")))
            // Qt's driver sends a NULL for a parameter the server describes as NOT NULL as 0; the casts keep
            // an order without payment option or worker an error, as it was.
            m_co.Run(QStringLiteral(
                         "INSERT INTO OrderPmnt (orderid, payoptionid, workerid, edate, paid, net, change, "
                         "workstationid) VALUES (CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), "
                         "?, CAST(? AS MONEY), CAST(? AS MONEY), 0, ?)"),
                     {o[0], o[1], o[2], o[3], moneyOf(o[4]), moneyOf(o[4]), o[5]});
        break;
    case 26:
        m_co.Run(QStringLiteral("UPDATE ItemCat SET btcolor = ?"), {12639424});
        break;
    case 27: {
        // The workstation with the most orders takes the orders that name none.
        const QList<QVariantList> counts = rowsOf(
            m_co,
            QStringLiteral("SELECT Count(workstationid), workstationid FROM \"ORDER\" GROUP BY workstationid "
                           "ORDER BY 1 DESC"));
        // Count(workstationid) skips NULL, so the group of unassigned orders counts 0. With 40
        // orders at workstation 2, 25 at workstation 1 and 90 at none, the first row is (40, 2)
        // and the 90 go to 2. Without any assigned order the first count is 0, or there is no row,
        // and workstation 1 is used.
        const int ws = !counts.isEmpty() && counts[0][0].toInt() >= 1 ? counts[0][1].toInt() : 1;
        m_co.Run(QStringLiteral("UPDATE \"ORDER\" SET workstationid = ? WHERE workstationid IS NULL"), {ws});
        break;
    }
    case 45:
    case 48: {
        // Both steps copy drawer, site and status from an order to its payments. Step 45 does so
        // for all orders, step 48 only from orders of status 2 to payments still below 2.
        const bool reconciled = N == 48;
        for (const QVariantList &o :
             rowsOf(m_co, QStringLiteral("SELECT orderid, zdrawerid, zsiteid, status FROM \"ORDER\"") +
                              (reconciled ? QStringLiteral(" WHERE status = 2") : QString())))
            m_co.Run(QStringLiteral(
                         "UPDATE OrderPmnt SET zdrawerid = ?, zsiteid = ?, status = ? WHERE orderid = ?") +
                         (reconciled ? QStringLiteral(" AND status < 2") : QString()),
                     {o[1], o[2], o[3], o[0]});
        break;
    }
    case 51: {
        // Predefined discounts come first: 10 percent of a subtotal of 50 gives 5. The condition
        // discount = 0 leaves amounts already stored alone, and it keeps the statement after this
        // loop away from orders that got their amount here.
        for (const QVariantList &d : rowsOf(
                 m_co, QStringLiteral("SELECT orderdiscid, disc_perc FROM OrderDisc ORDER BY orderdiscid")))
            m_co.Run(QStringLiteral("UPDATE \"ORDER\" SET discount = ? * subtotal / 100, disc_perc = ? "
                                    "WHERE discount = 0 AND orderdiscid = ?"),
                     {d[1], d[1], d[0]});
        // An order without a predefined discount whose total lies below its subtotal was discounted by hand.
        // Tips and taxes that an older step added without a value count as 0, not as an unknown discount.
        QString sql = QStringLiteral("UPDATE \"ORDER\" SET discount = subtotal - total");
        if (CalcTips && TipsCalcMethod == 0) sql += QStringLiteral(" - COALESCE(tips, 0)");
        // Taxes added on top hide part of the discount: subtotal 100, tax 5 and total 95 mean a
        // discount of 10, not 5.
        if (!TaxesAreIncluded)
            sql += QStringLiteral(
                " + COALESCE(tax, 0) + COALESCE(tax2, 0) + COALESCE(tax3, 0) + COALESCE(tax4, 0)");
        // The second half covers refunds, whose amounts are negative: subtotal -50 and total -45
        // give a discount of -5.
        sql += QStringLiteral(" WHERE discount = 0 AND (((total > 0) AND (total < subtotal)) OR "
                              "((total < 0) AND (total > subtotal)))");
        m_co.Run(sql, {});
        // Must run after the amounts are set, as it derives the percentage from them: 100 * -5 /
        // -50 gives 10. The test on subtotal prevents a division by zero.
        m_co.Run(QStringLiteral("UPDATE \"ORDER\" SET disc_perc = 100 * discount / subtotal "
                                "WHERE disc_perc = 0 AND discount <> 0 AND subtotal <> 0"),
                 {});
        break;
    }
    default:
        break;
    }
}

void TAccessDbUpgrader::RunAccessUpgrade(int From, int To)
{
    ErrorText.clear();
    // From is the version already reached, so From 6 and To 8 run steps 7 and 8. Nothing runs when
    // From is not below To.
    for (int N = From + 1; N <= To; ++N) {
        ApplyAccessUpgradeStep(N);
        // Lets the window repaint and react between two steps.
        QCoreApplication::processEvents();
    }
    if (!ErrorText.isEmpty()) ShowUpgradeErrors(ErrorText);
}
