/*
 * Checks the hotel's lock commands (opening the encoder, reading, showing, issuing and erasing a
 * card) by their return values, the texts shown to the user and the calls that reach the library.
 * A test puts a library and its control file in the program folder, runs commands, then compares
 * the prompts and the log with what is expected. The loaded library outlives a single command, so
 * several tests also count loads and openings. The card type names are checked apart, without that
 * setup.
 */
#include "hotel/ProRFL.h"
#include "data/Prefs.h"
#include "foundation/system/AppFolder.h"
#include "tests/hotel/HotelFixture.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QGuiApplication>

namespace {

// Card data as the encoder reads it: the hotel id in characters 9 to 14, the card number in 25 to 32.
QByteArray Card(const char *IdHigh = "02", const char *IdLow = "4005", const char *CardNo = "00001234")
{
    // The pieces are 8, 2, 4, 10, 8 and 8 characters long, 40 in all. An argument of another
    // length than its default would shift the fields behind it.
    return QByteArray("55150100") + IdHigh + IdLow + "0000000000" + CardNo + "00000000";
}

} // namespace

// The key-card commands against the test library, copied into the test's program folder as the vendor's
// library would lie there; the library answers as its control file says and logs every call.
class ProRFLTest : public HotelFixture
{
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        Prefs = std::make_unique<TPrefs>();
    }
    void TearDown() override
    {
        // The library goes first, while the preferences and the program folder still exist. Left
        // loaded, it would carry over into the next test and upset the counts of loads.
        LockFreeLibrary();
        Prefs.reset();
        HotelFixture::TearDown();
    }

    void InstallLibrary(const QString &Name = QStringLiteral("libproRFL.so"))
    {
        // QFile::copy does not overwrite, so a name can be installed once per test. AppFolder is
        // joined without a separator and must end in one. A failed ASSERT leaves just this helper,
        // not the calling test.
        ASSERT_TRUE(QFile::copy(TestBinDir() + QStringLiteral("/fake_prorfl.so"), AppFolder + Name));
    }
    void WriteFile(const QString &Name, const QByteArray &Content,
                   QIODevice::OpenMode Mode = QIODevice::WriteOnly)
    {
        // The default mode truncates, so a new control file replaces all earlier answers; Append
        // keeps the lines already there. The file is closed on return, before the next command can
        // read it.
        QFile f(AppFolder + Name);
        ASSERT_TRUE(f.open(Mode));
        f.write(Content);
    }
    // The library's answers: "key=value" lines.
    void Control(const QByteArray &Lines) { WriteFile(QStringLiteral("fakelock.ini"), Lines); }
    void Control(const QByteArray &CardData, const QByteArray &Others)
    {
        Control("CardData=" + CardData + "\nCardType=6\nETime=2403101200\n" + Others);
    }
    QStringList Log() const
    {
        QFile f(AppFolder + QStringLiteral("fakelock.log"));
        // A missing log counts as no calls, which is what a test expects when no library was
        // loaded.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The logged calls of one entry point (or the load).
    QStringList Calls(const QString &EntryPoint) const
    {
        QStringList calls;
        // The whole first word is compared, so an entry point whose name merely begins the same is
        // not counted.
        for (const QString &line : Log())
            if (line.section(QLatin1Char(' '), 0, 0) == EntryPoint) calls << line;
        return calls;
    }
    QString NotFound(const QString &Name) const
    {
        return Name + QStringLiteral(" is not found in the following path:\n") + AppFolder + Name +
               QStringLiteral("\nExtract all proRFL DLLs as instructed in the manual to:\n") + AppFolder;
    }
};

TEST_P(ProRFLTest, WithoutTheLibraryEveryCommandSaysWhereItWasLookedFor)
{
    EXPECT_FALSE(LockLoadEncoder());
    EXPECT_FALSE(LockReadCard());
    LockShowGuestCard();
    EXPECT_FALSE(LockIssueGuestCard(QStringLiteral("0101"), At(10)));
    EXPECT_FALSE(LockEraseCard());
    const QString notFound = NotFound(QStringLiteral("libproRFL.so"));
    // One identical error for each of the five commands: a failed search does not silence the next
    // one.
    EXPECT_EQ(prompt.ErrorTexts(), QStringList(5, notFound));
    EXPECT_TRUE(prompt.Messages.isEmpty());
    EXPECT_FALSE(LockLibraryLoaded);
    // The failure paths must not leave a wait cursor behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The installation names the file; the message names what was looked for.
    WriteFile(QStringLiteral("installation.ini"), "LockLibraryFile=libkeycards.so\n", QIODevice::Append);
    // Now a library lies under the default name while the settings ask for another. The error and
    // the empty log below show that the default is not used as a fallback.
    InstallLibrary();
    prompt.Errors.clear();
    EXPECT_FALSE(LockLoadEncoder());
    EXPECT_EQ(prompt.ErrorTexts(), QStringList{NotFound(QStringLiteral("libkeycards.so"))});
    EXPECT_TRUE(Log().isEmpty());

    InstallLibrary(QStringLiteral("libkeycards.so"));
    EXPECT_TRUE(LockLoadEncoder());
    EXPECT_EQ(Calls(QStringLiteral("load")).size(), 1);
}

TEST_P(ProRFLTest, AFileThatIsNoLibraryGivesTheLoadersMessage)
{
    WriteFile(QStringLiteral("libproRFL.so"), "MZ this is no library");
    EXPECT_FALSE(LockLoadEncoder());
    ASSERT_EQ(prompt.Errors.size(), 1);
    const QString text = prompt.ErrorTexts().first();
    const QString prefix = QStringLiteral("Loading libproRFL.so returned the error code:\n");
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    // The wording after the prefix comes from the platform's loader and varies, so just its
    // presence is checked: more than ten further characters.
    EXPECT_GT(text.size(), prefix.size() + 10) << "the loader's own message follows";
    EXPECT_FALSE(LockLibraryLoaded);
}

TEST_P(ProRFLTest, AFailedOpeningIsTriedAgainAtTheNextCommand)
{
    InstallLibrary();
    Prefs->LockSystemConnectionType = 1;
    Control(Card(), "initializeUSB=5\n");
    EXPECT_FALSE(LockLoadEncoder());
    EXPECT_FALSE(LockEraseCard());
    EXPECT_EQ(prompt.ErrorTexts(), QStringList(2, QStringLiteral("Open USB Failure\n5")));
    // With the encoder not open, erasing stops before it tries to read a card.
    EXPECT_TRUE(Calls(QStringLiteral("ReadCard")).isEmpty());

    Control(Card(), "initializeUSB=0\n");
    EXPECT_TRUE(LockReadCard());
    EXPECT_EQ(Calls(QStringLiteral("load")).size(), 1);
    // Two failed openings and the successful one, all on a single load: a failed opening keeps the
    // library and repeats just the initialization.
    EXPECT_EQ(Calls(QStringLiteral("initializeUSB")), QStringList(3, QStringLiteral("initializeUSB 1")));
    EXPECT_EQ(LockCardNo, QStringLiteral("00001234"));
    // The id comes from the hexadecimal 02 and 4005: 2 * 65536 = 131072, plus 5, gives 131077. The
    // 4 in 4005 does not count towards it.
    EXPECT_EQ(LockHotelId, QStringLiteral("131077"));
}

TEST_P(ProRFLTest, NoCardToWriteOnMeansNoWrite)
{
    InstallLibrary();
    // Longer than what is reported back: the expected error shows 129 of these 200 letters.
    const QByteArray longData(200, 'A');
    const struct
    {
        const char *Case;
        QByteArray Data;
        // Zero means that the read itself succeeded, so the refusal must then come from the card
        // data.
        int ReadResult;
        QString Error;
    } rows[] = {
        {"read failure", Card(), 7, QStringLiteral("Read Card Failure\n7")},
        {"other card", "1234567890", 0, QStringLiteral("No Valid Card On Reader\n1234567890")},
        {"blank card", Card("02", "4005", "FFFFFFFF"), 0,
         QStringLiteral("This is a blank card, put on a card which can unlock door lock")},
        {"too short for the card number", Card().left(31), 0,
         QStringLiteral("No Valid Card On Reader\n") + QString::fromLatin1(Card().left(31))},
        {"hotel id not hexadecimal", Card("0G"), 0,
         QStringLiteral("No Valid Card On Reader\n") + QString::fromLatin1(Card("0G"))},
        {"the whole buffer filled", longData, 0,
         QStringLiteral("No Valid Card On Reader\n") + QString(129, QLatin1Char('A'))},
        {"no data", "", 0, QStringLiteral("No Valid Card On Reader\n")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        prompt.Errors.clear();
        Control(row.Data, "ReadCard=" + QByteArray::number(row.ReadResult) + "\n");
        EXPECT_FALSE(LockIssueGuestCard(QStringLiteral("0101"), At(10)));
        EXPECT_FALSE(LockEraseCard());
        // One error from issuing and one from erasing, with the same text, as both commands check
        // the card before they write.
        EXPECT_EQ(prompt.ErrorTexts(), QStringList(2, row.Error));
    }
    // The log is not cleared between rows, so these checks after the loop cover all of them.
    EXPECT_TRUE(Calls(QStringLiteral("GuestCard")).isEmpty());
    EXPECT_TRUE(Calls(QStringLiteral("CardErase")).isEmpty());
    EXPECT_TRUE(prompt.Messages.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_P(ProRFLTest, IssuesAGuestCardForTheStayRoomsLock)
{
    InstallLibrary();
    // 300 is 256 + 44, hence the 44 in the logged call.
    Prefs->LockSystemConnectionType = 300; // its low byte goes to the library
    const int room = Room(QStringLiteral("101"), RoomType(0, 50));
    Exec(QStringLiteral("update Room set lockno = '0101' where roomid = ?"), {room});
    Control(Card(), "");

    // The card's start time is the current time in whole minutes. The minute may turn during the
    // call, so the time before and the time after are both accepted.
    const QByteArray before = LockTimeText(QDateTime::currentDateTime());
    EXPECT_TRUE(LockIssueStayRoomCard(room, At(10, 0)));
    const QByteArray after = LockTimeText(QDateTime::currentDateTime());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(u'|').toStdString();
    const QStringList guestCard = Calls(QStringLiteral("GuestCard"));
    ASSERT_EQ(guestCard.size(), 1);
    const QStringList args = guestCard.first().split(QLatin1Char(' '));
    ASSERT_EQ(args.size(), 10);
    // The card number 00001234 is passed as a number and loses its leading zeros.
    EXPECT_EQ(args.mid(1, 6).join(u' '), QStringLiteral("44 131077 1234 0 0 1"));
    EXPECT_TRUE(args[7] == QLatin1String(before) || args[7] == QLatin1String(after)) << args[7].toStdString();
    // The end of validity as YYMMDDHHMM, 10 March 2024 at 12:00, then the lock number stored with
    // the room above.
    EXPECT_EQ(args.mid(8).join(u' '), QStringLiteral("2403101200 0101"));
    EXPECT_EQ(prompt.Messages,
              QStringList{QStringLiteral("The card was successfully issued\nCard No: 00001234\n"
                                         "Expiration date: Sunday, March 10, 2024 12:00")});

    Control(Card(), "GuestCard=3\n");
    EXPECT_FALSE(LockIssueGuestCard(QStringLiteral("0101"), At(10)));
    EXPECT_EQ(prompt.ErrorTexts(), QStringList{QStringLiteral("Issue Card Error\n3")});
    // Still the one message of the successful issue; the failed one adds none.
    EXPECT_EQ(prompt.Messages.size(), 1);

    EXPECT_EQ(LockTimeText(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), QByteArray("2412312359"));
}

TEST_P(ProRFLTest, ErasesAndShowsTheCardOnTheEncoder)
{
    InstallLibrary();
    Prefs->LockSystemConnectionType = 300;
    Control(Card(), "");
    EXPECT_TRUE(LockEraseCard());
    EXPECT_EQ(Calls(QStringLiteral("CardErase")),
              QStringList{QStringLiteral("CardErase 44 131077 ") + Card()});

    {
        // The capture is limited to this block, so it holds what showing the card logs and nothing
        // of the later commands.
        LogCapture log;
        LockShowGuestCard();
        EXPECT_TRUE(log.Text().contains(QLatin1String("CardNo: read"))) << log.Text().toStdString();
        EXPECT_FALSE(log.Text().contains(QLatin1String("00001234"))) << "the card's number opens a door";
    }
    EXPECT_EQ(prompt.Messages,
              QStringList{QStringLiteral("Card No: 00001234\nHotel ID: 131077\nCard Type: Guest "
                                         "Card\nExpiry[YYMMDDHHMM]: 2403101200")});
    EXPECT_EQ(Calls(QStringLiteral("GetGuestETimeByCardDataStr")),
              QStringList{QStringLiteral("GetGuestETimeByCardDataStr 131077 ") + Card()});

    // What the library cannot tell is left out.
    Control(Card(), "GetCardTypeByCardDataStr=1\nGetGuestETimeByCardDataStr=1\nCardErase=9\n");
    LockShowGuestCard();
    // With both queries answering 1, the text ends after the hotel id, without labels for the
    // missing type and expiry.
    EXPECT_EQ(prompt.Messages.last(), QStringLiteral("Card No: 00001234\nHotel ID: 131077\n"));
    EXPECT_FALSE(LockEraseCard());
    EXPECT_EQ(prompt.ErrorTexts(), QStringList{QStringLiteral("Erase Card Error\n9")});

    // Several commands, one load and one opening of the encoder.
    EXPECT_EQ(Calls(QStringLiteral("load")).size(), 1);
    EXPECT_EQ(Calls(QStringLiteral("initializeUSB")), QStringList{QStringLiteral("initializeUSB 44")});
    EXPECT_TRUE(Calls(QStringLiteral("GetDLLVersion")).isEmpty());
    EXPECT_TRUE(Calls(QStringLiteral("GetGuestLockNoByCardDataStr")).isEmpty());
}

TEST(ProRFLCardTypes, NamesByCode)
{
    const struct
    {
        // Upper-case hexadecimal digits without a type of their own, such as 9 and E, give
        // "Unknown". Characters outside that range, the lower-case a and the null character
        // included, give an empty name.
        char Code;
        const char *Name;
    } rows[] = {{'0', "Reset Card"}, {'6', "Guest Card"}, {'9', "Unknown"},    {'A', "Emergency Card"},
                {'D', "Floor Card"}, {'E', "Unknown"},    {'F', "Blank Card"}, {'a', ""},
                {'G', ""},           {'\0', ""}};
    for (const auto &row : rows)
        EXPECT_EQ(CardTypeName(row.Code), QString::fromLatin1(row.Name)) << row.Code;
}

// A TEST_P suite runs only when instantiated; here it runs once, with the embedded database.
INSTANTIATE_TEST_SUITE_P(Db, ProRFLTest, ::testing::Values(Where::Embedded), WhereName);
