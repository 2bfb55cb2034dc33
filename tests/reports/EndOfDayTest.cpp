#include "reports/endofday/EndOfDay.h"
#include "data/DM.h"
#include "data/DbBackup.h"
#include "data/LoginValues.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/controls/KeltroButton.h"
#include "logic/OrderNumbers.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include "reports/endofday/Backup.h"
#include "reports/endofday/EndOfDayForm.h"
#include "reports/endofday/EndOfDayProgress.h"
#include "reports/endofday/EndOfDayToolbar.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/reports/XZOutTestBase.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLockFile>
#include <QMap>
#include <QProgressBar>
#include <QSet>
#include <QSysInfo>
#include <QTest>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <latch>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <sys/time.h>
#include <zip.h>

namespace {

using Choice = TEndOfDayChoice;

// A day of the point of sale ready for its end of day: orders and payments reconciled in a drawer with its
// count, a ticket series of the day, and short numbers running; the bill printer appends what it prints to
// Printed.
class EndOfDayTest : public XZOutTestBase
{
protected:
    void SetUp() override
    {
        XZOutTestBase::SetUp();
        if (HasFatalFailure()) return;
        BillPrinter = new TPOSPrinter;
        Printed = dataDir.filePath(QStringLiteral("printed.txt"));
        const QString section = QStringLiteral("frmBillConfig");
        MemIni->WriteInteger(section, QStringLiteral("PrinterType"), 4);
        MemIni->WriteString(section, QStringLiteral("PrnCommand"),
                            QStringLiteral("sh -c \"cat $0 >> $1\" <billfile> ") + Printed);
        MemIni->WriteBool(section, QStringLiteral("IsFiscalPrinter"), false);
        LoadBillPrinterSettings(*MemIni);
        Prefs->ZOutPrintMode = 1;
        Prefs->UseTickets = true;
        Prefs->UseShortNumbers = true;
        CurrentWorkerID = m_worker;
        Drawer = Value(QStringLiteral("insert into ZDrawer (workstationid, workerid, sdate) values (1, ?, "
                                      "current_timestamp) returning zdrawerid"),
                       {m_worker})
                     .toInt();
        Exec(QStringLiteral("insert into ZMediaCount (zbegin, zcount, zleave, payoptionid, zdrawerid, "
                            "workstationid) values (0, 10, 0, 1, ?, 1)"),
             {Drawer});
        for (int no : {1, 2}) {
            const int order = Order(no, "10", "10");
            Payment(order, Cash, "10");
        }
        Reconcile();
        const int type =
            Value(QStringLiteral("insert into OrderType (name, code, series, ticketcount, calctax5, "
                                 "calctax6) values ('Bar', 'b', 'A', 1000, '0', '0') returning "
                                 "ordertypeid"))
                .toInt();
        Exec(QStringLiteral("insert into OrderTypeSeq (ordertypeid, series, firstno, lastno) values (?, 'A', "
                            "1, 9)"),
             {type});
        NextShortNo(dm->co);
        NextShortNo(dm->co);
    }
    void TearDown() override
    {
        delete BillPrinter;
        BillPrinter = nullptr;
        CurrentWorkerID = 0;
        MemIni->WriteBool(QStringLiteral("frmBillConfig"), QStringLiteral("IsFiscalPrinter"), false);
        LoadBillPrinterSettings(*MemIni);
        XZOutTestBase::TearDown();
    }
    // The drawer reconciliation of every closed order and payment.
    void Reconcile()
    {
        for (const char *table : {"SOrder", "OrderPmnt"})
            Exec(QStringLiteral("update %1 set status = 2, zdrawerid = ? where coalesce(status, 1) = 1")
                     .arg(QLatin1String(table)),
                 {Drawer});
    }
    // Answers the end of day's dialog: Answer's boxes and OK, or Cancel; Check sees the dialog first.
    void Answer(std::optional<Choice> Answer, std::function<void(TfrmEndOfDay *)> Check = {})
    {
        OnNextModal([this, Answer, Check](QWidget *Modal) {
            // The steps an earlier end of day left due show their progress before the dialog.
            if (qobject_cast<TfrmEndOfDayProgress *>(Modal)) return this->Answer(Answer, Check);
            auto *dialog = qobject_cast<TfrmEndOfDay *>(Modal);
            ASSERT_TRUE(dialog) << Modal->metaObject()->className();
            if (Check) Check(dialog);
            if (!Answer) return dialog->reject();
            dialog->chkRunZOut->setChecked(Answer->RunZOut);
            dialog->chkBackup->setChecked(Answer->Backup);
            dialog->chkUploadSalesFile->setChecked(Answer->Upload);
            dialog->accept();
        });
    }
    int Count(const QString &Sql) { return Value(Sql).toInt(); }
    QString PrintedText() const
    {
        QFile file(Printed);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList Archives() const
    {
        return QDir(dataDir.filePath(QStringLiteral("Backup"))).entryList({QStringLiteral("*.zip")});
    }

    int Drawer = 0;
    QString Printed;
};

// The entries of a zip archive, and its file Entry written to Target.
QSet<QString> ZipEntries(const QString &Archive, const QString &Entry = {}, const QString &Target = {})
{
    QSet<QString> names;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(Archive).constData(), ZIP_RDONLY, &error);
    if (!zip) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
        names.insert(name);
        if (name != Entry) continue;
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        QFile out(Target);
        if (!file || !out.open(QIODevice::WriteOnly)) continue;
        char buffer[65536];
        for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;)
            out.write(buffer, n);
        zip_fclose(file);
    }
    zip_close(zip);
    return names;
}

// Claims of the end of day's steps that lapse after Seconds, for as long as it lives.
struct TShortClaims
{
    explicit TShortClaims(int Seconds) : saved(EndOfDayClaimSeconds) { EndOfDayClaimSeconds = Seconds; }
    ~TShortClaims() { EndOfDayClaimSeconds = saved; }
    int saved;
};

// The mode an unpacked entry of the archive takes, by the entry's name; -1 for an entry made elsewhere than
// on Unix, whose attributes hold no mode.
QMap<QString, int> ZipEntryModes(const QString &Archive)
{
    QMap<QString, int> modes;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(Archive).constData(), ZIP_RDONLY, &error);
    if (!zip) return modes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes);
        modes[QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0))] =
            system == ZIP_OPSYS_UNIX ? int((attributes >> 16) & 07777) : -1;
    }
    zip_close(zip);
    return modes;
}

// A TCP relay on 127.0.0.1 to a server port, the network between a workstation and the server: Freeze stops
// it forwarding either way without closing anything, as a cable pulled out does.
class TFreezableRelay
{
public:
    explicit TFreezableRelay(int Target) : m_target(Target)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            throw std::runtime_error("relay: no listening socket");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~TFreezableRelay()
    {
        m_stop = true;
        m_thread.join();
        for (const auto &[a, b] : m_pairs) {
            ::close(a);
            ::close(b);
        }
        ::close(m_listen);
    }
    int Port() const { return m_port; }
    void Freeze(bool On) { m_frozen = On; }

private:
    void run()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            const bool frozen = m_frozen;
            if (!frozen)
                for (const auto &[a, b] : m_pairs) {
                    fds.push_back({a, POLLIN, 0});
                    fds.push_back({b, POLLIN, 0});
                }
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) accept();
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const auto &pair = m_pairs[(i - 1) / 2];
                const int to = fds[i].fd == pair.first ? pair.second : pair.first;
                char buffer[65536];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                for (ssize_t done = 0; n > 0 && done < n;) {
                    const ssize_t w = ::write(to, buffer + done, size_t(n - done));
                    if (w <= 0) break;
                    done += w;
                }
            }
        }
    }
    void accept()
    {
        const int client = ::accept(m_listen, nullptr, nullptr);
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(m_target));
        if (::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        m_pairs.emplace_back(client, server);
    }

    int m_target, m_listen = -1, m_port = 0;
    std::atomic<bool> m_stop{false}, m_frozen{false};
    std::vector<std::pair<int, int>> m_pairs;
    std::thread m_thread;
};

} // namespace

// Any payment still open or closed, on any till, refuses the end of day with its order number and changes
// nothing; a closed deposit's payment refuses too, under its own id and never under an order sharing it.
TEST_P(EndOfDayTest, OpenOrClosedPaymentRefusesWithItsNumber)
{
    const struct
    {
        const char *name;
        int status, paidFor;
        const char *listed;
    } cases[] = {{"closed payment", 1, 0, "71"},
                 {"open payment", 0, 0, "71"},
                 {"closed tips", 1, 1, "71"},
                 {"closed deposit", 1, 2, "deposit"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int order = Order(71, "5", "5");
        Exec(QStringLiteral("update SOrder set status = 2 where orderid = ?"), {order});
        Exec(QStringLiteral(
                 "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, "
                 "status) values (?, ?, 1, 5, 5, 0, ?, ?)"),
             {order, c.paidFor, m_worker, c.status});
        prompt.Errors.clear();
        EXPECT_FALSE(RunEndOfDay(dm->co));
        ASSERT_EQ(prompt.Errors.size(), 1);
        const QString text = prompt.Errors[0].message();
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("There are some open or closed orders.\nPlease close and "
                                           "reconcile orders before End of Day.\nSee orders with numbers: ") +
                            QLatin1String(c.listed)))
            << text.toStdString();
        if (c.paidFor == 2) {
            EXPECT_TRUE(text.endsWith("deposit " + QString::number(order))) << "not its order's 71";
        }
        EXPECT_EQ(Count("select count(*) from ZSite"), 0);
        EXPECT_EQ(Count("select count(*) from SOrder where status = 3 or zsiteid is not null"), 0);
        // The unit of work checks again: a payment closed on another workstation after the dialog opened.
        EXPECT_THROW(CloseBusinessDay(dm->co, m_worker, QDateTime::currentDateTime(), 0, 0), AppError);
        EXPECT_EQ(Count("select count(*) from ZSite"), 0);
        Exec(QStringLiteral("delete from OrderPmnt where orderid = ?"), {order});
        Exec(QStringLiteral("delete from SOrder where orderid = ?"), {order});
    }
}

// OK binds the drawers, their counts, payments, orders and ticket series to one new end of day, restarts the
// short numbers, and with the Z-out box unticked prints and mails nothing; a count of no drawer (the begin
// cash of the next shift) stays with its shift; Cancel changes nothing.
TEST_P(EndOfDayTest, OkBindsTheDayToOneEndOfDay)
{
    Prefs->SendEmailOnEndOfDay = true;
    Exec(QStringLiteral("insert into ZMediaCount (zbegin, payoptionid, workstationid) values (50, 1, 1)"));
    NotifyMailBody.clear();
    Answer(std::nullopt);
    EXPECT_TRUE(RunEndOfDay(dm->co));
    EXPECT_EQ(Count("select count(*) from ZSite"), 0) << "Cancel";

    // The indexes of the day's orders and payments were made on empty tables: the end of day computes how
    // selective they are now.
    const QString unknown = QStringLiteral("select count(*) from rdb$indices where rdb$relation_name in "
                                           "('SORDER', 'ORDERPMNT') and coalesce(rdb$statistics, 0) = 0");
    EXPECT_GT(Value(unknown).toInt(), 0);
    Answer(Choice{false, false, false});
    EXPECT_TRUE(RunEndOfDay(dm->co));
    EXPECT_EQ(Value(unknown).toInt(), 0) << "statistics computed";
    EXPECT_EQ(prompt.Messages, QStringList{"Done!"});
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    const int z = Count("select max(zsiteid) from ZSite");
    EXPECT_EQ(Count("select count(*) from ZSite"), 1);
    EXPECT_EQ(Value("select workerid from ZSite").toInt(), m_worker);
    for (const char *table : {"ZDrawer", "ZMediaCount", "OrderPmnt", "SOrder", "OrderTypeSeq"})
        EXPECT_EQ(Count(QStringLiteral("select count(*) from %1 where zsiteid is distinct from %2")
                            .arg(QLatin1String(table))
                            .arg(z)),
                  QLatin1String(table) == QLatin1String("ZMediaCount") ? 1 : 0)
            << table;
    EXPECT_EQ(
        Count("select count(*) from ZMediaCount where zsiteid is null and zdrawerid is null and zbegin = 50"),
        1)
        << "the running begin cash";
    EXPECT_EQ(Count("select count(*) from SOrder where status = 3"), 2);
    EXPECT_EQ(Count("select count(*) from OrderPmnt where status = 3"), 2);
    EXPECT_EQ(NextShortNo(dm->co), 1);
    EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, 0u);
    EXPECT_TRUE(PrintedText().isEmpty());
    EXPECT_TRUE(NotifyMailBody.isEmpty()) << "nothing to mail";
    EXPECT_TRUE(Archives().isEmpty());
}

// The business day decides the last day of the month: 00:30 on 1 June belongs to 31 May with
// MidnightMinutes 60.
TEST_P(EndOfDayTest, LastDayOfMonthFollowsTheBusinessDay)
{
    const struct
    {
        const char *name;
        QDateTime now;
        int midnight;
        bool last;
    } cases[] = {{"00:30 on 1 June, shift 60", QDateTime(QDate(2024, 6, 1), QTime(0, 30)), 60, true},
                 {"01:30 on 1 June, shift 60", QDateTime(QDate(2024, 6, 1), QTime(1, 30)), 60, false},
                 {"00:30 on 1 June, no shift", QDateTime(QDate(2024, 6, 1), QTime(0, 30)), 0, false},
                 {"29 February 2024", QDateTime(QDate(2024, 2, 29), QTime(12, 0)), 0, true},
                 {"30 May", QDateTime(QDate(2024, 5, 30), QTime(23, 59)), 0, false}};
    for (const auto &c : cases) {
        Prefs->MidnightMinutes = c.midnight;
        EXPECT_EQ(IsLastDayOfMonth(c.now), c.last) << c.name;
    }
    Prefs->MidnightMinutes = 0;
}

// With tickets on the last day of the month, the property close and the monthly Z-out both print, and only
// the property close is mailed with SendEmailOnEndOfDay; each step is taken off the due row as it is done.
TEST_P(EndOfDayTest, PropertyCloseAndMonthlyPrintAndThePropertyCloseIsMailed)
{
    const TestCertificates &certs = TestCertificates::Get();
    SetInstallationValues(programDir.filePath(QStringLiteral("installation.ini")),
                          {{QStringLiteral("TlsCaFile"), certs.File(QStringLiteral("ca.pem"))}});
    NetServer server(QStringLiteral("smtps_server.py"),
                     {certs.File(QStringLiteral("server.pem")), certs.File(QStringLiteral("server.key")),
                      QStringLiteral("clerk"), QStringLiteral("m4il-Secret"), QStringLiteral("--starttls")});
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    Prefs->EmailFromAddress = QStringLiteral("desk@seaview.example");
    Prefs->EmailDoAuth = true;
    Prefs->EmailUserName = QStringLiteral("clerk");
    Prefs->EmailPassword = QStringLiteral("m4il-Secret");
    Prefs->NotifEmail = QStringLiteral("owner@seaview.example");
    Prefs->SendEmailOnEndOfDay = true;

    const int z = CloseBusinessDay(dm->co, m_worker, QDateTime::currentDateTime(), 0, edsZOut | edsMonthly);
    EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, unsigned(edsZOut | edsMonthly));
    EXPECT_EQ(ReadEndOfDayDue(dm->co).ZSiteId, z);
    EXPECT_TRUE(FinishEndOfDay(dm->co, ReadEndOfDayDue(dm->co)));
    const QString printed = PrintedText();
    EXPECT_TRUE(printed.contains("Z-Out Restaurant Close")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Z-Out Monthly")) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("No: %1").arg(z)));
    EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, 0u);

    const QJsonObject mail = server.NextRecord(20000);
    ASSERT_FALSE(mail.isEmpty()) << server.Errors().toStdString();
    QString subject;
    for (const QJsonValue &h : mail[QLatin1String("headers")].toArray())
        if (h[0].toString().compare(QLatin1String("Subject"), Qt::CaseInsensitive) == 0)
            subject = h[1].toString();
    EXPECT_EQ(subject, "Z-Out property close (End of Day) report");
    const QString text = mail[QLatin1String("text")].toString();
    EXPECT_TRUE(text.contains("Z-Out Restaurant Close")) << text.toStdString();
    EXPECT_FALSE(text.contains("Z-Out Monthly"));
    EXPECT_TRUE(server.NextRecord(1500).isEmpty()) << "the monthly report is not mailed";
}

// A hidden backup box stays ticked and the end of day backs up; a hidden upload box stays unticked.
TEST_P(EndOfDayTest, HiddenBackupBoxStillBacksUp)
{
    Prefs->ShowBackupDataOption = false;
    Prefs->ShowUploadSalesDataOption = false;
    Prefs->GetFTPServer(0).FTPSite = QStringLiteral("127.0.0.1");
    Answer(Choice{false, true, false}, [](TfrmEndOfDay *Dialog) {
        EXPECT_TRUE(Dialog->chkBackup->isHidden());
        EXPECT_TRUE(Dialog->chkBackup->isChecked());
        EXPECT_TRUE(Dialog->chkUploadSalesFile->isHidden());
        EXPECT_FALSE(Dialog->chkUploadSalesFile->isChecked());
        EXPECT_TRUE(Dialog->chkRunZOut->isChecked());
        SaveRendering(QStringLiteral("EndOfDay"), Dialog);
    });
    EXPECT_TRUE(RunEndOfDay(dm->co));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Archives().size(), 1);
    EXPECT_EQ(prompt.Messages, QStringList{"Done!"});
}

// The archive's name and folder follow the settings; a name that leaves the folder is refused.
TEST_P(EndOfDayTest, BackupNameRules)
{
    const QDateTime at(QDate(2024, 5, 31), QTime(23, 5));
    const struct
    {
        const char *name, *setting, *expected;
    } names[] = {{"empty setting", "", "backup20240531-2305.zip"},
                 {"the default setting", "backup<yyyy><mm><dd>-<hh><nn>.zip", "backup20240531-2305.zip"},
                 {"a fixed name", "hotel.zip", "hotel.zip"},
                 {"a folder in the name", "../hotel.zip", nullptr},
                 {"a date with slashes", "b<dd/mm/yyyy>.zip", nullptr},
                 {"a backslash", "..\\hotel.zip", nullptr},
                 {"dots", "..", nullptr}};
    for (const auto &c : names) {
        Prefs->BackupFileName = QLatin1String(c.setting);
        if (c.expected) {
            EXPECT_EQ(BackupArchiveName(at), QLatin1String(c.expected)) << c.name;
        } else {
            EXPECT_THROW(BackupArchiveName(at), AppError) << c.name;
        }
    }
    const struct
    {
        const char *setting, *expected;
    } folders[] = {
        {"/srv/backups\\", "/srv/backups"}, {"/srv/backups/", "/srv/backups"}, {"/srv/b", "/srv/b"}};
    for (const auto &c : folders) {
        Prefs->BackupFolder = QLatin1String(c.setting);
        EXPECT_EQ(BackupFolderPath(), QLatin1String(c.expected)) << c.setting;
    }
    Prefs->BackupFolder.clear();
    EXPECT_EQ(BackupFolderPath(), dm->DataFolder + "Backup");
}

// The archive holds the settings profile, the bill templates and the engine's backup of the database, for its
// owner alone; restored through the service, the database holds the day's closed rows.
TEST_P(EndOfDayTest, ArchiveHoldsTheThreeFilesAndRestores)
{
    for (const QString &name : {dm->ConfigName, QStringLiteral("billtemp.cfg")}) {
        QFile file(dm->DataFolder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Main]\n");
    }
    CloseBusinessDay(dm->co, m_worker, QDateTime::currentDateTime(), 0, 0);
    Prefs->BackupFileName.clear();
    // The usual umask: files made readable by everyone.
    const mode_t umasked = ::umask(022);
    const QString archive = WriteBackupArchive(dm->co, QDateTime(QDate(2024, 5, 31), QTime(23, 5)));
    ::umask(umasked);
    EXPECT_EQ(archive, dm->DataFolder + "Backup/backup20240531-2305.zip");
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_TRUE(QFile::permissions(archive) & QFileDevice::ReadOwner);
    EXPECT_FALSE(QFile::permissions(archive) & others) << "it holds the settings";
    const QString database = QFileInfo(Path).completeBaseName() + ".fbk";
    const QString fbk = dataDir.filePath("restore.fbk");
    EXPECT_EQ(ZipEntries(archive, database, fbk), (QSet<QString>{dm->ConfigName, "billtemp.cfg", database}));
    // Unpacked, each file keeps to its owner too, whatever the umask: the database and the settings.
    const QMap<QString, int> modes = ZipEntryModes(archive);
    for (const QString &entry : {dm->ConfigName, QStringLiteral("billtemp.cfg"), database})
        EXPECT_EQ(modes.value(entry), 0600) << entry.toStdString() << " " << std::oct << modes.value(entry);
    EXPECT_EQ(
        QDir(dm->DataFolder + "Backup").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"backup20240531-2305.zip"})
        << "no work file left";

    Connection restored;
    restored.Database = dataDir.filePath("restored.fdb");
    restored.User = QStringLiteral("SYSDBA");
    TFbService(restored).Restore(fbk, restored.Database);
    restored.Connect();
    EXPECT_EQ(
        restored.SelectValue("select count(*) from SOrder where status = 3 and zsiteid is not null").toInt(),
        2);
    EXPECT_EQ(restored.SelectValue("select count(*) from ZSite").toInt(), 1);
    restored.Disconnect();

    // A backup folder that cannot be made: no archive, the reason shown, False.
    Prefs->BackupFolder = dm->DataFolder + dm->ConfigName + "/sub";
    EXPECT_FALSE(BackupDatabase(dm->co, false));
    EXPECT_EQ(prompt.Errors.size(), 1);
}

// Two end of days in one minute leave two archives, and a fixed name is never written over. A work folder
// left by a backup that never ended goes at the next backup; one that a running backup holds stays, and so
// does a young one holding nothing or an empty lock alone, as a backup starting elsewhere has it.
TEST_P(EndOfDayTest, EveryBackupKeepsItsArchiveAndLeftoversGo)
{
    const QString folder = dm->DataFolder + "Backup";
    enum Lock
    {
        NoLock,
        EmptyLock,
        DeadOwner
    };
    const struct
    {
        const char *name;
        const char *file; // beside the lock, when set
        Lock lock;
        bool old;
        bool stays;
    } leftovers[] = {{".backup-killed", "partial.zip", NoLock, true, false},
                     {".backup-removing", "database.fbk", NoLock, false, false},
                     {".backup-dead", "database.fbk", DeadOwner, false, false},
                     {".backup-locking", "database.fbk", EmptyLock, false, false},
                     {".backup-emptylock", nullptr, EmptyLock, true, false},
                     {".backup-starting", nullptr, EmptyLock, false, true},
                     {".backup-abandoned", nullptr, NoLock, true, false},
                     {".backup-made", nullptr, NoLock, false, true}};
    for (const auto &c : leftovers) {
        const QString work = folder + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(work));
        if (c.file) {
            QFile partial(work + "/" + c.file);
            ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
            partial.write("PK half");
        }
        if (c.lock != NoLock) {
            QFile lock(work + "/.lock");
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            // A process that cannot be running: above the kernel's largest pid.
            if (c.lock == DeadOwner)
                lock.write("4194304\nkeltro\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        const timeval old[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
        if (c.old) {
            ASSERT_EQ(utimes(QFile::encodeName(work).constData(), old), 0);
        }
    }
    ASSERT_TRUE(QDir().mkpath(folder + "/.backup-running"));
    QLockFile running(folder + "/.backup-running/.lock");
    ASSERT_TRUE(running.tryLock());

    for (int i = 0; i < 2; ++i) {
        const int z = CloseBusinessDay(dm->co, m_worker, QDateTime::currentDateTime(), NewestZSiteId(dm->co),
                                       edsBackup);
        EXPECT_TRUE(FinishEndOfDay(dm->co, {z, edsBackup, {}}));
    }
    EXPECT_EQ(Archives().size(), 2) << Archives().join(' ').toStdString();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    for (const auto &c : leftovers)
        EXPECT_EQ(QFileInfo::exists(folder + "/" + c.name), c.stays) << c.name;
    EXPECT_TRUE(QFileInfo::exists(folder + "/.backup-running/.lock")) << "a running backup's folder stays";

    Prefs->BackupFileName = QStringLiteral("hotel.zip");
    const QDateTime at(QDate(2024, 5, 31), QTime(23, 5));
    QStringList paths;
    for (int i = 0; i < 3; ++i)
        paths << QFileInfo(WriteBackupArchive(dm->co, at)).fileName();
    EXPECT_EQ(paths, QStringList({"hotel.zip", "hotel-2.zip", "hotel-3.zip"}));
    for (const QString &name : paths)
        EXPECT_FALSE(ZipEntries(folder + "/" + name).isEmpty()) << name.toStdString();
}

// A failed step is shown and stays due while the others run; no "Done!" then. The next end of day, on any
// workstation, finishes it instead of opening a new day.
TEST_P(EndOfDayTest, DueStepsFinishOnTheNextRun)
{
    QFile blocker(dm->DataFolder + "blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Prefs->BackupFolder = blocker.fileName() + "/Backup";
    Answer(Choice{true, true, false});
    EXPECT_TRUE(RunEndOfDay(dm->co));
    EXPECT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Messages.isEmpty());
    const int z = Count("select max(zsiteid) from ZSite");
    EXPECT_EQ(ReadEndOfDayDue(dm->co).ZSiteId, z);
    EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, unsigned(edsBackup)) << "the Z-out was done";
    EXPECT_TRUE(ReadEndOfDayDue(dm->co).Claimer.isEmpty()) << "the run ended: free for any workstation";
    EXPECT_TRUE(PrintedText().contains("Z-Out Restaurant Close"));

    Prefs->BackupFolder.clear();
    QFile::remove(Printed);
    EXPECT_TRUE(RunEndOfDay(dm->co)) << "no dialog: the due backup only";
    EXPECT_EQ(Count("select count(*) from ZSite"), 1);
    EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, 0u);
    EXPECT_EQ(Archives().size(), 1);
    EXPECT_TRUE(PrintedText().isEmpty()) << "the Z-out is not printed twice";
    EXPECT_EQ(prompt.Messages, QStringList{"Done!"});
}

// Workstation A is held up (frozen) before one of its end of day's steps for longer than a claim lasts; B
// takes the steps over, and has finished them or is still at them when A goes on. A runs no step again and
// stops with the message: one Z-out and one archive. Held up with nobody taking over, A finishes the day.
TEST_P(EndOfDayTest, AWorkstationHeldUpPastItsClaimStopsAndTheDayIsFinishedOnce)
{
    if (GetParam() != Where::Server) GTEST_SKIP() << "two workstations through the server";
    const int limit = 2;
    const TShortClaims claims(limit);
    enum Other
    {
        Away,
        Finished,
        Working // claimed the steps, runs them once A has stopped
    };
    const struct
    {
        const char *name;
        unsigned heldBefore;
        Other other;
    } cases[] = {{"held up before the Z-out, B finished", edsZOut, Finished},
                 {"held up before the backup, B finished", edsBackup, Finished},
                 {"held up before the Z-out, B still working", edsZOut, Working},
                 {"held up, nobody takes over", edsZOut, Away}};
    const unsigned steps = edsZOut | edsBackup;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Printed);
        QDir(dataDir.filePath(QStringLiteral("Backup"))).removeRecursively();
        Connection A;
        place->Configure(A);
        A.Database = Path;
        A.Connect();
        const int z =
            CloseBusinessDay(A, m_worker, QDateTime::currentDateTime(), NewestZSiteId(dm->co), steps);
        bool byB = false;
        const auto run = [&] {
            return FinishEndOfDay(A, {z, steps, {}}, [&](unsigned Step) {
                if (Step != c.heldBefore) return;
                QThread::sleep(limit + 1); // no events: no heartbeat either
                if (c.other == Finished) byB = FinishEndOfDay(dm->co, {z, steps, {}});
                if (c.other == Working) {
                    EXPECT_NE(ClaimEndOfDayDue(dm->co, z).Steps, 0u);
                }
            });
        };
        if (c.other != Away) {
            try {
                run();
                ADD_FAILURE() << "A went on";
            } catch (const AppError &e) {
                EXPECT_EQ(e.textNo(), 18144);
                EXPECT_EQ(e.message(), QStringLiteral("Another workstation took over the end of day (No %1) "
                                                      "while this one was held up, and finishes it; this "
                                                      "workstation stopped before its next step.")
                                           .arg(z));
            }
            if (c.other == Working) byB = FinishEndOfDay(dm->co, {z, steps, {}});
            EXPECT_TRUE(byB);
        } else {
            EXPECT_TRUE(run());
        }
        EXPECT_EQ(PrintedText().count(QStringLiteral("Z-Out Restaurant Close")), 1)
            << PrintedText().toStdString();
        EXPECT_EQ(Archives().size(), 1);
        EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, 0u);
        A.Disconnect();
    }
}

// The backup of a database of some tens of megabytes runs while its window paints: the window shows the
// step, and its progress moves on while the backup runs; the window goes with the backup. The second backup
// judges its length by the first: its bar nears the database's part's end before the packing.
TEST_P(EndOfDayTest, BackupShowsItsProgressWhileItRuns)
{
    Exec(QStringLiteral("create table BulkRows (id integer, txt varchar(8000))"));
    // Rows that the backup cannot shorten: no runs of one character.
    Exec(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < 4000) do begin insert into "
                       "BulkRows values (:i, lpad('', 8000, uuid_to_char(gen_uuid()))); i = i + 1; end end"));
    QStringList texts;
    QList<int> percents;
    QString step, rendering;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TfrmEndOfDayProgress *window = TfrmEndOfDayProgress::Current();
        if (!window || !window->pbProgress->isVisible()) return;
        step = window->lblStep->text();
        if (texts.isEmpty() || texts.last() != window->lblProgress->text()) {
            texts << window->lblProgress->text();
            percents << window->pbProgress->value();
        }
        if (!rendering.isEmpty() && window->pbProgress->value() > 0) {
            SaveRendering(rendering, window);
            rendering.clear();
        }
    });
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        texts.clear();
        percents.clear();
        rendering = QStringLiteral("EndOfDayBackupProgress%1").arg(run);
        watch.start();
        EXPECT_TRUE(BackupDatabase(dm->co, false));
        watch.stop();
        EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
        EXPECT_EQ(Archives().size(), run);
        EXPECT_EQ(step, "Backup of the database and the configuration files...");
        EXPECT_TRUE(rendering.isEmpty()) << "the window was drawn while the backup ran";
        EXPECT_GE(texts.size(), 3) << texts.join(" | ").toStdString();
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << texts.join(" | ").toStdString();
        EXPECT_GE(percents.last(), 80) << "packing the archive";
        EXPECT_FALSE(TfrmEndOfDayProgress::Current()) << "closed with the backup";
    }
    const int database = *std::max_element(percents.begin(), percents.end() - 1);
    EXPECT_GE(database, 60) << texts.join(" | ").toStdString();
}

// Two workstations at once make one end of day; the other is told and changes nothing.
TEST_P(EndOfDayTest, TwoWorkstationsMakeOneEndOfDay)
{
    const std::vector<std::string> errors = RunWorkstations(2, [&](Connection &co, int) {
        CloseBusinessDay(co, m_worker, QDateTime::currentDateTime(), 0, edsZOut);
    });
    EXPECT_EQ(errors[0].empty() + errors[1].empty(), 1) << errors[0] << " / " << errors[1];
    for (const std::string &e : errors)
        if (!e.empty()) {
            EXPECT_NE(e.find("Another workstation has just run the end of day"), std::string::npos) << e;
        }
    EXPECT_EQ(Count("select count(*) from ZSite"), 1);
    EXPECT_EQ(Count("select count(distinct zsiteid) from SOrder"), 1);
}

// Workstation A closed the day and is running its steps: End of Day on this workstation runs none of them and
// says so, A's claim kept. Once A is gone, however it went, the steps are taken over here and finished.
TEST_P(EndOfDayTest, StepsClaimedByAnAttachedWorkstationAreTakenOverOnlyOnceItIsGone)
{
    const struct
    {
        const char *name;
        std::function<void(Connection &A)> gone;
    } cases[] = {{"workstation closed", [](Connection &A) { A.Disconnect(); }},
                 {"attachment ended on the server", [this](Connection &A) {
                      Exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"),
                           {A.SelectValue(QStringLiteral("select current_connection from rdb$database"))});
                  }}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Printed);
        prompt.Errors.clear();
        prompt.Messages.clear();
        Connection A;
        place->Configure(A);
        A.Database = Path;
        A.Connect();
        const int z =
            CloseBusinessDay(A, m_worker, QDateTime::currentDateTime(), NewestZSiteId(dm->co), edsZOut);
        const TEndOfDayDue claimed = ReadEndOfDayDue(dm->co);
        ASSERT_FALSE(claimed.Claimer.isEmpty());

        EXPECT_FALSE(RunEndOfDay(dm->co));
        ASSERT_EQ(prompt.Errors.size(), 1);
        EXPECT_EQ(prompt.Errors[0].message(),
                  QStringLiteral("Another workstation is finishing the end of day (No %1) now; nothing was "
                                 "done here. Try again once it has finished.")
                      .arg(z));
        EXPECT_TRUE(PrintedText().isEmpty()) << "not printed twice";
        const TEndOfDayDue kept = ReadEndOfDayDue(dm->co);
        EXPECT_EQ(kept.ZSiteId, z);
        EXPECT_EQ(kept.Steps, unsigned(edsZOut));
        EXPECT_EQ(kept.Claimer, claimed.Claimer);
        EXPECT_EQ(NewestZSiteId(dm->co), z) << "no new day";

        c.gone(A);
        prompt.Errors.clear();
        EXPECT_TRUE(RunEndOfDay(dm->co)) << "no dialog: the due Z-out";
        EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
        EXPECT_TRUE(PrintedText().contains(QStringLiteral("No: %1").arg(z))) << PrintedText().toStdString();
        EXPECT_EQ(prompt.Messages, QStringList{"Done!"});
        const TEndOfDayDue after = ReadEndOfDayDue(dm->co);
        EXPECT_EQ(after.Steps, 0u);
        EXPECT_TRUE(after.Claimer.isEmpty());
    }
}

// A workstation whose connection came back as another attachment finds its steps taken over meanwhile and
// runs none of them; the workstation that took them over does.
TEST_P(EndOfDayTest, StepsTakenOverAfterAReconnectAreNotRunTwice)
{
    QFile::remove(Printed);
    Connection A;
    place->Configure(A);
    A.Database = Path;
    A.Connect();
    const int z = CloseBusinessDay(A, m_worker, QDateTime::currentDateTime(), NewestZSiteId(dm->co), edsZOut);
    A.Disconnect();
    A.Connect();
    ASSERT_EQ(ClaimEndOfDayDue(dm->co, z).Steps, unsigned(edsZOut)) << "the claim of an attachment gone";
    EXPECT_THROW(FinishEndOfDay(A, {z, edsZOut, {}}), AppError);
    EXPECT_TRUE(PrintedText().isEmpty()) << "not printed by the workstation that lost the steps";
    EXPECT_TRUE(FinishEndOfDay(dm->co, {z, edsZOut, {}}));
    EXPECT_TRUE(PrintedText().contains(QStringLiteral("No: %1").arg(z))) << PrintedText().toStdString();
    const TEndOfDayDue after = ReadEndOfDayDue(dm->co);
    EXPECT_EQ(after.Steps, 0u);
    EXPECT_TRUE(after.Claimer.isEmpty());
}

// Two workstations taking over the steps of a workstation gone at once: one gets them all, the other is
// refused while the first is still attached.
TEST_P(EndOfDayTest, TwoWorkstationsTakingOverAtOnceOneGetsTheSteps)
{
    int z = 0;
    {
        Connection gone;
        place->Configure(gone);
        gone.Database = Path;
        gone.Connect();
        z = CloseBusinessDay(gone, m_worker, QDateTime::currentDateTime(), 0, edsZOut | edsBackup);
    }
    std::latch tried(2);
    unsigned got[2] = {};
    const std::vector<std::string> errors = RunWorkstations(2, [&](Connection &co, int Station) {
        // Both stay attached until both have tried.
        struct Arrive
        {
            std::latch &at;
            ~Arrive() { at.arrive_and_wait(); }
        } arrive{tried};
        got[Station] = ClaimEndOfDayDue(co, z).Steps;
    });
    EXPECT_EQ(errors[0].empty() + errors[1].empty(), 1) << errors[0] << " / " << errors[1];
    EXPECT_EQ(got[0] | got[1], unsigned(edsZOut | edsBackup));
    for (const std::string &e : errors)
        if (!e.empty()) {
            EXPECT_NE(e.find("Another workstation is finishing the end of day"), std::string::npos) << e;
        }
}

// A workstation finishing the end of day loses its network: the server keeps its attachment, but the claim's
// heartbeat stops, and another workstation takes the steps over once the heartbeat is older than its limit.
TEST_P(EndOfDayTest, AClaimerWhoseLinkFrozeIsTakenOverWithinTheHeartbeat)
{
    if (GetParam() != Where::Server) GTEST_SKIP() << "a network link";
    const int limit = 2;
    const TShortClaims claims(limit);
    QFile::remove(Printed);
    TFreezableRelay relay(place->Port);
    Connection A;
    place->Configure(A);
    A.Database = Path;
    A.Port = relay.Port();
    A.Connect();
    const QVariant attachment = A.SelectValue(QStringLiteral("select current_connection from rdb$database"));
    const int z = CloseBusinessDay(A, m_worker, QDateTime::currentDateTime(), NewestZSiteId(dm->co), edsZOut);
    relay.Freeze(true);
    QElapsedTimer frozen;
    frozen.start();

    EXPECT_FALSE(RunEndOfDay(dm->co)) << "a fresh claim holds";
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 18122);
    bool taken = false;
    while (!taken && frozen.elapsed() < 4 * limit * 1000) {
        QThread::msleep(100);
        prompt.Errors.clear();
        taken = RunEndOfDay(dm->co) && prompt.Errors.isEmpty();
    }
    ASSERT_TRUE(taken) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_LE(frozen.elapsed(), (limit + 2) * 1000) << "within the heartbeat's limit";
    EXPECT_TRUE(PrintedText().contains(QStringLiteral("No: %1").arg(z))) << PrintedText().toStdString();
    EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, 0u);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id = %1")
                        .arg(attachment.toInt())),
              1)
        << "the server still holds the silent workstation's attachment";
    relay.Freeze(false);
    A.Disconnect();
}

// An upload that fails at every end of day: the due upload holds back the next day, unless an administrator
// chooses to leave it due; then the new day opens, the dialog shows the upload still due, and it runs again
// with the end of day (shown when it fails again) instead of being dropped.
TEST_P(EndOfDayTest, AnAdministratorOpensTheNextDayWithAFailingUploadLeftDue)
{
    struct Restore
    {
        ~Restore() { IsAdmin = false; }
    } restore;
    Prefs->ShowUploadSalesDataOption = true;
    Prefs->GetFTPServer(0).FTPSite = QStringLiteral("127.0.0.1");
    Prefs->GetFTPServer(0).FTPPort = QStringLiteral("2x1"); // every upload fails
    Answer(Choice{false, false, true});
    EXPECT_TRUE(RunEndOfDay(dm->co));
    const int first = NewestZSiteId(dm->co);
    EXPECT_EQ(ReadEndOfDayDue(dm->co).ZSiteId, first);
    EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, unsigned(edsUpload));
    EXPECT_FALSE(prompt.Errors.isEmpty());

    const struct
    {
        const char *name;
        bool admin, answer;
    } held[] = {{"a worker who is not an administrator", false, true}, {"an administrator who says No", true, false}};
    for (const auto &c : held) {
        SCOPED_TRACE(c.name);
        IsAdmin = c.admin;
        prompt.Answer = c.answer;
        prompt.Errors.clear();
        prompt.YesNoQuestions.clear();
        EXPECT_TRUE(RunEndOfDay(dm->co));
        EXPECT_FALSE(prompt.Errors.isEmpty()) << "the upload failed again";
        EXPECT_EQ(prompt.YesNoQuestions.size(), c.admin ? 1 : 0);
        EXPECT_EQ(NewestZSiteId(dm->co), first) << "no new day";
        EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, unsigned(edsUpload));
    }

    IsAdmin = true;
    prompt.Answer = true;
    prompt.Errors.clear();
    prompt.YesNoQuestions.clear();
    prompt.Messages.clear();
    QString shown;
    Answer(Choice{false, false, false}, [&](TfrmEndOfDay *Dialog) {
        shown = Dialog->lblLeftDue->isVisibleTo(Dialog) ? Dialog->lblLeftDue->text() : QString();
    });
    EXPECT_TRUE(RunEndOfDay(dm->co));
    ASSERT_EQ(prompt.YesNoQuestions.size(), 1);
    EXPECT_EQ(prompt.YesNoQuestions[0],
              QStringLiteral("The end of day No %1 still has steps due: sales upload.\nLeave them due, to be run "
                             "with a later end of day, and start a new end of day now?")
                  .arg(first));
    EXPECT_EQ(shown, QStringLiteral("Still due from the end of day No %1: sales upload").arg(first));
    const int second = NewestZSiteId(dm->co);
    EXPECT_GT(second, first) << "the new day is open";
    EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, 0u) << "nothing holds back the next day";
    const QList<TEndOfDayDue> left = ReadLeftEndOfDaySteps(dm->co);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].ZSiteId, first);
    EXPECT_EQ(left[0].Steps & ~unsigned(edsLeft), unsigned(edsUpload)) << "the upload stays due";
    EXPECT_EQ(prompt.Errors.size(), 2) << "run again with this end of day, and failed again";
    EXPECT_TRUE(prompt.Messages.isEmpty()) << "no Done! while a step is due";
}

// The pop-up's buttons are the main window's three closing commands: a click closes it and runs its command,
// Esc closes it and runs nothing.
TEST_P(EndOfDayTest, ToolbarRunsTheMainWindowsCommands)
{
    QWidget main;
    QStringList ran;
    for (const char *name : {"actEnterBeginCash", "actReconcileDrawer", "actEndOfDay"}) {
        auto *action = new QAction(QLatin1String(name).mid(3), &main);
        action->setObjectName(QLatin1String(name));
        QObject::connect(action, &QAction::triggered, [&ran, name] { ran << QLatin1String(name); });
    }
    TfrmEndOfDayToolbar popup(&main);
    EXPECT_EQ(popup.btnEndOfDay->text(), "EndOfDay");
    popup.show();
    SaveRendering(QStringLiteral("EndOfDayToolbar"), &popup);
    QTest::keyClick(&popup, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(ran.isEmpty());
    popup.show();
    popup.btnReconcile->Click();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(ran, QStringList{"actReconcileDrawer"});
}

INSTANTIATE_TEST_SUITE_P(Db, EndOfDayTest, ::testing::Values(Where::Embedded, Where::Server), WhereName);
