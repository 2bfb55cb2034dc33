/*
 * Drives the mail window and the notification functions against a local SMTP server and judges
 * them by the record the server keeps of what reached it. The fixture replaces global state (the
 * program folder, the data folder, MemIni, Prefs and MailSubject) in SetUp and puts it back or
 * empties it in TearDown. A test starts a server, writes its port into Prefs, then clicks Send or
 * starts a notification and reads the record with NextRecord. Messages meant for the user land in
 * the prompt, while failed notification mails land on a FakeStatusBar that the test creates
 * beforehand.
 */
#include "reports/engine/SendMail.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/services/MainFrame.h"
#include "data/services/Services.h"
#include "devices/CompanionLib.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/HtmlPage.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// These two go both to the server script as the login it accepts and into Prefs as the login the
// program uses. A test that needs a refused login therefore changes Prefs alone.
const char *const MailUser = "clerk";
const char *const MailPassword = "m4il-Secret";
const QString Page = QStringLiteral("<html><body><h1>Guest Folio</h1><p>Caf\u00e9 7.50</p></body></html>");

// A program folder whose installation trusts the test authority, an application-data folder with the viewer's
// work file, the property "Harbour Inn" and the mail settings of a local SMTP server with STARTTLS and a
// login.
class SendMailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old values are saved before anything is replaced, because TearDown writes them back.
        // The data folder is redirected before the work file is written, so that a path derived
        // from XDG_DATA_HOME points into the temporary folder and not into the user's own.
        m_savedAppFolder = AppFolder;
        AppFolder = programDir.path() + "/";
        WriteInstallation(QStringLiteral("smtp.webmail.example"));
        m_savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", appData.path().toUtf8());
        WriteHtmlFile(GetReportFilePath(), Page);
        MemIni = std::make_unique<TKeltroMemIniFile>();
        MemIni->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"),
                            QStringLiteral("Harbour Inn"));
        Prefs = std::make_unique<TPrefs>();
        Prefs->EmailFromAddress = QStringLiteral("desk@harbour.example");
        Prefs->EmailDoAuth = true;
        Prefs->EmailUserName = QLatin1String(MailUser);
        Prefs->EmailPassword = QLatin1String(MailPassword);
        Prefs->NotifEmail = QStringLiteral("owner@harbour.example");
        // The default subject of the window and, with ".htm" added, the name of the attachment.
        MailSubject = QStringLiteral("Guest Folio from Harbour Inn");
    }
    void TearDown() override
    {
        // The window is destroyed first, while the global settings it was working with still
        // exist.
        form.reset();
        Prefs.reset();
        MemIni.reset();
        MailSubject.clear();
        // qgetenv gives an empty array both for an unset variable and for an empty one, so in both
        // cases the variable is removed.
        if (m_savedData.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_savedData);
        AppFolder = m_savedAppFolder;
    }
    // The program's installation settings with the test authority trusted, short time limits and the
    // webmail provider's host.
    void WriteInstallation(const QString &WebmailHost, int RequestSeconds = 20)
    {
        // The text is read from the program's own file and not from the copy in programDir, so a
        // second call within a test starts afresh and keeps nothing of the first one's values.
        QString text = QString::fromUtf8(ReadTestFile(ProgramDir() + "/installation.ini"));
        // The key must follow a newline, so a longer key that merely ends in the same letters is
        // left alone. The replacement runs up to the end of the line; a key that the file lacks is
        // not added.
        const auto set = [&text](const QString &Key, const QString &Value) {
            text.replace(QRegularExpression("\\n" + Key + "=[^\\n]*"), "\n" + Key + "=" + Value);
        };
        set("TlsCaFile", certs.File("ca.pem"));
        set("NetConnectTimeout", "5");
        set("NetRequestTimeout", QString::number(RequestSeconds));
        set("WebmailSmtpHost", WebmailHost);
        QFile file(programDir.filePath("installation.ini"));
        // ASSERT_TRUE needs a function returning void and leaves just this helper: the calling
        // test runs on, already marked as failed. The file is flushed and closed by its destructor
        // on return, so the program can read the settings straight afterwards.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    NetServer SmtpServer()
    {
        // The script gets its certificate and key, the accepted login and the switch that makes it
        // offer STARTTLS. The caller holds the returned object for as long as the test needs the
        // server.
        return NetServer("smtps_server.py", {certs.File("server.pem"), certs.File("server.key"), MailUser,
                                             MailPassword, "--starttls"});
    }
    // The settings name the server.
    static void Use(const NetServer &Server)
    {
        // Goes into the current Prefs object, so a test that replaces Prefs has to call this
        // again.
        Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(Server.Port());
    }
    // The window shown on its own, as ShowSendMail shows it.
    void ShowForm()
    {
        // The new window is built before the assignment destroys the previous one, so for a moment
        // two of them exist. A subject for the window has to be in MailSubject before this call.
        form = std::make_unique<TfrmSendMail>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    static QString Header(const QJsonObject &Mail, const QString &Name)
    {
        // The record holds the headers as pairs of name and value, and the first match wins. A
        // missing header gives an empty string, just like a header without a value; HasHeader
        // tells the two apart.
        for (const QJsonValue &h : Mail["headers"].toArray())
            if (h[0].toString().compare(Name, Qt::CaseInsensitive) == 0) return h[1].toString();
        return QString();
    }
    static bool HasHeader(const QJsonObject &Mail, const QString &Name)
    {
        for (const QJsonValue &h : Mail["headers"].toArray())
            if (h[0].toString().compare(Name, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    static QStringList Strings(const QJsonValue &Array)
    {
        // A value that is missing or no array gives an empty list, so a comparison with the
        // expected addresses fails instead of crashing.
        QStringList list;
        for (const QJsonValue &v : Array.toArray())
            list.append(v.toString());
        return list;
    }
    // Runs the event loop until Done holds or Seconds passed.
    static bool WaitFor(const std::function<bool()> &Done, int Seconds = 20)
    {
        // qWait keeps delivering events, which the threads' reports to the main thread depend on.
        // Done is evaluated once more after the loop, even when it has just held, so a condition
        // with side effects must stand a further call.
        QElapsedTimer clock;
        clock.start();
        while (!Done() && clock.elapsed() < Seconds * 1000)
            QTest::qWait(20);
        return Done();
    }

    const TestCertificates &certs = TestCertificates::Get();
    // The folders are deleted with the fixture object, which is after TearDown has pointed the
    // globals away from them.
    QTemporaryDir programDir, appData;
    TestPrompt prompt;
    std::unique_ptr<TfrmSendMail> form;

private:
    QString m_savedAppFolder;
    QByteArray m_savedData;
};

} // namespace

TEST_F(SendMailTest, ReportPageGoesWithBlindCopyReceiptsAndTheWorkFileAttached)
{
    NetServer server = SmtpServer();
    ASSERT_TRUE(server.Started());
    Use(server);
    // The placeholder is filled with the property's name from MemIni: "Front Desk of
    // <propertyname>" arrives as "Front Desk of Harbour Inn". A sender name that differs from the
    // property also brings the Organization header.
    Prefs->EmailFromName = QStringLiteral("Front Desk of <propertyname>");
    ShowForm();
    EXPECT_EQ(form->windowTitle(), "Send Mail");
    EXPECT_EQ(form->edtFrom->text(), "desk@harbour.example");
    EXPECT_EQ(form->edtSubject->text(), "Guest Folio from Harbour Inn") << "the caller's subject is offered";
    SaveRendering(QStringLiteral("reports-send-mail"), form.get());
    form->edtTo->setText(QStringLiteral("guest@example.org"));
    form->edtSubject->setText(QStringLiteral("Your folio \u2013 Harbour Inn"));
    // A line holding a single dot ends the message in SMTP unless the sender doubles it. The text
    // must arrive whole, with "Bye" after the dot and with its line ends turned into CRLF.
    form->memMessage->setPlainText(QStringLiteral("Dear guest,\nyour folio is attached.\n.\nBye"));
    form->chkSendCopy->setChecked(true);
    form->chkReadReceipt->setChecked(true);
    form->chkDeliveryReceipt->setChecked(true);
    // The window sends within the click, so the checks below need no waiting.
    QTest::mouseClick(form->btnSend, Qt::LeftButton);

    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(prompt.Messages, QStringList{"Message Sent!"});
    EXPECT_FALSE(form->isVisible()) << "the window closes once the mail went out";
    // In this record "from" and "to" are the envelope, that is, what the server was told to
    // deliver, while "headers" is what the recipient sees. The copy to self shows in the first and
    // must not show in the second.
    const QJsonObject mail = server.NextRecord();
    ASSERT_FALSE(mail.isEmpty()) << server.Errors().toStdString();
    EXPECT_TRUE(mail["tls"].toBool()) << "the server offered STARTTLS, so the mail went encrypted";
    EXPECT_EQ(mail["user"].toString(), "clerk");
    EXPECT_EQ(mail["from"].toString(), "desk@harbour.example");
    EXPECT_EQ(Strings(mail["to"]), (QStringList{"guest@example.org", "desk@harbour.example"}))
        << "the copy to self is in the envelope";
    EXPECT_FALSE(HasHeader(mail, "Bcc")) << "and nowhere in the message";
    // The whole record is searched as text, so the password would be found in whichever field it
    // had slipped into.
    EXPECT_FALSE(QJsonDocument(mail).toJson().contains("m4il-Secret"));
    EXPECT_EQ(Header(mail, "From"), R"("Front Desk of Harbour Inn" <desk@harbour.example>)");
    EXPECT_EQ(Header(mail, "Organization"), "Harbour Inn");
    EXPECT_EQ(Header(mail, "To"), "guest@example.org");
    EXPECT_EQ(Header(mail, "Subject"), "Your folio \u2013 Harbour Inn");
    EXPECT_EQ(Header(mail, "X-Confirm-Reading-To"), "desk@harbour.example");
    // This receipt header carries the sender's name with the address; the other two carry the bare
    // address.
    EXPECT_EQ(Header(mail, "Disposition-Notification-To"),
              R"("Front Desk of Harbour Inn" <desk@harbour.example>)");
    EXPECT_EQ(Header(mail, "Return-Receipt-To"), "desk@harbour.example");
    EXPECT_EQ(mail["text"].toString(), "Dear guest,\r\nyour folio is attached.\r\n.\r\nBye");
    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    // The name comes from MailSubject and not from the subject box, which was changed above.
    EXPECT_EQ(attachments[0]["name"].toString(), "Guest Folio from Harbour Inn.htm") << "named after the document";
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()),
              ReadTestFile(GetReportFilePath()));
}

// With the sender name at its default the property is the sender, without an organisation of its own; the
// notification address is not needed by the window, while a notification without it shows text 630.
TEST_F(SendMailTest, DefaultSenderIsThePropertyAndNotificationsNeedTheirAddress)
{
    NetServer server = SmtpServer();
    ASSERT_TRUE(server.Started());
    Use(server);
    // Cleared before the window opens, to show that sending from the window works without it; the
    // notification further down is then refused for the same reason.
    Prefs->NotifEmail.clear();
    ShowForm();
    form->edtTo->setText(QStringLiteral("guest@example.org"));
    QTest::mouseClick(form->btnSend, Qt::LeftButton);
    const QJsonObject mail = server.NextRecord();
    ASSERT_FALSE(mail.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Header(mail, "From"), R"("Harbour Inn" <desk@harbour.example>)");
    EXPECT_FALSE(HasHeader(mail, "Organization"));
    for (const char *header : {"X-Confirm-Reading-To", "Disposition-Notification-To", "Return-Receipt-To"})
        EXPECT_FALSE(HasHeader(mail, header)) << header << " only when asked for";
    EXPECT_EQ(Strings(mail["to"]), QStringList{"guest@example.org"});

    // The QPointer turns null when the thread object is destroyed, which lets the test see that
    // the thread was freed without owning it.
    QPointer<TSendEmailThr> thread =
        StartNotificationMail(QStringLiteral("Order # 12"), QStringLiteral("bill"));
    // Waits for the message as well as for the end of the thread, so the test relies on no order
    // between the two.
    ASSERT_TRUE(WaitFor([&] { return thread.isNull() && !prompt.Errors.isEmpty(); }));
    EXPECT_EQ(prompt.Errors.constFirst().textNo(), 630);
    EXPECT_EQ(prompt.Errors.constFirst().message(),
              "Please define email parameters in menu Configuration \u2013 Preferences \u2013 Email");
    EXPECT_TRUE(server.NextRecord(300).isEmpty()) << "nothing was sent";
}

// A wrong password shows the server's own error; the window stays open with what the user typed, and the
// password shows nowhere.
TEST_F(SendMailTest, WrongPasswordShowsTheServersErrorAndTheWindowStays)
{
    NetServer server = SmtpServer();
    ASSERT_TRUE(server.Started());
    Use(server);
    // The server still expects MailPassword, so the login is refused.
    Prefs->EmailPassword = QStringLiteral("wr0ng-Secret");
    ShowForm();
    form->edtTo->setText(QStringLiteral("guest@example.org"));
    QTest::mouseClick(form->btnSend, Qt::LeftButton);
    // The count is asserted and not just expected, because constFirst on the next line needs a
    // non-empty list.
    ASSERT_EQ(prompt.Errors.size(), 1);
    const QString error = prompt.Errors.constFirst().fullText();
    // 535 is the SMTP reply code for a failed login; together with the text it proves that the
    // server's answer was passed on and not replaced by a general message.
    EXPECT_TRUE(error.contains("535")) << error.toStdString();
    EXPECT_TRUE(error.contains("Authentication credentials invalid")) << error.toStdString();
    EXPECT_FALSE(error.contains("wr0ng-Secret"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->edtTo->text(), "guest@example.org");
    EXPECT_TRUE(prompt.Messages.isEmpty());
    EXPECT_TRUE(server.NextRecord(300).isEmpty());
}

// What the window refuses before it connects: each case shows its message and the window stays.
TEST_F(SendMailTest, MissingSettingsEmptySenderAndLineBreaksAreRefused)
{
    NetServer server = SmtpServer();
    ASSERT_TRUE(server.Started());
    struct Case
    {
        const char *name;
        std::function<void(TfrmSendMail &)> arrange;
        int textNo;
    };
    const QList<Case> cases = {
        {"no SMTP server", [](TfrmSendMail &) { Prefs->SMTPServer.clear(); }, 630},
        {"no sender name", [](TfrmSendMail &) { Prefs->EmailFromName.clear(); }, 630},
        {"no sender address", [](TfrmSendMail &) { Prefs->EmailFromAddress.clear(); }, 630},
        {"empty From box", [](TfrmSendMail &f) { f.edtFrom->setText(QStringLiteral("  ")); }, 14502},
        {"empty To box", [](TfrmSendMail &f) { f.edtTo->clear(); }, 14503},
        {"line break in the subject",
         [](TfrmSendMail &f) { f.edtSubject->setText(QStringLiteral("Folio\r\nBcc: all@example.org")); },
         14500},
        {"line break in the address",
         [](TfrmSendMail &f) { f.edtTo->setText(QStringLiteral("guest@example.org\nRCPT TO:<x@y>")); },
         14500},
    };
    for (const Case &c : cases) {
        // The prompt collects errors over the whole test, so the list is emptied for the count of
        // one below. New Prefs undo the change of the previous case; the sender name keeps its
        // default, which is enough to get past text 630.
        prompt.Errors.clear();
        Prefs = std::make_unique<TPrefs>();
        Prefs->EmailFromAddress = QStringLiteral("desk@harbour.example");
        Use(server);
        ShowForm();
        form->edtTo->setText(QStringLiteral("guest@example.org"));
        c.arrange(*form);
        QTest::mouseClick(form->btnSend, Qt::LeftButton);
        ASSERT_EQ(prompt.Errors.size(), 1) << c.name;
        EXPECT_EQ(prompt.Errors.constFirst().textNo(), c.textNo) << c.name;
        EXPECT_TRUE(form->isVisible()) << c.name;
    }
    // One check after the loop covers all the cases, since they share this server.
    EXPECT_TRUE(server.NextRecord(300).isEmpty()) << "nothing was sent";
}

// Five notifications started at once all arrive, each on its own thread, while the main thread keeps
// serving its events; each works on the settings of its start, and every thread is freed once done.
TEST_F(SendMailTest, FiveNotificationsAtOnceArriveWhileTheWindowKeepsResponding)
{
    NetServer server = SmtpServer();
    ASSERT_TRUE(server.Started());
    Use(server);
    QList<QPointer<TSendEmailThr>> threads;
    for (int i = 1; i <= 5; ++i)
        threads.append(
            StartNotificationMail(QStringLiteral("Order # %1").arg(i), QStringLiteral("Bill %1").arg(i)));
    // The settings change while the mails may still be going out. The recipient and login checked
    // below are the old ones, so a thread that read Prefs later would fail the test.
    Prefs->NotifEmail = QStringLiteral("changed@harbour.example");
    Prefs->EmailPassword.clear();

    QElapsedTimer sinceTick;
    sinceTick.start();
    // The timer fires about every 10 ms as long as the main thread serves events, and restart()
    // returns the time since the previous tick. The largest such gap therefore tells how long the
    // event loop was held up.
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
    ticker.start(10);
    QStringList subjects;
    // Takes at most one mail a call and goes on polling while the record is empty. As WaitFor
    // calls this again after the fifth mail, a sixth one already there would make the count 6 and
    // fail the test.
    ASSERT_TRUE(WaitFor([&] {
        const QJsonObject mail = server.NextRecord(0);
        if (!mail.isEmpty()) {
            subjects.append(Header(mail, "Subject"));
            EXPECT_EQ(Strings(mail["to"]), QStringList{"owner@harbour.example"});
            EXPECT_EQ(mail["user"].toString(), "clerk");
            // "Order # " has 8 characters, so mid(8) of "Order # 3" is "3" and the text must be
            // "Bill 3". This ties text and subject together whatever the order of arrival.
            EXPECT_EQ(mail["text"].toString(), "Bill " + subjects.constLast().mid(8));
        }
        return subjects.size() == 5;
    })) << subjects.join(", ").toStdString()
        << server.Errors().toStdString();
    EXPECT_LT(longestGap, 1000) << "the main thread was blocked";
    // The threads finish in no fixed order, so the subjects are sorted before they are compared.
    subjects.sort();
    EXPECT_EQ(subjects, (QStringList{"Order # 1", "Order # 2", "Order # 3", "Order # 4", "Order # 5"}));
    EXPECT_TRUE(WaitFor([&] {
        return std::all_of(threads.begin(), threads.end(), [](const auto &t) { return t.isNull(); });
    })) << "finished threads are freed";
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// A notification that fails says so on the main window's status bar; nothing else is disturbed.
TEST_F(SendMailTest, FailedNotificationShowsOnTheStatusBar)
{
    NetServer server = SmtpServer();
    ASSERT_TRUE(server.Started());
    Use(server);
    Prefs->EmailPassword = QStringLiteral("wr0ng-Secret");
    // Created before the mail starts, so that it is in place when the failure is reported.
    FakeStatusBar frame;
    QPointer<TSendEmailThr> thread =
        StartNotificationMail(QStringLiteral("Z-Out Drawer report"), QStringLiteral("Z"));
    ASSERT_TRUE(WaitFor([&] { return thread.isNull() && !frame.MessageTexts.isEmpty(); }));
    const QString text = frame.MessageTexts.constFirst();
    EXPECT_TRUE(text.startsWith("The notification mail \"Z-Out Drawer report\" was not sent: "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("535")) << text.toStdString();
    EXPECT_FALSE(text.contains("wr0ng-Secret"));
    // A failed delivery stays off the prompt, unlike missing mail settings, which are reported
    // there with text 630.
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// The webmail provider that the installation names goes through the companion library's secure mail, and its
// result is passed on.
TEST_F(SendMailTest, WebmailProviderGoesThroughTheSecureMail)
{
    // Started without the STARTTLS switch, unlike SmtpServer().
    NetServer server("smtps_server.py",
                     {certs.File("server.pem"), certs.File("server.key"), MailUser, MailPassword});
    ASSERT_TRUE(server.Started());
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    // The port is known once the server runs, so the installation is written again here. The
    // provider's host and the SMTP server in Prefs must be the same text for the mail to take the
    // companion library's way.
    WriteInstallation(host);
    TKeltroCompanionLib lib;
    Services::Register<TCompanionLib>(&lib);
    Prefs->SMTPServer = host;
    // Called directly and not through a thread, so the result is there on return.
    EXPECT_TRUE(SendNotificationEmail(QStringLiteral("Order # 7"), QStringLiteral("Total 12.50"),
                                      TMailSettings::Current()));
    const QJsonObject mail = server.NextRecord();
    EXPECT_EQ(mail["content"].toString(), "Subject: Order # 7\r\n\r\nTotal 12.50");
    EXPECT_EQ(Strings(mail["to"]), QStringList{"owner@harbour.example"});
    Prefs->EmailPassword = QStringLiteral("wr0ng-Secret");
    FakeStatusBar frame;
    // The settings are taken from Prefs again for this call, which is how the wrong password gets
    // in.
    EXPECT_FALSE(SendNotificationEmail(QStringLiteral("Order # 8"), QString(), TMailSettings::Current()))
        << "a failed secure mail is reported";
    EXPECT_TRUE(WaitFor([&] { return !frame.MessageTexts.isEmpty(); }));
    // The library is a local object, so it is withdrawn before it goes out of scope; otherwise
    // later tests would find a dangling pointer.
    Services::Register<TCompanionLib>(nullptr);
}

// Quitting the program waits for a notification still going out: here to a server that never answers, until
// the installation's time limit ends it and the failure is reported.
TEST_F(SendMailTest, QuittingWaitsForANotificationStillGoingOut)
{
    // Replaces the 20 seconds from SetUp with 2, which bounds how long this test takes.
    WriteInstallation(QStringLiteral("smtp.webmail.example"), 2);
    // The system completes the connection for a listening socket, so the client connects but never
    // receives the server's greeting.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    FakeStatusBar frame;
    QPointer<TSendEmailThr> thread = StartNotificationMail(
        QStringLiteral("Z-Out property close (End of Day) report"), QStringLiteral("Z"));
    QElapsedTimer clock;
    clock.start();
    // Posted as an event, because a quit before exec() has started would have no effect.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // The limit is 2000 ms and the clock starts slightly after the thread, so 1500 leaves some
    // room while still ruling out a quit that did not wait.
    EXPECT_GE(clock.elapsed(), 1500) << "the quit waited for the mail";
    // The thread has ended but its object still exists, as the event loop has stopped. WaitFor
    // then serves the events that deliver the failure message and free the object.
    ASSERT_FALSE(thread.isNull());
    EXPECT_TRUE(thread->isFinished());
    EXPECT_TRUE(WaitFor([&] { return !frame.MessageTexts.isEmpty() && thread.isNull(); }));
}
