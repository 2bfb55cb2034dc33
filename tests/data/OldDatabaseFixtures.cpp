/*
 * Makes Jet database files as old installations left them: a hand-written set of version 1 tables,
 * and files of later versions gained by running the converter's own upgrade steps on that set.
 * WriteUpgradedJetFile joins the parts: it writes the version 1 tables to a side file, stages and
 * upgrades them in a database, and has WriteJetFileFromDatabase turn the result back into a Jet
 * file. Tables travel as a list of TJetTable, in which the values of a row stand in the order of
 * the columns. A test can change such a list through TableOf before writing it.
 */
#include "tests/data/OldDatabaseFixtures.h"
#include "data/AccessDbUpgrader.h"
#include "data/AccessStaging.h"
#include "data/Connection.h"
#include "data/MdbReader.h"
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {
// Fixed times keep the files the same on every run; closing falls on the day after opening, 25
// hours and 15 minutes later.
const QDateTime Opened(QDate(2005, 3, 1), QTime(12, 30));
const QDateTime Closed(QDate(2005, 3, 2), QTime(13, 45));
} // namespace

// The reference points into the caller's list, so it holds only until tables are added to or
// removed from that list.
TJetTable &TableOf(QList<TJetTable> &Tables, const QString &Name)
{
    for (TJetTable &t : Tables)
        if (t.Name.compare(Name, Qt::CaseInsensitive) == 0) return t;
    // ADD_FAILURE marks the test as failed but does not end it, so something valid must still be
    // returned.
    ADD_FAILURE() << "no table " << Name.toStdString();
    // Static, so that the reference outlives the call; all misses share this one table.
    static TJetTable none;
    return none;
}

// The third value of a column, where given, marks it as the key. A column added here needs a value
// at the same place in each row of its table.
QList<TJetTable> Version1Tables()
{
    using T = TJetType;
    // Tea has neither note nor price, so null text and null money are covered beside the filled
    // row. Money is given as text with four decimals.
    TJetTable item{"Item",
                   {{"itemid", T::Long, true},
                    {"name", T::Text},
                    {"note", T::Text},
                    {"price", T::Money},
                    {"status", T::Int}},
                   {{1, "Coffee", "hot", "2.5000", 0}, {2, "Tea", QVariant(), QVariant(), 0}}};
    // The amounts of order 1 do not add up on purpose of any sum: 100 + 3 + 5 is 108, while the
    // stored total is 90, so a copied total can be told from a recomputed one.
    TJetTable order{"Order",
                    {{"orderid", T::Long},
                     {"sdate", T::Date},
                     {"edate", T::Date},
                     {"persons", T::Int},
                     {"status", T::Byte},
                     {"subtotal", T::Money},
                     {"tableid", T::Long},
                     {"tax", T::Money},
                     {"tax_perc", T::Double},
                     {"tips", T::Money},
                     {"tips_perc", T::Double},
                     {"total", T::Money},
                     {"workerid", T::Long},
                     {"payoptionid", T::Long}},
                    {{1, Opened, Closed, 2, 1, "100", 1, "3", 10.0, "5", 5.0, "90", 1, 1},
                     {2, Opened, Closed, 1, 0, "10", 1, "1", 10.0, "0", 0.0, "10", 1, 1}}};
    // Both lines belong to order 1; order 2 has none.
    TJetTable line{"MenuItem",
                   {{"menuitemid", T::Long},
                    {"itemid", T::Long},
                    {"orderid", T::Long},
                    {"qty", T::Double},
                    {"status", T::Byte}},
                   {{1, 1, 1, 2.0, 0}, {2, 2, 1, 1.0, 0}}};
    // One administrator and one ordinary worker, both with clear passwords; the address fields are
    // null throughout.
    TJetTable worker{"Worker",
                     {{"workerid", T::Long, true},
                      {"fname", T::Text},
                      {"lname", T::Text},
                      {"login", T::Text},
                      {"password", T::Text},
                      {"isadmin", T::Long},
                      {"city", T::Text},
                      {"countryid", T::Long},
                      {"note", T::Text},
                      {"phone", T::Text},
                      {"stateid", T::Long},
                      {"street1", T::Text},
                      {"street2", T::Text},
                      {"zip", T::Text}},
                     {{1, "Ann", "Admin", "admin", "Secret1", 1, QVariant(), QVariant(), QVariant(),
                       QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                      {2, "Bob", "Waiter", "bob", "bobpwd", 0, QVariant(), QVariant(), QVariant(), QVariant(),
                       QVariant(), QVariant(), QVariant(), QVariant()}}};
    TJetTable pay{"PayOption",
                  {{"payoptionid", T::Long, true}, {"name", T::Text}},
                  {{1, "cash"}, {2, "Cheque"}, {3, "Card"}}};
    TJetTable table{"Table", {{"tableid", T::Long, true}, {"code", T::Text}}, {{1, "T1"}, {2, "T2"}}};
    TJetTable country{"Country", {{"countryid", T::Long, true}, {"name", T::Text}}, {{1, "Austria"}}};
    // A table with columns but no rows.
    TJetTable state{"State", {{"stateid", T::Long, true}, {"name", T::Text}}, {}};
    return {item, order, line, worker, pay, table, country, state};
}

void WriteJetFileFromDatabase(Connection &co, const QString &Path)
{
    QList<TJetTable> tables;
    // Firebird pads the names in its system tables with blanks, hence TRIM. The conditions leave
    // out system tables and views, and the sorting gives the file a fixed table order.
    QSqlQuery names = co.Run(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                            "RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"),
                             {});
    // The names are read to the end first, so that no other query runs on the connection while
    // this one is open.
    QStringList tableNames;
    while (names.next())
        tableNames << names.value(0).toString();
    for (const QString &name : tableNames) {
        TJetTable t{name, {}, {}};
        // The subquery counts the column's places in the primary key, so each column of a key over
        // several columns is marked. Sorting by field position matches the column order of the
        // SELECT * below, which pairs values with columns by index alone.
        QSqlQuery cols = co.Run(
            QStringLiteral(
                "SELECT TRIM(rf.RDB$FIELD_NAME), TRIM(rf.RDB$FIELD_SOURCE), f.RDB$FIELD_TYPE, "
                "f.RDB$FIELD_SCALE, f.RDB$FIELD_SUB_TYPE, (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS s "
                "JOIN RDB$RELATION_CONSTRAINTS c ON c.RDB$INDEX_NAME = s.RDB$INDEX_NAME WHERE "
                "c.RDB$RELATION_NAME = rf.RDB$RELATION_NAME AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                "AND s.RDB$FIELD_NAME = rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = ? ORDER BY "
                "rf.RDB$FIELD_POSITION"),
            {name});
        while (cols.next()) {
            const QString domain = cols.value(1).toString();
            const int type = cols.value(2).toInt();
            // The order of the tests matters. The domain goes first, so a BIT column becomes Bool
            // whatever its storage type; types 8 and 7 are settled before the scale is looked at;
            // type 27 with scale -2 becomes Money, with scale 0 Double. What no branch names stays
            // Text.
            TJetType jet = TJetType::Text;
            if (domain == QStringLiteral("BIT"))
                jet = TJetType::Bool;
            else if (domain == QStringLiteral("BYTE"))
                jet = TJetType::Byte;
            else if (type == 8)
                jet = TJetType::Long;
            else if (type == 7)
                jet = TJetType::Int;
            else if (type == 16 || cols.value(3).toInt() < 0)
                jet = TJetType::Money;
            else if (type == 27 || type == 10)
                jet = TJetType::Double;
            else if (type == 35)
                jet = TJetType::Date;
            else if (type == 261)
                jet = cols.value(4).toInt() == 1 ? TJetType::Memo : TJetType::Ole;
            t.Columns << TJetColumn{cols.value(0).toString(), jet, cols.value(5).toInt() > 0};
        }
        // The quotes let a table be named like a reserved word, such as ORDER; a table name cannot
        // be a bound parameter.
        QSqlQuery rows = co.Run(QStringLiteral("SELECT * FROM \"%1\"").arg(name), {});
        while (rows.next()) {
            QVariantList row;
            for (int i = 0; i < t.Columns.size(); ++i) {
                const QVariant v = rows.value(i);
                // Money goes out in the text form Version1Tables uses: 2.5 becomes "2.5000". A
                // null takes the other branch and stays null.
                if (t.Columns[i].Type == TJetType::Money && !v.isNull())
                    row << QString::number(v.toDouble(), 'f', 4);
                else
                    row << v;
            }
            t.Rows << row;
        }
        tables << t;
    }
    WriteJetFile(Path, tables);
}

void WriteUpgradedJetFile(const QString &Path, int Version, const std::function<void(Connection &)> &Change)
{
    // The side file lies next to the target and is removed at the end.
    const QString first = Path + QStringLiteral(".v1");
    WriteJetFile(first, Version1Tables());
    {
        // The block ends the reader and the staging database before their source file is removed.
        TMdbReader reader(first);
        TAccessStaging staging(reader);
        TAccessDbUpgrader upgrader(staging.co);
        upgrader.RunAccessUpgrade(1, Version);
        // A failed upgrade fails the test but does not stop here: the file is still written from
        // the state reached.
        EXPECT_EQ(upgrader.ErrorText, QString());
        // Change works on the upgraded tables before they are written, so its edits land in the
        // file. Calling an empty std::function would throw, hence the check.
        if (Change) Change(staging.co);
        WriteJetFileFromDatabase(staging.co, Path);
    }
    QFile::remove(first);
}
