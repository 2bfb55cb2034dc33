/*
 * Checks the journal files that WriteElectronicJournal leaves in the data folder. The fixture
 * turns the preference on and sets a name and a phone; the tests then write entries for one fixed
 * day and look at the file's text, its permissions, its absence or the error raised. The header
 * function builds the expected heading separately, so that whole files can be compared.
 */
#include "logic/ElectronicJournal.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <sys/stat.h>

namespace {

class ElectronicJournalTest : public DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        // A fatal failure in the base class only returns from its own SetUp, so without this check
        // the lines below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        Prefs->CreateEJournal = true;
        SetProp("Name", QStringLiteral("Hotel Alpina"));
        // The blanks around the number show that the header trims its properties.
        SetProp("Phone", QStringLiteral(" 555-0100 "));
    }
    // Gives both the file name's 15032025 and the title's 15/03/2025.
    const QDate day{2025, 3, 15};
};

// The header: the title line and nine property lines, each trimmed and centred to 38 characters, then an
// empty line.
QString header()
{
    auto line = [](const QString &Text) {
        // An odd blank goes to the right: the title has 19 characters, so 19 are missing, 9 before
        // it and 10 after.
        const int missing = 38 - int(Text.size());
        return QString(missing / 2, QLatin1Char(' ')) + Text +
               QString(missing - missing / 2, QLatin1Char(' ')) + QStringLiteral("\r\n");
    };
    QString h = line(QStringLiteral("eJournal 15/03/2025")) + line(QStringLiteral("Hotel Alpina")) +
                line({}) + line(QStringLiteral("555-0100"));
    for (int i = 0; i < 6; ++i)
        h += line({});
    return h + QStringLiteral("\r\n");
}

} // namespace

TEST_P(ElectronicJournalTest, EntriesFollowOneHeaderPerFile)
{
    // The first flag picks the ejfc file over the ej file, and the second adds another header
    // after the entry. Text between command tags is left out, and a command never closed drops the
    // rest, here the "x".
    WriteElectronicJournal(QStringLiteral("Bill 1\r\nTotal 10.00"), false, false, day);
    WriteElectronicJournal(QStringLiteral("Bill 2<command>\x1b"
                                          "p</command> cut<command>x"),
                           false, true, day);
    WriteElectronicJournal(QStringLiteral("Invoice 7"), true, false, day);

    const QString plain = dataDir.filePath(QStringLiteral("ej15032025.txt"));
    const QString invoices = dataDir.filePath(QStringLiteral("ejfc15032025.txt"));
    EXPECT_EQ(QString::fromUtf8(ReadTestFile(plain)),
              header() + QStringLiteral("Bill 1\r\nTotal 10.00\r\nBill 2 cut\r\n") + header());
    EXPECT_EQ(QString::fromUtf8(ReadTestFile(invoices)), header() + QStringLiteral("Invoice 7\r\n"));
}

// The journal is for its owner and group whatever the umask; a file found more open is narrowed.
TEST_P(ElectronicJournalTest, JournalIsNotReadableByOthers)
{
    const QString plain = dataDir.filePath(QStringLiteral("ej15032025.txt"));
    // With no umask the file's mode depends on the journal alone. The umask belongs to the whole
    // process, so it is put back below.
    const mode_t saved = umask(0);
    WriteElectronicJournal(QStringLiteral("Bill 1"), false, false, day);
    EXPECT_EQ(FileMode(plain), DataFileMode);
    QFile::setPermissions(plain, QFile::permissions(plain) | QFileDevice::ReadOther | QFileDevice::WriteOther);
    WriteElectronicJournal(QStringLiteral("Bill 2"), false, false, day);
    umask(saved);
    EXPECT_EQ(FileMode(plain), DataFileMode);
}

TEST_P(ElectronicJournalTest, NothingWithoutThePreference)
{
    Prefs->CreateEJournal = false;
    WriteElectronicJournal(QStringLiteral("Bill"), false, false, day);
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("ej15032025.txt"))));
}

TEST_P(ElectronicJournalTest, FileThatCannotBeWrittenIsNamed)
{
    const QString name = dataDir.filePath(QStringLiteral("ej15032025.txt"));
    ASSERT_TRUE(QDir().mkdir(name)); // a folder in the file's place
    try {
        WriteElectronicJournal(QStringLiteral("Bill"), false, false, day);
        FAIL() << "no error";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ej15032025.txt"))) << e.message().toStdString();
    }
}

KELTRO_DB_TESTS(ElectronicJournalTest);
