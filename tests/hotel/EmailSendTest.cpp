/*
 * Checks the mailing of one message to many recipients in three stages: reading the addresses and
 * filling in a mail, a whole run against a local SMTP server, and the page that starts such a run.
 * Recipients come from the database, a draft with placeholders becomes one mail for each of them,
 * and the test server hands back what it received through NextRecord. Each of those calls takes
 * the next mail in order of arrival, so the order of the calls matters. Both fixtures with a
 * server write the test authority into installation.ini before a connection is made, because the
 * server's certificate is checked against it.
 */
#include "hotel/EmailSend.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "hotel/EmailSender.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {

// The test server is started with this login and the mail settings carry the same one, so both
// sides match. The tests of broken runs also search the error texts for the password, which must
// not turn up there.
const char *const MailUser = "clerk";
const char *const MailPassword = "m4il-Secret";

// Leaves the server and the login unset, which is enough to fill in a mail; Run adds them before
// it connects. The default sender name is a placeholder that PersonalMail replaces with
// PropertyName.
TMailSettings HarbourInn(const QString &FromName = QStringLiteral("<propertyname>"))
{
    TMailSettings settings;
    settings.FromName = FromName;
    settings.FromAddress = QStringLiteral("desk@harbour.example");
    settings.PropertyName = QStringLiteral("Harbour Inn");
    return settings;
}

// A value that is no array gives an empty list, so a field missing from a server record fails the
// comparison instead of stopping the test.
QStringList Strings(const QJsonValue &Array)
{
    QStringList list;
    for (const QJsonValue &v : Array.toArray())
        list << v.toString();
    return list;
}

QStringList Addresses(const QList<TEmailRecipient> &Recipients)
{
    QStringList list;
    for (const TEmailRecipient &r : Recipients)
        list << r.Email;
    return list;
}

// The recipients of each kind on a real database: only non-empty addresses, in the order of the keys.
class EmailRecipientsTest : public DMTestBase
{
};

TEST_P(EmailRecipientsTest, DestinationChoosesTheTableAndSkipsMissingAddresses)
{
    // Null and empty addresses stand between good ones, and Roe gets no first name. The rows go in
    // in the order in which their addresses are expected back.
    for (const char *sql :
         {"insert into Client (lname, fname, email) values ('Lee', 'Ann', 'ann@lee.example')",
          "insert into Client (lname, fname, email) values ('Null', 'No', null)",
          "insert into Client (lname, fname, email) values ('Empty', 'No', '')",
          "insert into Client (lname, email) values ('Roe', 'roe@example.com')",
          "insert into Vendor (fname, lname, email) values ('Val', 'Fish', 'fish@vendor.example')",
          "insert into Vendor (fname, lname, email) values ('Vic', 'Bread', '')",
          "insert into Worker (fname, lname, email) values ('Wes', 'Cook', 'cook@harbour.example')"})
        Exec(QLatin1String(sql));
    // 1 reads Vendor, 2 reads Worker and 0 reads Client. 7 stands for an id without a table of its
    // own: it falls back to the clients and does not give an empty list.
    const struct
    {
        int destId;
        QStringList expected;
    } cases[] = {
        {1, {"fish@vendor.example"}},
        {2, {"cook@harbour.example"}},
        {0, {"ann@lee.example", "roe@example.com"}},
        {7, {"ann@lee.example", "roe@example.com"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Addresses(ReadEmailRecipients(dm->co, c.destId)), c.expected) << c.destId;
    // Roe's first name is null in the database and has to compare equal to an empty string here,
    // since it goes into the mail's text as it is.
    const QList<TEmailRecipient> clients = ReadEmailRecipients(dm->co, 0);
    EXPECT_EQ(clients[0].FirstName, "Ann");
    EXPECT_EQ(clients[0].LastName, "Lee");
    EXPECT_EQ(clients[1].FirstName, "");
}

INSTANTIATE_TEST_SUITE_P(Db, EmailRecipientsTest, ::testing::Values(Where::Embedded), WhereName);

// Each recipient's own names in the body and the To header; the sender and the receipt headers as set.
TEST(PersonalMail, FillsTheRecipientAndTheSender)
{
    // One draft serves the three cases. Its body uses four placeholders: three are filled from the
    // recipient and <propertyname> from the settings.
    TEmailDraft draft{
        QStringLiteral("News"),
        QStringLiteral("Dear <firstname> <lastname> (<email>), greetings from <propertyname>.")};
    // In the second case the empty first name leaves two blanks in the body, "Dear  Roe", while
    // the To name is just "Roe". In the third the line break stays in the body, where it does no
    // harm, but turns into a blank in the To name, because in a header it would end the line.
    const struct
    {
        const char *name;
        QString fromName;
        TEmailRecipient to;
        bool read, delivery;
        QString expectedToName, expectedBody, expectedFrom, expectedOrganization;
    } cases[] = {
        {"default sender: the property name, no organization",
         "<propertyname>",
         {"ann@lee.example", "Ann", "Lee"},
         false,
         false,
         "Ann Lee",
         "Dear Ann Lee (ann@lee.example), greetings from Harbour Inn.",
         "Harbour Inn",
         ""},
        {"own sender name: the property as organization",
         "Front Desk",
         {"roe@example.com", "", "Roe"},
         true,
         true,
         "Roe",
         "Dear  Roe (roe@example.com), greetings from Harbour Inn.",
         "Front Desk",
         "Harbour Inn"},
        {"a line break in a name becomes a blank",
         "<propertyname>",
         {"x@example.com", "A\nB", "C"},
         false,
         true,
         "A B C",
         "Dear A\nB C (x@example.com), greetings from Harbour Inn.",
         "Harbour Inn",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        draft.ReadReceipt = c.read;
        draft.DeliveryReceipt = c.delivery;
        const TMailMessage mail = PersonalMail(HarbourInn(c.fromName), draft, c.to);
        EXPECT_EQ(mail.To, QStringList{c.to.Email});
        EXPECT_EQ(mail.ToName, c.expectedToName);
        EXPECT_EQ(mail.Body, c.expectedBody);
        EXPECT_EQ(mail.FromName, c.expectedFrom);
        EXPECT_EQ(mail.Organization, c.expectedOrganization);
        EXPECT_EQ(mail.Subject, "News");
        // The two receipts are independent of each other. The third case asks for the delivery
        // receipt only, so ReadReceiptTo stays empty while ReturnReceiptTo holds the sender's
        // address.
        EXPECT_EQ(mail.ReadReceiptTo, c.read ? "desk@harbour.example" : "");
        EXPECT_EQ(mail.ReadReceiptName, c.read ? c.expectedFrom : "");
        EXPECT_EQ(mail.ReturnReceiptTo, c.delivery ? "desk@harbour.example" : "");
    }
    // An empty answer means the draft may be sent. The subject with CR LF has to be turned down,
    // because the text behind the break would become a header of its own, here a Bcc with a
    // further recipient.
    EXPECT_TRUE(CheckEmailDraft(draft).isEmpty());
    draft.Subject = QStringLiteral("News\r\nBcc: all@example.com");
    EXPECT_FALSE(CheckEmailDraft(draft).isEmpty());
}

// Runs against a local SMTP server with STARTTLS and a login, from a program folder that trusts its
// authority.
class EmailRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old folder is saved in the same step that sets the new one, ahead of the first
        // assertion: Google Test calls TearDown even after a fatal failure in SetUp, and TearDown
        // puts back whatever was saved. The closing slash is needed because file names are
        // appended to AppFolder directly.
        m_savedAppFolder = std::exchange(AppFolder, programDir.path() + QLatin1Char('/'));
        QString text = QString::fromUtf8(ReadTestFile(ProgramDir() + "/installation.ini"));
        // Replaces the whole line of a key. The pattern asks for a line break right before the
        // key, so it cannot match the tail of a longer name; a key that the text does not contain
        // is not added.
        const auto set = [&text](const QString &Key, const QString &Value) {
            text.replace(QRegularExpression("\\n" + Key + "=[^\\n]*"), "\n" + Key + "=" + Value);
        };
        set("TlsCaFile", certs.File("ca.pem"));
        set("NetConnectTimeout", "5");
        set("NetRequestTimeout", "20");
        // The destructor closes the file when SetUp returns, so the settings are on disk before
        // the test body starts.
        QFile file(programDir.filePath("installation.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    void TearDown() override { AppFolder = m_savedAppFolder; }
    // Options follow the fixed arguments, for example --refuse with an address. A test checks
    // Started() before it sends, and Errors() tells why a start failed.
    NetServer Server(const QStringList &Options = {})
    {
        return NetServer("smtps_server.py", QStringList{certs.File("server.pem"), certs.File("server.key"),
                                                        MailUser, MailPassword, "--starttls"} +
                                                Options);
    }
    // Needs a started server, since the address is built from its port. The body is just "Dear"
    // and the first name, so the text of a received mail shows whose it is. The callback collects
    // the recipients in sent as the run reports them, to be compared with the result and with the
    // server's records.
    TEmailRunResult Run(const NetServer &Server, const QList<TEmailRecipient> &To)
    {
        TMailSettings settings = HarbourInn();
        settings.SMTPServer = QStringLiteral("127.0.0.1:%1").arg(Server.Port());
        settings.DoAuth = true;
        settings.UserName = QLatin1String(MailUser);
        settings.Password = QLatin1String(MailPassword);
        return SendEmailRun(settings, {QStringLiteral("News"), QStringLiteral("Dear <firstname>")}, To,
                            [this](const QString &Recipient) { sent << Recipient; });
    }

    const TestCertificates &certs = TestCertificates::Get();
    QTemporaryDir programDir;
    QStringList sent;
    const QList<TEmailRecipient> three{
        {"ann@lee.example", "Ann", "Lee"}, {"bo@roe.example", "Bo", "Roe"}, {"cy@fox.example", "Cy", "Fox"}};

private:
    QString m_savedAppFolder;
};

// Three recipients, three mails with their own names over one connection and login.
TEST_F(EmailRunTest, OneSessionForAllRecipients)
{
    NetServer server = Server();
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    const TEmailRunResult result = Run(server, three);
    EXPECT_EQ(result.Error, "");
    EXPECT_EQ(result.Sent, 3);
    EXPECT_TRUE(result.Failures.isEmpty()) << result.Failures.join('\n').toStdString();
    EXPECT_EQ(sent, QStringList(
                        {"Ann Lee <ann@lee.example>", "Bo Roe <bo@roe.example>", "Cy Fox <cy@fox.example>"}));
    // The set drops equal values: three mails over one connection leave one peer, while a new
    // connection for each mail would leave more.
    QSet<int> peers;
    for (const char *name : {"Ann", "Bo", "Cy"}) {
        const QJsonObject mail = server.NextRecord();
        // An empty record means that no further mail came. The test stops here, as the checks
        // below would only fail on missing fields.
        ASSERT_FALSE(mail.isEmpty()) << server.Errors().toStdString();
        EXPECT_TRUE(mail["tls"].toBool());
        EXPECT_EQ(mail["user"].toString(), MailUser);
        EXPECT_EQ(mail["text"].toString().trimmed(), QStringLiteral("Dear ") + name);
        peers << mail["peer"].toInt();
    }
    EXPECT_EQ(peers.size(), 1) << "one SMTP session";
}

// A refused recipient and an address that is none do not stop the run: the others get their mail and the
// failures name their addresses.
TEST_F(EmailRunTest, RefusedAddressesAreListedAndTheOthersServed)
{
    NetServer server = Server({"--refuse", "bo@roe.example"});
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    QList<TEmailRecipient> to = three;
    // The list is now Ann, no-address, Bo, Cy. The second entry does not have the form of an
    // address and Bo is refused by the server with 550, so 4 - 2 = 2 mails go out. The failures
    // keep the order of the list, and Cy at the end shows that the session is still usable after a
    // refusal.
    to.insert(1, {"no-address", "No", "Where"});
    const TEmailRunResult result = Run(server, to);
    EXPECT_EQ(result.Error, "");
    EXPECT_EQ(result.Sent, 2);
    ASSERT_EQ(result.Failures.size(), 2);
    EXPECT_TRUE(result.Failures[0].startsWith("no-address: ")) << result.Failures[0].toStdString();
    EXPECT_TRUE(result.Failures[1].startsWith("bo@roe.example: ")) << result.Failures[1].toStdString();
    EXPECT_TRUE(result.Failures[1].contains("550")) << result.Failures[1].toStdString();
    EXPECT_EQ(sent, QStringList({"Ann Lee <ann@lee.example>", "Cy Fox <cy@fox.example>"}));
    // The next mail after Ann's is Cy's, so nothing reached the server for the two between them.
    EXPECT_EQ(Strings(server.NextRecord()["to"]), QStringList{"ann@lee.example"});
    EXPECT_EQ(Strings(server.NextRecord()["to"]), QStringList{"cy@fox.example"});
}

// A server gone after the first mail ends the run with its failure; one was sent.
TEST_F(EmailRunTest, LostServerEndsTheRun)
{
    NetServer server = Server({"--stop-after", "1"});
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    const TEmailRunResult result = Run(server, three);
    EXPECT_EQ(result.Sent, 1);
    // A lost connection is reported once, in Error. Bo and Cy do not appear in Failures, which
    // holds addresses turned down one by one.
    EXPECT_FALSE(result.Error.isEmpty());
    EXPECT_FALSE(result.Error.contains(MailPassword));
    EXPECT_TRUE(result.Failures.isEmpty());
    EXPECT_EQ(sent, QStringList({"Ann Lee <ann@lee.example>"}));
}

} // namespace

namespace {

// The page on a database with clients and three messages, the mail settings of a local SMTP server with
// STARTTLS and a login, and the status bar of a stand-in main window.
class EmailSenderPageTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A fatal failure in the base class returns only from its own SetUp. Without this check
        // the lines below would go on without a database.
        if (HasFatalFailure()) return;
        QString text = QString::fromUtf8(ReadTestFile(AppFolder + "installation.ini"));
        text.replace(QRegularExpression("\\nTlsCaFile=[^\\n]*"), "\nTlsCaFile=" + certs.File("ca.pem"));
        QFile file(AppFolder + "installation.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        // Closed by hand, so that the new text is on disk before the settings and the page are
        // built in this same method.
        file.close();
        MemIni = std::make_unique<TKeltroMemIniFile>();
        MemIni->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"),
                            QStringLiteral("Harbour Inn"));
        // SMTPServer is not filled in here. The first page test relies on that, and the tests that
        // send set it to the port of their own server.
        Prefs = std::make_unique<TPrefs>();
        Prefs->EmailFromName = QStringLiteral("<propertyname>");
        Prefs->EmailFromAddress = QStringLiteral("desk@harbour.example");
        Prefs->EmailDoAuth = true;
        Prefs->EmailUserName = QLatin1String(MailUser);
        Prefs->EmailPassword = QLatin1String(MailPassword);
        // The messages differ in destid and in their receipt flags, so moving between them has to
        // change the page's controls. None is given an sdate, which leaves it null until a run has
        // reached somebody.
        for (const char *sql :
             {"insert into Client (fname, lname, email) values ('Ann', 'Lee', 'ann@lee.example')",
              "insert into Client (fname, lname, email) values ('Bo', 'Roe', 'bo@roe.example')",
              "insert into Client (fname, lname, email) values ('Cy', 'Fox', 'cy@fox.example')",
              "insert into EmailMsg (cdate, destid, subject, body, readreceipt, deliveryreceipt) "
              "values ('2026-12-01 09:00', 0, 'Winter rates', 'Dear <firstname>', '0', '0')",
              "insert into EmailMsg (cdate, destid, subject, body, readreceipt, deliveryreceipt) "
              "values ('2026-12-02 10:30', 1, 'Orders', 'Hello', '0', '1')",
              "insert into EmailMsg (cdate, destid, subject, body, readreceipt, deliveryreceipt) "
              "values ('2026-12-03 11:15', 2, 'Shifts', 'Hi', '1', '0')"})
            Exec(QLatin1String(sql));
        // Built last, because the page lists the messages inserted above and works with the
        // settings.
        page = std::make_unique<TfrmEmailSender>();
        page->resize(720, 520);
        page->show();
    }
    void TearDown() override
    {
        // The page goes first, while the settings and the database it works with still exist. The
        // base class, which was set up first, comes last.
        page.reset();
        Prefs.reset();
        MemIni.reset();
        DMTestBase::TearDown();
    }
    NetServer Server(const QStringList &Options = {})
    {
        return NetServer("smtps_server.py", QStringList{certs.File("server.pem"), certs.File("server.key"),
                                                        MailUser, MailPassword, "--starttls"} +
                                                Options);
    }
    // Clicks "Send" on the first message and waits for the run's end, counting the timer's ticks meanwhile.
    int SendFirst()
    {
        // Send takes the message on which the dataset stands. The first one is "Winter rates", the
        // message whose date SentDate reads.
        page->qryEmailMsgs->First();
        // The timer can tick only while events are handled, so a run that blocked this thread
        // would leave the count at or near zero.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(10);
        QEventLoop wait;
        // Connected before the click, so that the end of a very short run cannot be missed.
        QObject::connect(page.get(), &TfrmEmailSender::RunFinished, &wait, &QEventLoop::quit);
        // After 30 seconds the wait ends even without RunFinished; Sending() is then still true
        // and the check below fails instead of the test hanging. As wait is the timer's receiver,
        // a timeout after this method has returned calls nothing.
        QTimer::singleShot(30000, &wait, &QEventLoop::quit);
        QTest::mouseClick(page->btnSend, Qt::LeftButton);
        EXPECT_TRUE(page->Sending());
        EXPECT_FALSE(page->actSend->isEnabled()) << "one run at a time";
        wait.exec();
        EXPECT_FALSE(page->Sending());
        return ticks;
    }
    // Reads the stored row and not the page's dataset, so a date that is merely shown would not
    // count.
    QVariant SentDate()
    {
        return Value(QStringLiteral("select sdate from EmailMsg where subject = 'Winter rates'"));
    }

    const TestCertificates &certs = TestCertificates::Get();
    FakeStatusBar main;
    std::unique_ptr<TfrmEmailSender> page;
};

// Without a server in the settings nothing is sent and text 630 says where to set it.
TEST_P(EmailSenderPageTest, ListsTheMessagesAndNeedsTheMailSettings)
{
    ASSERT_EQ(page->qryEmailMsgs->RecordCount(), 3);
    EXPECT_EQ(page->windowTitle(), "Email Sender");
    // The first message has destid 0 and is shown as "Clients", the last has destid 2 and is shown
    // as "Workers". The same number is the index in cbxSendTo.
    EXPECT_EQ(page->qryEmailMsgs->FieldByName(QStringLiteral("destname")).AsString(), "Clients");
    page->qryEmailMsgs->Last();
    EXPECT_EQ(page->qryEmailMsgs->FieldByName(QStringLiteral("destname")).AsString(), "Workers");
    EXPECT_EQ(page->cbxSendTo->currentIndex(), 2);
    EXPECT_TRUE(page->chkReadReceipt->isChecked());
    SaveRendering(QStringLiteral("hotel-email-sender"), page.get());

    // Back to "Winter rates", so that the null date checked at the end belongs to the message that
    // was to be sent.
    page->qryEmailMsgs->First();
    QTest::mouseClick(page->btnSend, Qt::LeftButton);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 630);
    EXPECT_EQ(prompt.Errors[0].message(),
              "Please define email parameters in menu Configuration \u2013 Preferences \u2013 Email");
    EXPECT_FALSE(page->Sending());
    EXPECT_TRUE(SentDate().isNull());
}

// Three clients: three mails, each named in the status bar, then the count; the window keeps answering and
// the message gets its sent date.
TEST_P(EmailSenderPageTest, SendsEveryClientTheirMailAndCounts)
{
    NetServer server = Server();
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    // Setting the server now is early enough although the page exists already: it is needed only
    // when Send is clicked.
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    ASSERT_EQ(page->qryEmailMsgs->RecordCount(), 3);
    EXPECT_GT(SendFirst(), 0) << "the window answered during the run";
    EXPECT_EQ(main.MessageTexts,
              QStringList({"Sent to Ann Lee <ann@lee.example>", "Sent to Bo Roe <bo@roe.example>",
                           "Sent to Cy Fox <cy@fox.example>", "Done! Sent to 3 recipients."}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    // The database's client without an address is passed by, and named.
    EXPECT_EQ(prompt.Messages,
              QStringList{"These recipients have no e-mail address and got no mail:\nAnn Lee"});
    EXPECT_FALSE(SentDate().isNull());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(server.NextRecord().isEmpty());
    EXPECT_TRUE(page->actSend->isEnabled());
}

// The second of three refused: the others get theirs and one message names the refused address; a run that
// reached nobody leaves the sent date empty.
TEST_P(EmailSenderPageTest, RefusedAddressIsNamedAndARunToNobodyLeavesTheDate)
{
    {
        NetServer server = Server({"--refuse", "bo@roe.example"});
        ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
        Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(server.Port());
        ASSERT_EQ(page->qryEmailMsgs->RecordCount(), 3);
        SendFirst();
        // Four are counted: the three clients of SetUp and the database's Ann Lee without an
        // address. Bo is refused and that Ann Lee cannot be written to, which leaves 4 - 2 = 2.
        EXPECT_EQ(main.MessageTexts.constLast(),
                  "Sent to 2 of 4 recipients; the others did not get the mail.");
        ASSERT_EQ(prompt.Errors.size(), 1);
        EXPECT_TRUE(prompt.Errors[0].message().contains("bo@roe.example: "))
            << prompt.Errors[0].message().toStdString();
        EXPECT_FALSE(SentDate().isNull());
    }
    // Takes back the date of the first half, as the check at the end would otherwise find it. The
    // statement bypasses the page's dataset, hence the Refresh before the next run.
    Exec(QStringLiteral("update EmailMsg set sdate = null"));
    prompt.Errors.clear();
    // None of the test's servers listens on port 1. The run breaks off before the first mail, so
    // the error counts 0 recipients and no address is listed as refused.
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:1");
    page->qryEmailMsgs->Refresh();
    SendFirst();
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), "The mail could not go on. Sent to 0 recipients.");
    EXPECT_FALSE(prompt.Errors[0].detail().contains(MailPassword));
    EXPECT_TRUE(SentDate().isNull());
}

// Every address refused, one that is no address and clients without one (the database's Ann Lee and Eli): the
// count says nobody got the mail, and one message names each refused address with the server's own reason
// and the clients passed by.
TEST_P(EmailSenderPageTest, RunToNobodyNamesEveryoneWithTheServersReason)
{
    Exec(QStringLiteral("insert into Client (fname, lname, email) values ('Dora', 'Home', 'dora.home')"));
    Exec(QStringLiteral("insert into Client (fname, lname) values ('Eli', 'Nomail')"));
    NetServer server =
        Server({"--refuse", "ann@lee.example", "--refuse", "bo@roe.example", "--refuse", "cy@fox.example"});
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    SendFirst();
    // Six are counted: Ann, Bo and Cy with refused addresses, Dora with text that is no address,
    // and the two clients without one.
    EXPECT_EQ(main.MessageTexts.constLast(), "Sent to 0 of 6 recipients; the others did not get the mail.");
    ASSERT_EQ(prompt.Errors.size(), 1) << prompt.ErrorTexts().join('\n').toStdString();
    const QStringList lines = prompt.Errors[0].message().split('\n');
    // A heading, three refused addresses, dora.home, a second heading and two names make 1 + 3 + 1
    // + 1 + 2 = 8 lines.
    ASSERT_EQ(lines.size(), 8) << prompt.Errors[0].message().toStdString();
    EXPECT_EQ(lines[0], "These addresses did not get the mail:");
    for (int i : {1, 2, 3}) {
        EXPECT_TRUE(lines[i].endsWith("550 No such user here")) << lines[i].toStdString();
        // 221 is the SMTP reply to the end of a session. The reason shown must be the answer to
        // the recipient, not the last thing the server said.
        EXPECT_FALSE(lines[i].contains("221")) << lines[i].toStdString();
    }
    EXPECT_TRUE(lines[1].startsWith("ann@lee.example: ")) << lines[1].toStdString();
    EXPECT_EQ(lines[4], "dora.home: not an e-mail address");
    EXPECT_EQ(
        lines.mid(5),
        QStringList({"These recipients have no e-mail address and got no mail:", "Ann Lee", "Eli Nomail"}));
    EXPECT_TRUE(SentDate().isNull());
}

// Google Test joins a suite with its parameters at start-up, so the tests of this fixture that
// follow further down are run as well.
INSTANTIATE_TEST_SUITE_P(Db, EmailSenderPageTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace

namespace {

// "New" makes a message of now for the clients without receipts; "Delete" asks text 629 and removes the row
// on Yes only; hiding the page saves what was typed.
TEST_P(EmailSenderPageTest, NewDeleteAndHidingSaveTheMessages)
{
    // One second of slack lets a cdate that was cut to whole seconds still pass.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QTest::mouseClick(page->btnNew, Qt::LeftButton);
    Dataset &ds = *page->qryEmailMsgs;
    EXPECT_GE(ds.FieldByName(QStringLiteral("cdate")).AsDateTime(), before);
    EXPECT_EQ(page->cbxSendTo->currentIndex(), 0);
    EXPECT_FALSE(page->chkReadReceipt->isChecked() || page->chkDeliveryReceipt->isChecked());
    page->edtSubject->setFocus();
    QTest::keyClicks(page->edtSubject, QStringLiteral("Spring"));
    // No other step between typing and the query below saves the row, so finding it there shows
    // that hiding the page did.
    page->hide();
    EXPECT_EQ(
        Value(QStringLiteral("select count(*) from EmailMsg where subject = 'Spring' and destid = 0 and "
                             "readreceipt = '0' and deliveryreceipt = '0'"))
            .toInt(),
        1);

    page->show();
    // Puts the dataset on the new message before "Delete" is clicked, whatever row it stands on
    // after the page is shown again.
    ds.Locate(QStringLiteral("subject"), QStringLiteral("Spring"));
    // First No, then Yes. Questions grows over both rounds, so it holds 1 entry and then 2; a
    // second question about the same message is possible only because No left it in place.
    for (const bool yes : {false, true}) {
        prompt.Answers = {yes};
        QTest::mouseClick(page->btnDelete, Qt::LeftButton);
        ASSERT_EQ(prompt.Questions.size(), yes ? 2 : 1);
        EXPECT_EQ(prompt.Questions.constLast(), "Are you sure you want to delete this message?");
    }
    EXPECT_EQ(Value(QStringLiteral("select count(*) from EmailMsg where subject = 'Spring'")).toInt(), 0);
    EXPECT_EQ(ds.RecordCount(), 3);
}

} // namespace

namespace {

// 500 clients: the window answers all along and counts them all, a name beyond ASCII reaching the header
// whole; closing the page during a run ends it after the message on its way.
TEST_P(EmailSenderPageTest, LongRunKeepsTheWindowAnsweringAndEndsWithThePage)
{
    // Removes the three clients of SetUp by the ending of their addresses. The new ones end in
    // example.com, so the number of mails depends only on the rows added here.
    Exec(QStringLiteral("delete from Client where email like '%.example'"));
    Exec(QStringLiteral("insert into Client (fname, lname, email) values ('Zo\u00eb', '\u00c5ngstr\u00f6m', "
                        "'zoe@example.com')"));
    // i runs from 1 to 499; with Zoë that makes 500 clients with an address.
    Exec(QStringLiteral("execute block as declare i integer = 1; begin while (i < 500) do begin insert into "
                        "Client (fname, lname, email) values ('Guest', :i, 'guest' || :i || '@example.com'); "
                        "i = i + 1; end end"));
    NetServer server = Server();
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    EXPECT_GT(SendFirst(), 10) << "the window answered during the run";
    // One text for each of the 500 recipients and the closing count.
    EXPECT_EQ(main.MessageTexts.size(), 501);
    EXPECT_EQ(main.MessageTexts.constLast(), "Done! Sent to 500 recipients.");
    const QJsonObject first = server.NextRecord();
    QString to;
    // A header arrives as a pair: the name at 0, the value at 1.
    for (const QJsonValue &h : first["headers"].toArray())
        if (h[0].toString() == QLatin1String("To")) to = h[1].toString();
    EXPECT_EQ(to, QStringLiteral("Zo\u00eb \u00c5ngstr\u00f6m <zoe@example.com>"));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();

    main.MessageTexts.clear();
    page->qryEmailMsgs->First();
    QTest::mouseClick(page->btnSend, Qt::LeftButton);
    ASSERT_TRUE(page->Sending());
    QElapsedTimer clock;
    clock.start();
    // Handles events by hand until the first recipient is reported, so that the page is destroyed
    // with a run under way. The clock goes on through the destructor, which has to return within
    // the same 20 seconds.
    while (main.MessageTexts.isEmpty() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    page.reset();
    EXPECT_LT(clock.elapsed(), 20000);
    // One of the first run's 500 records was taken above, so 499 are left. At least 500 therefore
    // means that the second run delivered something, and fewer than 900 that it stopped after 400
    // mails at most. The loop ends when no further record comes.
    int received = 0;
    while (!server.NextRecord(1000).isEmpty())
        ++received;
    EXPECT_GE(received, 500);
    EXPECT_LT(received, 900) << "the run ended with the page";
}

} // namespace
