#include "data/FbDriver.h"
#include "data/Transaction.h"
#include "foundation/text/Money.h"
#include "tests/dbsupport/TestDb.h"
#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

class FbDriverTest : public DbTest
{
protected:
    void Fill(int rows)
    {
        co.ExecSQL(QStringLiteral("create table r (n integer not null primary key, s varchar(20))"));
        co.ExecSQL(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                  "insert into r values (:i, 'row ' || :i); i = i + 1; end end")
                       .arg(rows));
    }
    QList<int> ReadAll(QSqlQuery &q)
    {
        QList<int> out;
        while (co.FetchLocked(q))
            out << q.value(0).toInt();
        return out;
    }
};
KELTRO_DB_TESTS(FbDriverTest);

QList<int> Range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

} // namespace

// A statement is prepared once per connection: run again outside and inside units of work, a write and a read
// are not prepared again; two live queries of one text each get a statement of their own and read their own
// rows.
TEST_P(FbDriverTest, StatementPreparedOnceIsReusedInAndOutsideUnitsOfWork)
{
    Fill(3);
    const QString insert = QStringLiteral("insert into r (n, s) values (?, ?)");
    const QString read = QStringLiteral("select s from r where n = ?");
    co.Run(insert, {10, QStringLiteral("first")});
    EXPECT_EQ(co.SelectValue(read, {10}).toString(), "first");
    const qint64 prepared = co.Prepares();
    for (int i = 11; i < 20; ++i) {
        SCOPED_TRACE(i);
        const auto step = [&] {
            co.Run(insert, {i, QStringLiteral("row %1").arg(i)});
            EXPECT_EQ(co.SelectValue(read, {i}).toString(), QStringLiteral("row %1").arg(i));
        };
        if (i % 2)
            RunWork(co, step);
        else
            step();
    }
    EXPECT_EQ(co.Prepares(), prepared);

    const QString some = QStringLiteral("select n from r where n <= ? order by n");
    QSqlQuery a = co.Run(some, {3});
    QSqlQuery b = co.Run(some, {2});
    ASSERT_TRUE(co.FetchLocked(a));
    EXPECT_EQ(ReadAll(b), (QList<int>{1, 2}));
    EXPECT_EQ(ReadAll(a), (QList<int>{2, 3}));
    EXPECT_EQ(co.Prepares(), prepared + 2);
}

// Reads outside a unit of work see what other workstations committed since; inside a unit of work the view
// stays as it was when the unit of work began.
TEST_P(FbDriverTest, ReadsOutsideUnitsOfWorkSeeOtherCommits)
{
    Fill(1);
    Connection other;
    db->Configure(other);
    other.Connect();
    const QString count = QStringLiteral("select count(*) from r");
    EXPECT_EQ(co.SelectValue(count).toInt(), 1);
    other.Run(QStringLiteral("insert into r (n) values (2)"), {});
    EXPECT_EQ(co.SelectValue(count).toInt(), 2);
    {
        Transaction work(co);
        EXPECT_EQ(co.SelectValue(count).toInt(), 2);
        other.Run(QStringLiteral("insert into r (n) values (3)"), {});
        EXPECT_EQ(co.SelectValue(count).toInt(), 2);
        work.Commit();
    }
    EXPECT_EQ(co.SelectValue(count).toInt(), 3);
    // Monitoring tables are read afresh as well.
    const QString attachments = QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0");
    const int both = co.SelectValue(attachments).toInt();
    other.Disconnect();
    EXPECT_EQ(co.SelectValue(attachments).toInt(), both - 1);
}

// A cursor still open when its unit of work commits or rolls back keeps every row: they are read before the
// end.
TEST_P(FbDriverTest, CursorSurvivesTheEndOfItsTransaction)
{
    Fill(300);
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        QSqlQuery q;
        {
            Transaction work(co);
            co.Run(QStringLiteral("update r set s = 'changed' where n = 1"), {});
            q = co.Run(QStringLiteral("select n, s from r order by n"), {});
            ASSERT_TRUE(co.FetchLocked(q));
            EXPECT_EQ(q.value(1).toString(), "changed");
            if (commit) work.Commit();
        }
        EXPECT_EQ(ReadAll(q), Range(2, 300));
        EXPECT_EQ(co.SelectValue(QStringLiteral("select s from r where n = 1")).toString(),
                  commit ? "changed" : "row 1");
        co.Run(QStringLiteral("update r set s = 'row 1' where n = 1"), {});
    }
}

// Every kind of column comes back as the kind of value the program reads, and goes in exactly: money beyond
// what a double holds, text and binary blobs, dates and times, fixed text with its padding, nulls of the
// column's type.
TEST_P(FbDriverTest, ValuesRoundTripExactly)
{
    co.ExecSQL(QStringLiteral("create table v (id integer, m decimal(18,4), b bigint, sm smallint, d double "
                              "precision, t blob sub_type text, x blob sub_type binary, dt date, tm time, ts "
                              "timestamp, f boolean, c char(3), s varchar(10))"));
    const Money big = Money::fromRaw(123456789012345678); // 12345678901234.5678: no double holds it
    ASSERT_NE(Money::fromDouble(big.toDouble()), big);
    const QString memo = QStringLiteral("Grüße ").repeated(20000); // longer than a blob segment
    QByteArray bytes(70000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const QDate day(2024, 2, 29);
    const QTime time(23, 59, 58, 123);
    const QVariantList row{1,   QVariant::fromValue(big), Q_INT64_C(9007199254740993), 7, 0.1, memo, bytes,
                           day, time, QDateTime(day, time), true, QStringLiteral("ab"), QStringLiteral("x")};
    co.Run(QStringLiteral("insert into v values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), row);
    co.Run(QStringLiteral("insert into v (id) values (2)"), {});
    EXPECT_EQ(co.SelectValue(QStringLiteral("select cast(m as varchar(30)) from v where id = 1")).toString(),
              "12345678901234.5678");

    QSqlQuery q = co.Run(QStringLiteral("select * from v order by id"), {});
    ASSERT_TRUE(co.FetchLocked(q));
    const QList<QMetaType> types{QMetaType::fromType<int>(),       QMetaType::fromType<double>(),
                                 QMetaType::fromType<qlonglong>(), QMetaType::fromType<int>(),
                                 QMetaType::fromType<double>(),    QMetaType::fromType<QString>(),
                                 QMetaType::fromType<QByteArray>(), QMetaType::fromType<QDate>(),
                                 QMetaType::fromType<QTime>(),     QMetaType::fromType<QDateTime>(),
                                 QMetaType::fromType<bool>(),      QMetaType::fromType<QString>(),
                                 QMetaType::fromType<QString>()};
    const QSqlRecord record = q.record();
    ASSERT_EQ(record.count(), types.size());
    EXPECT_EQ(record.fieldName(1), "M");
    EXPECT_EQ(record.field(1).precision(), 4);
    for (int i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(record.fieldName(i).toStdString());
        EXPECT_EQ(record.field(i).metaType(), types[i]);
        EXPECT_EQ(q.value(i).metaType(), types[i]);
    }
    EXPECT_EQ(q.value(2).toLongLong(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(q.value(5).toString(), memo);
    EXPECT_EQ(q.value(6).toByteArray(), bytes);
    EXPECT_EQ(q.value(7).toDate(), day);
    EXPECT_EQ(q.value(8).toTime(), time);
    EXPECT_EQ(q.value(9).toDateTime(), QDateTime(day, time));
    EXPECT_TRUE(q.value(10).toBool());
    EXPECT_EQ(q.value(11).toString(), "ab" + QString(10, ' ')); // padded to the column's bytes, as ever
    ASSERT_TRUE(co.FetchLocked(q));
    for (int i = 1; i < types.size(); ++i) {
        SCOPED_TRACE(record.fieldName(i).toStdString());
        EXPECT_TRUE(q.value(i).isNull());
        EXPECT_EQ(q.value(i).metaType(), types[i]);
    }
    EXPECT_EQ(co.SelectValue(QStringLiteral("select count(*) from v where m = ?"), {QVariant::fromValue(big)})
                  .toInt(),
              1);
}

// One statement run again and again takes each run's values as they are, whatever the run before bound: texts
// longer and shorter than before, nulls, a number where a text was, an amount as money or as a double; a text
// too long for its column is refused and the next run goes in.
TEST_P(FbDriverTest, EachRunOfAStatementBindsItsOwnValues)
{
    co.ExecSQL(QStringLiteral("create table w (id integer, s varchar(100), n numeric(18,4))"));
    const QString insert = QStringLiteral("insert into w (id, s, n) values (?, ?, ?)");
    const QString full = QStringLiteral("ü").repeated(100); // 200 bytes: the column's whole length
    const struct
    {
        QVariant Text, Amount;
        QString WantText;
        QVariant WantAmount;
    } runs[] = {
        {QStringLiteral("a"), 1.5, QStringLiteral("a"), 1.5},
        {full, QVariant::fromValue(Money::fromRaw(123456789)), full, 12345.6789},
        {QStringLiteral("bc"), QVariant(), QStringLiteral("bc"), QVariant()},
        {QVariant(), 7, QString(), 7.0},
        {42, QStringLiteral("2.25"), QStringLiteral("42"), 2.25},
        {QString(), 2.71828, QString(), 2.7183},
    };
    for (int i = 0; i < int(std::size(runs)); ++i)
        co.Run(insert, {i, runs[i].Text, runs[i].Amount});
    EXPECT_THROW(co.Run(insert, {99, full + QStringLiteral("x"), 1}), EDatabaseError);
    co.Run(insert, {100, QStringLiteral("after"), 1});

    QSqlQuery q = co.Run(QStringLiteral("select id, s, n from w order by id"), {});
    for (int i = 0; i < int(std::size(runs)); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(co.FetchLocked(q));
        EXPECT_EQ(q.value(0).toInt(), i);
        EXPECT_EQ(q.value(1).isNull(), runs[i].WantText.isNull());
        EXPECT_EQ(q.value(1).toString(), runs[i].WantText);
        EXPECT_EQ(q.value(2).isNull(), runs[i].WantAmount.isNull());
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), runs[i].WantAmount.toDouble());
    }
    ASSERT_TRUE(co.FetchLocked(q));
    EXPECT_EQ(q.value(0).toInt(), 100);
    EXPECT_EQ(q.value(1).toString(), "after");
    EXPECT_FALSE(co.FetchLocked(q));
}

// A statement keeps how its last values were declared: runs of the same kinds reuse it, runs of other kinds
// declare anew, and a run whose values cannot be declared leaves the kept one whole for the next run.
TEST_P(FbDriverTest, AStatementRunWithValuesOfChangingKindsBindsEachRight)
{
    co.ExecSQL(QStringLiteral("create table k (id integer, s varchar(100), n numeric(18,4))"));
    const QString insert = QStringLiteral("insert into k (id, s, n) values (?, ?, ?)");
    const QVariant money = QVariant::fromValue(Money::fromRaw(25000)); // 2.5
    // A: a short text and money; B: a number where the text goes and a double.
    const struct
    {
        QVariant Text, Amount;
        QString WantText;
    } runs[] = {
        {QStringLiteral("a1"), money, QStringLiteral("a1")}, {QStringLiteral("a2"), money, QStringLiteral("a2")},
        {17, 1.25, QStringLiteral("17")},                    {18, 1.25, QStringLiteral("18")},
        {QStringLiteral("a3"), money, QStringLiteral("a3")}, {QStringLiteral("a4"), money, QStringLiteral("a4")},
    };
    for (int i = 0; i < int(std::size(runs)); ++i) {
        co.Run(insert, {i, runs[i].Text, runs[i].Amount});
        if (i == 4) { // larger than any text a message can declare
            EXPECT_THROW(co.Run(insert, {99, QString(40000, QLatin1Char('x')), money}), EDatabaseError);
        }
    }
    QSqlQuery q = co.Run(QStringLiteral("select id, s, n from k order by id"), {});
    for (int i = 0; i < int(std::size(runs)); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(co.FetchLocked(q));
        EXPECT_EQ(q.value(0).toInt(), i);
        EXPECT_EQ(q.value(1).toString(), runs[i].WantText);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), runs[i].Amount.metaType() == QMetaType::fromType<Money>() ? 2.5
                                                                                                             : 1.25);
    }
    EXPECT_FALSE(co.FetchLocked(q));
}

// A double bound to a fixed-point column stores the decimal it stands for (its shortest text), rounded half
// away from zero to the column's scale: 0.285 is 0.29 though the double is a little below it, the sign never
// changes which way a half goes, and large amounts keep every digit. A value too large for its column is
// refused, never stored as something else.
TEST_P(FbDriverTest, ADoubleIsRoundedHalfAwayFromZeroToItsColumn)
{
    co.ExecSQL(
        QStringLiteral("create table h (id integer, n0 numeric(18,0), n1 numeric(18,1), n2 numeric(18,2), "
                       "n3 numeric(18,3), n4 numeric(18,4), l2 numeric(9,2))"));
    const struct
    {
        double Value;
        const char *Column;
        const char *Stored; // nullptr: refused
    } cases[] = {
        {0.125, "n2", "0.13"},
        {-0.125, "n2", "-0.13"},
        {2.5, "n2", "2.50"},
        {-2.5, "n2", "-2.50"},
        {0.124, "n2", "0.12"},
        {-0.124, "n2", "-0.12"},
        {1.0, "n2", "1.00"},
        {0.285, "n2", "0.29"},
        {-0.285, "n2", "-0.29"},
        {1.005, "n2", "1.01"},
        {-1.005, "n2", "-1.01"},
        {2.675, "n2", "2.68"},
        {0.145, "l2", "0.15"},
        {-0.575, "l2", "-0.58"},
        {2.5, "n0", "3"},
        {-2.5, "n0", "-3"},
        {0.49999999999999994, "n0", "0"},
        {9007199254740992.0, "n0", "9007199254740992"},
        {1.45, "n1", "1.5"},
        {-0.05, "n1", "-0.1"},
        {0.5015, "n3", "0.502"},
        {-257.0515, "n3", "-257.052"},
        {0.35255, "n4", "0.3526"},
        {-0.00015, "n4", "-0.0002"},
        {1e-300, "n4", "0.0000"},
        {679854356609.325, "n2", "679854356609.33"},
        {-649045780303.955, "n2", "-649045780303.96"},
        {138360847564.8755, "n3", "138360847564.876"},
        {451390676090.41895, "n4", "451390676090.4190"},
        {1e15, "n4", nullptr},
        {1e300, "n2", nullptr},
        {3e7, "l2", nullptr},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(QString::number(c.Value, 'g', QLocale::FloatingPointShortest).toStdString() + " into " +
                     c.Column);
        const QString insert =
            QStringLiteral("insert into h (id, %1) values (?, ?)").arg(QLatin1String(c.Column));
        if (!c.Stored) {
            EXPECT_THROW(co.Run(insert, {i, c.Value}), EDatabaseError);
            continue;
        }
        co.Run(insert, {i, c.Value});
        EXPECT_EQ(co.SelectValue(QStringLiteral("select cast(%1 as varchar(30)) from h where id = ?")
                                     .arg(QLatin1String(c.Column)),
                                 {i})
                      .toString(),
                  QLatin1String(c.Stored));
    }
    // Money goes in as its exact ten-thousandths, and the engine rounds them to the column the same way.
    const std::pair<const char *, const char *> amounts[] = {{"0.285", "0.29"}, {"-1.005", "-1.01"}};
    for (const auto &[amount, stored] : amounts) {
        co.Run(QStringLiteral("update h set n2 = ? where id = 0"),
               {QVariant::fromValue(Money::fromText(QString::fromLatin1(amount)))});
        EXPECT_EQ(
            co.SelectValue(QStringLiteral("select cast(n2 as varchar(30)) from h where id = 0")).toString(),
            QLatin1String(stored));
    }
}

// The statements kept stay few however many texts a long day runs, and the attachment holds no more.
TEST_P(FbDriverTest, StatementCacheStaysBounded)
{
    for (int i = 0; i < 10000; ++i)
        co.SelectValue(QStringLiteral("select %1 from rdb$database").arg(i));
    EXPECT_LE(co.CachedStatements(), FbDriver::CacheLimit);
    EXPECT_LE(co.SelectValue(QStringLiteral("select count(*) from mon$statements where mon$attachment_id = "
                                            "current_connection"))
                  .toInt(),
              FbDriver::CacheLimit + 2);
    EXPECT_EQ(co.SelectValue(QStringLiteral("select 9999 from rdb$database")).toInt(), 9999);
}
