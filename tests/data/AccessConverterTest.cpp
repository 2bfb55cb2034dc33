/*
 * Checks the path of an old Access file into a Firebird database: reading raw rows, running the
 * numbered upgrade steps on a staging copy, and writing the finished target. Inputs come from
 * fixture tables, either written as a version 1 file or brought to a chosen version and then
 * altered with SQL; only the damaged files are ready-made. Some tests drive the reader or the
 * upgrader directly, others run the whole converter and then open the target through a connection
 * of their own. The converter's log, progress calls and leftover files are checked as well as its
 * data. Global settings are set before each test body, because the upgrade reads them.
 */
#include "data/AccessDbUpgrader.h"
#include "data/AccessStaging.h"
#include "data/Connection.h"
#include "data/DbConverter.h"
#include "data/MdbReader.h"
#include "data/SettingsGlobals.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/Money.h"
#include "tests/data/OldDatabaseFixtures.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/TestSupport.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <time.h>

namespace {
// Digests are compared instead of contents, so a test can take one before a run and later prove
// that the file has not changed by a single byte.
QByteArray checksum(const QString &path)
{
    return QCryptographicHash::hash(ReadTestFile(path), QCryptographicHash::Sha256);
}

// A new object is made for each test, so the directory and the recorded messages start empty. The
// program's globals are shared by the whole process and need setting and restoring by hand.
class AccessConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The old value has to be kept before the next line overwrites it; TearDown puts it back
        // for tests that run later in the same process.
        savedAppFolder = AppFolder;
        AppFolder = ProgramDir() + QLatin1Char('/'); // the installation settings and the template database
        // These three decide the tip and tax arithmetic of upgrade step 51, whose expected
        // discount of 8 holds only for this combination.
        CalcTips = true;
        TipsCalcMethod = 0;
        TaxesAreIncluded = false;
    }

    // Runs even when an assertion ended the test body early, so the changed folder does not reach
    // other tests.
    void TearDown() override { AppFolder = savedAppFolder; }

    // Only builds the name inside the temporary directory; the file need not exist, which the
    // tests of missing files rely on.
    QString path(const QString &name) const { return dir.filePath(name); }

    // Returns the full path, so the result can go straight to a reader or to convert().
    QString writeOld(const QString &name, const QList<TJetTable> &tables)
    {
        WriteJetFile(path(name), tables);
        return path(name);
    }

    // Change gets a connection to the database while it is being prepared, so rows or columns that
    // the fixture tables lack can be added with plain SQL and are found in the written file.
    QString writeUpgraded(const QString &name, int Version,
                          const std::function<void(Connection &)> &Change = {})
    {
        WriteUpgradedJetFile(path(name), Version, Change);
        return path(name);
    }

    // What one conversion reported: its result, its log lines in order, and its progress calls as
    // pairs of maximum and position.
    struct Run
    {
        bool Ok = false;
        QStringList Log;
        QList<QPair<int, int>> Progress;
    };

    // Runs one conversion with a converter of its own, so nothing carries over between two calls
    // in a test. The callbacks write into the local result by reference and must be set before
    // Convert, which calls them while it works.
    Run convert(const QString &mdb, const QString &fdb)
    {
        Run run;
        TDbConverter conv;
        conv.OnLog = [&](const QString &line) { run.Log << line; };
        conv.OnTableProgress = [&](int max, int pos) { run.Progress << qMakePair(max, pos); };
        run.Ok = conv.Convert(mdb, fdb);
        return run;
    }

    // Removes itself with all its files when the fixture object is destroyed.
    QTemporaryDir dir;
    // Collects the messages that the upgrade would show to the user, so a test can count and read
    // them.
    TestPrompt prompt;
    QString savedAppFolder;
};

// A connection to a converted database, open as long as the object lives. One test also uses it to
// keep a target file busy.
struct NewDb
{
    explicit NewDb(const QString &path)
    {
        co.Database = path;
        co.User = QStringLiteral("SYSDBA");
        co.Connect();
    }
    // A query with GEN_ID(x, 1) moves the generator on as it reads it, so asking twice gives two
    // different numbers; GEN_ID(x, 0) only looks.
    QVariant value(const QString &sql) { return co.SelectValue(sql); }
    Connection co;
};
} // namespace

TEST_F(AccessConverterTest, ReaderGivesExactValuesAndNulls)
{
    using T = TJetType;
    // The first row fills all seven columns; the second has just its key and the Yes/No value, so
    // the six other cells show how missing values are read.
    const QString file =
        writeOld(QStringLiteral("r.mdb"),
                 {{"Order",
                   {{"orderid", T::Long, true},
                    {"total", T::Money},
                    {"name", T::Text},
                    {"paid", T::Bool},
                    {"sdate", T::Date},
                    {"notes", T::Memo},
                    {"icon", T::Ole}},
                   {{1, "1234567.8901", "", true, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)), "x",
                     QByteArray("\x89PNG\0", 5)},
                    {2, QVariant(), QVariant(), false, QVariant(), QVariant(), QVariant()}}}});
    const QByteArray before = checksum(file);
    TMdbReader reader(file);
    EXPECT_EQ(reader.TableNames(), QStringList{"Order"});
    EXPECT_TRUE(reader.Columns(QStringLiteral("Order"))[0].AutoNumber);
    QList<QVariantList> rows;
    reader.ReadRows(QStringLiteral("Order"), [&](const QVariantList &r) { rows << r; });
    ASSERT_EQ(rows.size(), 2);
    // Compared as text, so that a loss in any of the four decimals would show.
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("1234567.8901"));
    EXPECT_FALSE(rows[0][2].isNull()) << "'' is a value, not NULL";
    EXPECT_EQ(rows[0][2].toString(), QString());
    EXPECT_EQ(rows[0][3].toInt(), 1);
    EXPECT_EQ(rows[0][4].toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    // The length 5 is given because the picture ends in a zero byte; without it the constructor
    // would stop there and the comparison would miss that byte.
    EXPECT_EQ(rows[0][6].toByteArray(), QByteArray("\x89PNG\0", 5));
    // Column 0 is the key and column 3 the Yes/No value, which reads as 0 and not as NULL; the
    // remaining five must all be NULL.
    for (int i : {1, 2, 4, 5, 6})
        EXPECT_TRUE(rows[1][i].isNull()) << i;
    EXPECT_EQ(rows[1][3].toInt(), 0);
    EXPECT_EQ(checksum(file), before);
}

// Dates on the days local time skips and repeats an hour, and dates of one hour read many times: each is the
// moment local time gives its fields, with the same fields; a skipped time is as the parser reads it.
TEST_F(AccessConverterTest, ReaderGivesLocalTimesAroundClockChanges)
{
    // Sets the time zone for this test and puts the old one back in the destructor, which also
    // runs when an assertion leaves the test early. The zone belongs to the process, so it would
    // otherwise change later tests.
    struct ZoneGuard
    {
        // Both members are initialised before the constructor body changes the variable. The flag
        // is needed because qgetenv gives an empty array for an unset variable as well as for an
        // empty one.
        const QByteArray saved = qgetenv("TZ");
        const bool had = qEnvironmentVariableIsSet("TZ");
        ZoneGuard()
        {
            qputenv("TZ", "Europe/Berlin");
            // Makes the C library read the changed variable; without it, local time could go on
            // using the previous zone.
            tzset();
        }
        ~ZoneGuard()
        {
            if (had)
                qputenv("TZ", saved);
            else
                qunsetenv("TZ");
            tzset();
        }
    } zone;
    struct Stamp
    {
        QDate date;
        QTime time;
        bool repeated = false; // either moment of the fields will do
    };
    // In Berlin the clock went from 2:00 to 3:00 on 27 March 2005, so 2:30 did not exist that day,
    // and from 3:00 back to 2:00 on 30 October, so 2:30 came twice. The two times on 1 June lie in
    // the same hour.
    const QList<Stamp> dates = {
        {QDate(2005, 3, 27), QTime(1, 30)},
        {QDate(2005, 3, 27), QTime(2, 30)},
        {QDate(2005, 3, 27), QTime(3, 0)},
        {QDate(2005, 3, 27), QTime(3, 30)},
        {QDate(2005, 10, 30), QTime(1, 59, 59)},
        {QDate(2005, 10, 30), QTime(2, 30), true},
        {QDate(2005, 10, 30), QTime(3, 30)},
        {QDate(2005, 6, 1), QTime(12, 0)},
        {QDate(2005, 6, 1), QTime(12, 59, 59)},
        {QDate(2005, 12, 31), QTime(23, 59, 59)},
        {QDate(2006, 1, 1), QTime(0, 0)},
    };
    QList<QVariantList> rows;
    // UTC skips no hour, so even 2:30 on 27 March keeps its fields on the way into the file; a
    // local time could be moved before it was written. The keys count from 1.
    for (const Stamp &d : dates) // the fields as written, skipped or not
        rows << QVariantList{int(rows.size() + 1), QDateTime(d.date, d.time, Qt::UTC)};
    using T = TJetType;
    const QString file =
        writeOld(QStringLiteral("z.mdb"), {{"Stamp", {{"stampid", T::Long, true}, {"at", T::Date}}, rows}});
    QList<QDateTime> read;
    TMdbReader(file).ReadRows(QStringLiteral("Stamp"),
                              [&](const QVariantList &r) { read << r[1].toDateTime(); });
    // Must stop the test on a mismatch, as the loop uses one index for both lists.
    ASSERT_EQ(read.size(), dates.size());
    for (int i = 0; i < dates.size(); ++i) {
        const auto &[date, time, repeated] = dates[i];
        SCOPED_TRACE(QDateTime(date, time, Qt::UTC).toString(Qt::ISODate).toStdString());
        QDateTime local(date, time);
        // A differing time means the constructor met the skipped hour. The expected value then
        // comes from parsing the same fields as text, so the reader is held to the parser's
        // answer.
        if (local.time() != time)
            local = QDateTime::fromString(QDateTime(date, time, Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss"),
                                          u"yyyy-MM-dd HH:mm:ss");
        // The parser may call a skipped time invalid. The reader must then do the same, and there
        // is nothing more to compare.
        EXPECT_EQ(read[i].isValid(), local.isValid());
        if (!local.isValid()) continue;
        // Equality of two QDateTime values compares moments, and 2:30 on 30 October stands for two
        // moments an hour apart. For that entry only the fields below are checked.
        if (!repeated) {
            EXPECT_EQ(read[i], local);
        }
        EXPECT_EQ(read[i].date(), local.date());
        EXPECT_EQ(read[i].time(), local.time());
    }
}

TEST_F(AccessConverterTest, Version1RunsEveryStepToVersion56)
{
    const QString file = writeOld(QStringLiteral("v1.mdb"), Version1Tables());
    TMdbReader reader(file);
    // The upgrade steps run on the connection of this staging database, which is filled through
    // the reader, and not on the old file.
    TAccessStaging staging(reader);
    TAccessDbUpgrader upgrader(staging.co);
    ASSERT_EQ(upgrader.ReadAccessDbVersion(), 1);

    // The run is split at 27 to look at a state in the middle; the second call must begin at the
    // version where the first one ended.
    upgrader.RunAccessUpgrade(1, 27);
    EXPECT_EQ(upgrader.ReadAccessDbVersion(), 27);
    // The table name is quoted because ORDER is a reserved word in SQL.
    EXPECT_EQ(staging.co.SelectValue(QStringLiteral("SELECT COUNT(*) FROM \"ORDER\" WHERE workstationid = 1"))
                  .toInt(),
              2)
        << "orders that name no workstation go to workstation 1";

    upgrader.RunAccessUpgrade(27, 56);
    EXPECT_EQ(upgrader.ErrorText, QString());
    EXPECT_TRUE(prompt.Messages.isEmpty()) << prompt.Messages.join('\n').toStdString();
    EXPECT_EQ(upgrader.ReadAccessDbVersion(), 56);
    // Step 51: subtotal 100, total 90, tips 5 and tax 3, tips calculated automatically and taxes not
    // included.
    QSqlQuery order =
        staging.co.Run(QStringLiteral("SELECT discount, disc_perc FROM \"ORDER\" WHERE orderid = 1"), {});
    ASSERT_TRUE(order.next());
    // A discount of 8 on the subtotal of 100 is 8 percent, so both columns hold the same number.
    // The amount is compared as Money to keep the rounding of doubles out of it.
    EXPECT_EQ(Money::fromDouble(order.value(0).toDouble()), Money::fromText(u"8"));
    EXPECT_DOUBLE_EQ(order.value(1).toDouble(), 8.0);
    // The payment recorded for the order is its total of 90.
    EXPECT_EQ(Money::fromDouble(
                  staging.co.SelectValue(QStringLiteral("SELECT paid FROM OrderPmnt WHERE orderid = 1"))
                      .toDouble()),
              Money::fromText(u"90"));
    EXPECT_EQ(
        staging.co.SelectValue(QStringLiteral("SELECT mediatype FROM PayOption WHERE name = 'cash'")).toInt(),
        1)
        << "the old LIKE ignored case";
    // Step 9: the end date takes the date of the start and keeps its time of day.
    EXPECT_EQ(
        staging.co.SelectValue(QStringLiteral("SELECT edate FROM \"ORDER\" WHERE orderid = 1")).toDateTime(),
        QDateTime(QDate(2005, 3, 1), QTime(13, 45)));
    // Step 28 shortens Item.name, which Firebird refuses in place: the column is rebuilt with its values, and
    // made NOT NULL after them.
    QSqlQuery name = staging.co.Run(
        QStringLiteral(
            "SELECT f.RDB$CHARACTER_LENGTH, rf.RDB$NULL_FLAG FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
            "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = 'ITEM' AND "
            "rf.RDB$FIELD_NAME = 'NAME'"),
        {});
    // The catalogue keeps unquoted names in capitals, hence 'ITEM' and 'NAME' in the query. The
    // first value is the length in characters; a null flag of 1 means NOT NULL.
    ASSERT_TRUE(name.next());
    EXPECT_EQ(name.value(0).toInt(), 100);
    EXPECT_EQ(name.value(1).toInt(), 1);
    EXPECT_EQ(staging.co.SelectValue(QStringLiteral("SELECT name FROM Item WHERE itemid = 1")).toString(),
              QStringLiteral("Coffee"));
}

TEST_F(AccessConverterTest, AFailingStatementIsShownAndTheRunGoesOnTo56)
{
    // A version-7 file whose orders carry the discount already: step 8 cannot add it again.
    const QString file = writeUpgraded(QStringLiteral("v7.mdb"), 7, [](Connection &co) {
        co.ExecSQL(QStringLiteral("ALTER TABLE \"ORDER\" ADD discount MONEY"));
    });
    TMdbReader reader(file);
    TAccessStaging staging(reader);
    TAccessDbUpgrader upgrader(staging.co);
    // Confirms that the prepared file really stands before step 8; from a later version the clash
    // would not occur.
    ASSERT_EQ(upgrader.ReadAccessDbVersion(), 7);
    upgrader.RunAccessUpgrade(7, 56);
    // The failed step does not hold back the version number: the later steps run and the last
    // version is recorded.
    EXPECT_EQ(upgrader.ReadAccessDbVersion(), 56);
    // Exactly one message shows that the steps after the failed one ran without an error of their
    // own. It also has to hold before Messages[0] is read.
    ASSERT_EQ(prompt.Messages.size(), 1);
    EXPECT_TRUE(
        prompt.Messages[0].startsWith(QStringLiteral("Error message occurred while upgrading your DB:\n")));
    // Searched in capitals, as Firebird reports a column name that was created without quotes.
    EXPECT_TRUE(prompt.Messages[0].contains(QStringLiteral("DISCOUNT"))) << prompt.Messages[0].toStdString();
    EXPECT_TRUE(prompt.Messages[0].contains(QStringLiteral("Please send this error message to ")));
}

TEST_F(AccessConverterTest, Version1FileIsUpgradedOnItsCopyAndConverted)
{
    const QString file = writeOld(QStringLiteral("shop.mdb"), Version1Tables());
    const QByteArray before = checksum(file);
    const QString fdb = FdbPathForMdb(file);
    EXPECT_EQ(fdb, path(QStringLiteral("shop.fdb")));
    // A copy left from an earlier conversion of another file gives way to this file's own.
    QFile stale(file + QStringLiteral(".bak"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an older copy");
    stale.close();

    const Run run = convert(file, fdb);
    ASSERT_TRUE(run.Ok) << run.Log.join('\n').toStdString();
    EXPECT_EQ(checksum(file), before) << "the old file is never written";
    // The .bak file replaced the stale text written above and still equals the original after the
    // upgrade, so the changes of the upgrade steps are not in it.
    EXPECT_EQ(checksum(file + QStringLiteral(".bak")), before);
    EXPECT_TRUE(run.Log.contains(QStringLiteral("Upgrading old Access database...")));
    EXPECT_EQ(run.Log.last(), QStringLiteral("You may close converter now and start using the program"));
    // No file with this ending may stay beside the target after a run; the tests of failed
    // conversions check the same.
    EXPECT_FALSE(QFile::exists(fdb + QStringLiteral(".conv")));

    NewDb db(fdb);
    // The new database carries 57, one above the last version of the Access files.
    EXPECT_EQ(db.value(QStringLiteral("SELECT VAL FROM DBINFO WHERE PARAM = 'version'")).toString(),
              QStringLiteral("57"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT PWD FROM WORKER WHERE WORKERID = 1")).toString(),
              QStringLiteral("Secret1"));
    // The flag is trimmed so that padding of a fixed-width column does not spoil the comparison.
    EXPECT_EQ(db.value(QStringLiteral("SELECT ISADMIN FROM WORKER WHERE WORKERID = 1")).toString().trimmed(),
              QStringLiteral("1"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT ASKFORPRICE FROM ITEM WHERE ITEMID = 1")).toString().trimmed(),
              QStringLiteral("0"))
        << "a Yes/No column a step added without a value reads No";
    // Empty amounts become 0, empty texts ''.
    EXPECT_EQ(db.value(QStringLiteral("SELECT PRICE FROM MENUITEM WHERE MENUITEMID = 2")).toDouble(), 0.0);
    // A NULL would also turn into 0.0 in the check above, so only this line proves that a real 0
    // was stored. The two CODE checks work together in the same way.
    EXPECT_FALSE(db.value(QStringLiteral("SELECT PRICE FROM MENUITEM WHERE MENUITEMID = 2")).isNull());
    EXPECT_FALSE(db.value(QStringLiteral("SELECT CODE FROM ITEM WHERE ITEMID = 2")).isNull());
    EXPECT_EQ(db.value(QStringLiteral("SELECT CODE FROM ITEM WHERE ITEMID = 2")).toString(), QString());
    EXPECT_EQ(db.value(QStringLiteral("SELECT PRICE FROM ITEM WHERE ITEMID = 2")).toDouble(), 0.0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT PRICE FROM ITEM WHERE ITEMID = 1")).toDouble(), 2.5);
    // Generators go on after the copied keys; an empty table starts again at 1.
    EXPECT_EQ(db.value(QStringLiteral("SELECT GEN_ID(GEN_CADEPOSITID, 1) FROM RDB$DATABASE")).toInt(), 1);
    // Three options and one added by the upgrade make four keys, so the next is 5.
    EXPECT_EQ(db.value(QStringLiteral("SELECT GEN_ID(GEN_PAYOPTIONID, 1) FROM RDB$DATABASE")).toInt(), 5)
        << "three options and the client's account of step 45";
}

TEST_F(AccessConverterTest, Version56FileIsCopiedByTheRulesWithoutUpgrade)
{
    // Prepares one case for each copying rule: a missing value in a column that may stay NULL,
    // rows without a key in two tables, and a table long enough to report progress.
    const QString file = writeUpgraded(QStringLiteral("v56.mdb"), 56, [](Connection &co) {
        co.ExecSQL(QStringLiteral("UPDATE \"ORDER\" SET tax_perc2 = NULL WHERE orderid = 2"));
        co.ExecSQL(QStringLiteral("INSERT INTO \"ORDER\" (orderid, subtotal) VALUES (NULL, 1)"));
        co.ExecSQL(QStringLiteral("INSERT INTO MenuItem (menuitemid, itemid) VALUES (NULL, 1)"));
        for (int i = 1; i <= 250; ++i)
            co.Run(QStringLiteral("INSERT INTO InvChange (itemid, qty) VALUES (1, ?)"), {i});
    });
    const Run run = convert(file, FdbPathForMdb(file));
    ASSERT_TRUE(run.Ok) << run.Log.join('\n').toStdString();
    // No upgrade was needed, so no working copy of the old file was made.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".bak")));
    EXPECT_TRUE(run.Log.contains(QStringLiteral("Old Access database is up to date. No actions required")));
    // 250 rows: the table's bar has the maximum 2 and is set at rows 100 and 200.
    const QList<QPair<int, int>> expected{{2, 1}, {2, 2}};
    // The whole list is compared, so the shorter tables must not have reported anything. For this
    // table 250 / 100 gives the maximum 2, and the last 50 rows add no call.
    EXPECT_EQ(run.Progress, expected);

    NewDb db(FdbPathForMdb(file));
    // This NULL is kept, unlike the empty prices of the version 1 test, which become 0.
    EXPECT_TRUE(db.value(QStringLiteral("SELECT TAX_PERC2 FROM SORDER WHERE ORDERID = 2")).isNull());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM SORDER")).toInt(), 2)
        << "an order without key is left out";
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM MENUITEM")).toInt(), 2)
        << "a line without key is left out";
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM INVCHANGE")).toInt(), 250);
    // The 250 copied rows hold the keys up to 250, so the next one is 251.
    EXPECT_EQ(db.value(QStringLiteral("SELECT GEN_ID(GEN_INVCHANGEID, 1) FROM RDB$DATABASE")).toInt(), 251);
}

// A file at the last old version is copied straight from the file, one older goes through its working copy
// and the upgrade: both give the same database, row for row in the same order, with the same generators.
TEST_F(AccessConverterTest, UpToDateFileCopiedDirectlyEqualsTheUpgradedCopy)
{
    // Applied to both files, so that they differ only in their version and any difference between
    // the results comes from the path taken.
    const auto change = [](Connection &co) {
        // Lines stored out of key order, exact and negative amounts, empty and missing texts, a picture.
        const QDateTime added(QDate(2005, 3, 26), QTime(23, 59, 58));
        // Key 4 gets an empty note and an empty serial number, key 7 a note and a NULL serial
        // number, key 9 a note and an empty serial number. Adding the key as seconds to 23:59:58
        // carries the time past midnight: key 4 gives 00:00:02 on the next day.
        for (const int id : {9, 4, 7})
            co.Run(
                QStringLiteral("INSERT INTO MenuItem (menuitemid, itemid, orderid, qty, status, price, cost, "
                               "notes, serialn, addtime) VALUES (?, 1, 1, 1.5, 0, ?, ?, ?, ?, ?)"),
                {id, QVariant::fromValue(Money::fromText(u"1.2345")),
                 QVariant::fromValue(Money::fromText(u"-0.005")),
                 id == 4 ? QVariant(QStringLiteral("")) : QVariant(QStringLiteral("no ice")),
                 id == 7 ? QVariant() : QVariant(QStringLiteral("")), added.addSecs(id)});
        // Six bytes with a zero in the middle; the length is given so that the bytes from the zero
        // on are kept.
        co.Run(QStringLiteral("UPDATE Item SET largeicon = ?, recipe = ?, altname = '' WHERE itemid = 1"),
               {QByteArray("\x89PNG\0\1", 6), QStringLiteral("")});
        // Again stored out of key order, with negative quantities and an amount in the fourth
        // decimal.
        for (const int id : {3, 1, 2})
            co.Run(
                QStringLiteral("INSERT INTO InvChange (invchangeid, itemid, qty, cost) VALUES (?, 1, ?, ?)"),
                {id, -id, QVariant::fromValue(Money::fromText(u"0.0001"))});
    };
    // One version short is enough to send this file through the upgrade.
    const QString older = writeUpgraded(QStringLiteral("v55.mdb"), 55, change);
    const QString newest = writeUpgraded(QStringLiteral("v56.mdb"), 56, change);
    const Run upgraded = convert(older, FdbPathForMdb(older));
    const Run direct = convert(newest, FdbPathForMdb(newest));
    ASSERT_TRUE(upgraded.Ok) << upgraded.Log.join('\n').toStdString();
    ASSERT_TRUE(direct.Ok) << direct.Log.join('\n').toStdString();
    // Only the line that tells whether an upgrade ran may differ between the two logs, so it is
    // swapped before the lists are compared as a whole.
    QStringList expectedLog = upgraded.Log;
    expectedLog.replace(expectedLog.indexOf(QStringLiteral("Upgrading old Access database...")),
                        QStringLiteral("Old Access database is up to date. No actions required"));
    EXPECT_EQ(direct.Log, expectedLog);
    EXPECT_EQ(direct.Progress, upgraded.Progress);

    NewDb a(FdbPathForMdb(older)), b(FdbPathForMdb(newest));
    // Turns a database into a list of text lines, one for each stored row and one for each
    // generator, so that two databases can be compared with a single equality. Tables and
    // generators are sorted by name; rows are left in the order in which they are read.
    const auto contents = [](NewDb &db) {
        QStringList out;
        // The system flag leaves out Firebird's own tables, and the test on the view definition
        // leaves out views, which would repeat rows of other tables. TRIM removes the padding of
        // catalogue names, which would otherwise end up inside the quotes below.
        QSqlQuery tables =
            db.co.Run(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                     "RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"),
                      {});
        while (tables.next()) {
            // In the order the rows are stored: the copy writes them in key order.
            QSqlQuery rows =
                db.co.Run(QStringLiteral("SELECT * FROM \"%1\"").arg(tables.value(0).toString()), {});
            while (rows.next()) {
                QString line = tables.value(0).toString();
                for (int i = 0; i < rows.record().count(); ++i) {
                    const QVariant v = rows.value(i);
                    // The type name makes a change of column type visible even when the text is
                    // equal. NULL is spelled out to tell it from an empty text, and binary values
                    // are written in hex so that zero bytes survive.
                    line += QStringLiteral("|%1:%2").arg(QString::fromLatin1(v.typeName()),
                                                         v.isNull() ? QStringLiteral("NULL")
                                                         : v.typeId() == QMetaType::QByteArray
                                                             ? QString::fromLatin1(v.toByteArray().toHex())
                                                             : v.toString());
                }
                out << line;
            }
        }
        QSqlQuery gens = db.co.Run(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                                                  "RDB$SYSTEM_FLAG = 0 ORDER BY 1"),
                                   {});
        // A step of 0 reads the generator without moving it, so taking the contents does not alter
        // the database.
        while (gens.next())
            out << gens.value(0).toString() + QLatin1Char('=') +
                       db.value(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE")
                                    .arg(gens.value(0).toString()))
                           .toString();
        return out;
    };
    const QStringList expected = contents(a), actual = contents(b);
    EXPECT_EQ(actual, expected);
    // The cases above reached the new file.
    EXPECT_TRUE(expected.filter(QStringLiteral("MENUITEM|")).size() == 5)
        << expected.join('\n').toStdString();
    // The list is not sorted by the query, so it shows the order of storage: the fixture's keys 1
    // and 2, then the three added as 9, 4, 7.
    EXPECT_EQ(b.value(QStringLiteral("SELECT LIST(MENUITEMID) FROM MENUITEM")).toString(),
              QStringLiteral("1,2,4,7,9"));
    EXPECT_EQ(b.value(QStringLiteral("SELECT COST FROM MENUITEM WHERE MENUITEMID = 9")).toDouble(), -0.005);
}

TEST_F(AccessConverterTest, AFailingDataLoopEndsTheConversionAndLeavesNoNewFile)
{
    QList<TJetTable> tables = Version1Tables();
    // Index 13 follows the order of the columns in Version1Tables; if those columns change, the
    // index has to change with them.
    TableOf(tables, QStringLiteral("Order")).Rows[0][13] =
        QVariant(); // a closed order without payment option
    const QString file = writeOld(QStringLiteral("bad.mdb"), tables);
    const QString fdb = FdbPathForMdb(file);
    {
        // The inner block closes the file before the conversion starts, so the text is on disk and
        // the target is not held open by the test itself.
        QFile existing(fdb);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the database before");
    }
    const Run run = convert(file, fdb);
    EXPECT_FALSE(run.Ok);
    // indexOf gives -1 when the line is missing, so the check below is for 0 or more; the log is
    // printed if it fails.
    const int at = int(run.Log.indexOf(QStringLiteral("Upgrade process completed with error:")));
    ASSERT_GE(at, 0) << run.Log.join('\n').toStdString();
    EXPECT_TRUE(run.Log.last().startsWith(QStringLiteral("Please copy all text and send it to ")));
    // A failed run must leave an earlier target exactly as it was, with neither a .bak nor a .conv
    // file beside it.
    EXPECT_EQ(ReadTestFile(fdb), QByteArray("the database before"));
    EXPECT_FALSE(QFile::exists(fdb + QStringLiteral(".bak")));
    EXPECT_FALSE(QFile::exists(fdb + QStringLiteral(".conv")));
}

// The conversion is refused before anything is written when the old file cannot be read or the target is open
// in another program; the target stays as it was.
TEST_F(AccessConverterTest, UnreadableOldFileOrTargetInUseIsRefused)
{
    const QString good = writeOld(QStringLiteral("good.mdb"), Version1Tables());
    const QString notOld = path(QStringLiteral("text.mdb"));
    {
        QFile f(notOld);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file exists and can be opened, so it has to be refused for its contents; this sets
        // it apart from the missing file.
        f.write(QByteArray(8192, 'x'));
    }
    const QString busy = path(QStringLiteral("busy.fdb"));
    Connection::CreateDatabase(busy, QString(), 0, QStringLiteral("SYSDBA"), QString());
    // Stays connected until the test ends, which is what makes the target busy during the loop.
    NewDb holder(busy);
    const QByteArray before = checksum(busy);

    // The last field is a fragment looked for anywhere in the log, so the wording around it may
    // change freely.
    const struct
    {
        const char *name;
        QString mdb, fdb, error;
    } cases[] = {
        {"missing old file", path(QStringLiteral("none.mdb")), path(QStringLiteral("none.fdb")),
         QStringLiteral("cannot be opened")},
        {"not an old database", notOld, path(QStringLiteral("text.fdb")), QStringLiteral("cannot be opened")},
        {"target in use", good, busy, QStringLiteral("is in use by another program")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = convert(c.mdb, c.fdb);
        EXPECT_FALSE(run.Ok);
        EXPECT_TRUE(run.Log.contains(QStringLiteral("Upgrade process completed with error:")));
        EXPECT_TRUE(run.Log.join('\n').contains(c.error)) << run.Log.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(c.fdb + QStringLiteral(".conv")));
    }
    // The refused run did not create a target where there had been none.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.fdb"))));
    EXPECT_EQ(checksum(busy), before);
}

// A damaged file whose catalogue or table lost the map of its pages is refused with the program's error; the
// library would read rows through the missing map and crash.
TEST_F(AccessConverterTest, DamagedPageMapsAreRefused)
{
    const struct
    {
        const char *file, *error;
    } cases[] = {{"damaged-catalogue-map.mdb", "has no readable catalogue"},
                 {"damaged-page-map.mdb", "The table \"Item\" of"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Caught by hand because the message has to be checked too. The constructor, TableNames
        // and ReadRows all stand inside the block, so the error may come from whichever meets the
        // damage first.
        try {
            const TMdbReader reader(FixturePath(QStringLiteral("fuzz/mdb_file/") + QLatin1String(c.file)));
            // FAIL() only returns from the lambda and does not end the loop, but it marks the test
            // as failed as soon as a row is delivered.
            for (const QString &table : reader.TableNames())
                reader.ReadRows(table, [](const QVariantList &) { FAIL() << "a row was read"; });
            // Reached only when the damaged file was read to its end without an exception.
            ADD_FAILURE() << "no error";
        } catch (const EFileError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.error))) << e.message().toStdString();
        }
    }
}
