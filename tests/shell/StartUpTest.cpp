#include "shell/StartUp.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/NewDatabase.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/services/LogicServices.h"
#include "data/services/LoginServices.h"
#include "data/services/MainFrame.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/CashDrawer.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Installation.h"
#include "foundation/text/ConfigFileForm.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/MoneyText.h"
#include "logic/WorkerLog.h"
#include "reports/catalogue/DMReports.h"
#include "shell/MainWindow.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/reports/server/WebClients.h"
#include "tests/shell/ShellFakes.h"
#include "tests/support/NetServers.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A run of the program in this process, with the user's documents in a temporary home folder.
class StartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.IsValid());
        configFile = DefaultDataFolder() + "default.cfg";
    }
    void writeConfig(const QByteArray &content)
    {
        QFile f(configFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readConfig() const
    {
        QFile f(configFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TemporaryHome home;
    QString configFile;
    CallLog log;
    TestPrompt prompt;
    FakeBillPrinter printer{log};
    FakeHotel hotel{log};
};

TEST_F(StartUpTest, CorruptedSettingsFileEndsTheRunWithText521AndStaysAsItWas)
{
    const QByteArray corrupted = "[MAIN]\r\nLanguage=English\r\n";
    writeConfig(corrupted);
    EXPECT_EQ(RunSession(), 1) << "the run ends as a failure";
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 521);
    EXPECT_FALSE(LoginOK);
    EXPECT_EQ(readConfig(), corrupted);
    EXPECT_FALSE(frmDM);
    // The hotel module goes before the main window, and nothing of the settings is saved. The bill printer and
    // its cash drawer are the program's own.
    EXPECT_EQ(log, QStringList({"CreateDMHotel", "DestroyDMHotel"}));
    EXPECT_FALSE(BillPrinter) << "freed at the end";
    EXPECT_FALSE(CashDrawer) << "freed at the end";
}

// Logs in on the login dialog with the name and password given.
void logIn(QWidget *login, const QString &Name, const QString &Password)
{
    EXPECT_EQ(login->objectName(), "frmLogin");
    auto *name = login->findChild<QLineEdit *>("edtUserName");
    name->clear();
    QTest::keyClicks(name, Name);
    QTest::keyClicks(login->findChild<QLineEdit *>("edtUserPsw"), Password);
    QTest::mouseClick(login->findChild<TKeltroButton *>("btnOK"), Qt::LeftButton);
    if (login->isVisible()) static_cast<QDialog *>(login)->reject();
}

// Answers the welcome note with OK (it shows at the first start only), then the login dialog with the name
// and password given or with Cancel; Then runs once the main window's message loop runs.
void answerWelcomeAndLogin(const QString &Name, const QString &Password, bool Ok,
                           std::function<void()> Then = {})
{
    OnNextModal([=](QWidget *first) {
        const auto login = [=](QWidget *login) {
            EXPECT_EQ(login->objectName(), "frmLogin");
            if (!Ok) {
                QTest::mouseClick(login->findChild<TKeltroButton *>("btnCancel"), Qt::LeftButton);
                return;
            }
            logIn(login, Name, Password);
            if (Then) QTimer::singleShot(0, Then);
        };
        if (first->objectName() != QLatin1String("frmWelcome")) return login(first);
        static_cast<QDialog *>(first)->accept();
        OnNextModal(login);
    });
}

// A new installation: the default database is made, the administrator logs in with the installation's
// initial password, and the main window offers the administrator's menus and commands.
TEST_F(StartUpTest, AdministratorLogsInToTheDefaultDatabaseAndSeesTheMainWindow)
{
    CreateDefaultDatabase(DefaultDataFolder());
    prompt.Answer = false; // no clock-in
    QStringList seen;
    QString discountLabel, priceFormat;
    bool workerLogger = false, orderTypeIndex = false, reportsModule = false;
    answerWelcomeAndLogin("admin", TInstallation().Value("InitialAdminPassword"), true, [&] {
        ASSERT_TRUE(frmMain);
        workerLogger = WorkerLogger != nullptr;
        reportsModule = dmReports != nullptr;
        orderTypeIndex = !frmDM->co
                              .SelectValue("select 1 from rdb$indices where rdb$index_name = "
                                           "'SORDER_TYPE_ORDERID_DESC_IDX'")
                              .isNull();
        // A discount in money is labelled with the currency symbol by the program's own formatting.
        frmDM->co.Run("insert into OrderDisc (orderdiscid, disctypeid, disc_perc) values (1, 1, 12.5)", {});
        frmDM->qryOrderDiscs->Open();
        discountLabel = frmDM->qryOrderDiscs->FieldByName("disclabel").AsString();
        priceFormat = frmDM->qryItems->DefineField("price").DisplayFormat;
        for (const char *name : {"mniConfiguration", "actSecRoles", "actLogOff", "actExit"}) {
            QAction *a = frmMain->findChild<QAction *>(name);
            if (!a) a = frmMain->findChild<QMenu *>(name) ? frmMain->findChild<QMenu *>(name)->menuAction() : nullptr;
            if (a && a->isVisible() && a->isEnabled()) seen << name;
        }
        // Closing asks for feedback first.
        OnNextModal([](QWidget *question) { static_cast<QDialog *>(question)->reject(); });
        frmMain->close();
    });
    EXPECT_EQ(RunSession(), 0);
    EXPECT_TRUE(LoginOK);
    EXPECT_TRUE(IsAdmin);
    EXPECT_EQ(WorkerLogin, "admin");
    EXPECT_EQ(seen, QStringList({"mniConfiguration", "actSecRoles", "actLogOff", "actExit"}));
    EXPECT_TRUE(workerLogger) << "the activity log is made with the main window";
    EXPECT_FALSE(WorkerLogger) << "and freed with it";
    EXPECT_TRUE(orderTypeIndex) << "the new database has the program's own indexes";
    EXPECT_EQ(discountLabel, FormatMoneyWithSymbol(Money::fromText(u"12.5")));
    EXPECT_TRUE(discountLabel.contains("12.50")) << discountLabel.toStdString();
    EXPECT_EQ(priceFormat, "0.00") << "prices in grids show in the money format of the settings";
    // Nothing the run made stays reachable: its services are taken back, its modules and settings freed. The
    // front desk the test registered before the run is still the test's.
    EXPECT_TRUE(reportsModule) << "the reports module is made with the session's pages";
    const std::pair<const char *, bool> left[] = {
        {"login steps", Services::IsRegistered<TLoginSteps>()},
        {"money texts", Services::IsRegistered<TMoneyTexts>()},
        {"shared logic", Services::IsRegistered<TSharedLogic>()},
        {"reports catalogue", Services::IsRegistered<TReportsCatalogue>()},
        {"point-of-sale pages", Services::IsRegistered<TPosServices>()},
        {"order screen", Services::IsRegistered<TOrderScreen>()},
        {"till", Services::IsRegistered<TTillServices>()},
        {"main frame", Services::IsRegistered<TMainFrame>()},
        {"reports module", dmReports != nullptr},
        {"preferences", Prefs != nullptr},
        {"data module", frmDM != nullptr},
        {"main window", frmMain != nullptr},
    };
    for (const auto &[name, stays] : left)
        EXPECT_FALSE(stays) << name;
    EXPECT_EQ(Services::Slot<THotelServices>(), &hotel);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    // The settings are written back at the end, with the login's choices.
    TKeltroMemIniFile saved;
    ASSERT_TRUE(ReadConfigText(readConfig(), TInstallation().ConfigKeyText(), saved));
    EXPECT_EQ(saved.ReadString("frmLogin", "LastUserName", ""), "admin");
}

// A cancelled login ends the run without the pages of a session; the settings are still written back.
TEST_F(StartUpTest, CancelledLoginEndsTheRunAndStillWritesTheSettings)
{
    CreateDefaultDatabase(DefaultDataFolder());
    FakeOrderScreen screen(log);
    answerWelcomeAndLogin(QString(), QString(), false);
    EXPECT_EQ(RunSession(), 0);
    EXPECT_FALSE(LoginOK);
    EXPECT_FALSE(readConfig().isEmpty());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    // Neither docked nor shown: the order screen is still its own, never parented into the main window.
    ASSERT_TRUE(screen.Page);
    EXPECT_EQ(screen.Page->Shows, 0);
    EXPECT_FALSE(screen.Page->parentWidget());
    EXPECT_TRUE(hotel.Pages.empty());
}

// A termination signal after the login ends the run as File > Exit does: no question, the settings written
// back, the connection closed.
TEST_F(StartUpTest, SigtermAfterTheLoginSavesTheSettingsAndEndsTheRun)
{
    CreateDefaultDatabase(DefaultDataFolder());
    prompt.Answer = false; // no clock-in
    struct sigaction before;
    sigaction(SIGTERM, nullptr, &before);
    bool running = false;
    answerWelcomeAndLogin("admin", TInstallation().Value("InitialAdminPassword"), true, [&] {
        running = frmMain && frmMain->isVisible();
        std::raise(SIGTERM);
    });
    EXPECT_EQ(RunSession(), 0);
    EXPECT_TRUE(running);
    EXPECT_TRUE(LoginOK);
    EXPECT_FALSE(frmDM);
    TKeltroMemIniFile saved;
    ASSERT_TRUE(ReadConfigText(readConfig(), TInstallation().ConfigKeyText(), saved));
    EXPECT_EQ(saved.ReadString("frmLogin", "LastUserName", ""), "admin");
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    // The handler is the one from before the run again.
    struct sigaction after;
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The report server follows its setting within the run. Switched on in the preferences it starts at once: a
// port another program holds is told once and the server does not listen; the next login tries again and it
// listens on its port; switched off it stops. The status bar says each time what the server does.
TEST_F(StartUpTest, TheReportServerFollowsItsSettingAtOnceAndAtEachLogin)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    const quint16 port = other.serverPort();
    // The program folder as built, with the report server on the port the other program holds.
    QTemporaryDir program;
    for (const QFileInfo &entry : QDir(ProgramDir()).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        if (entry.fileName() != QLatin1String("installation.ini")) {
            ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), program.filePath(entry.fileName())));
        }
    }
    ASSERT_TRUE(QFile::copy(ProgramDir() + "/installation.ini", program.filePath("installation.ini")));
    SetInstallationValues(
        program.filePath("installation.ini"),
        {{"ReportServerAddress", "127.0.0.1"}, {"ReportServerPort", QString::number(port)}});
    const QString savedFolder = std::exchange(AppFolder, program.path() + "/");
    CreateDefaultDatabase(DefaultDataFolder());
    prompt.Answer = false; // no clock-in
    const QString password = TInstallation().Value("InitialAdminPassword");
    const auto preferences = [](bool Use) {
        OnNextModal([Use](QWidget *dialog) {
            dialog->findChild<QCheckBox *>("chkUseWebServer")->setChecked(Use);
            QTest::mouseClick(dialog->findChild<TKeltroButton *>("btnOK"), Qt::LeftButton);
            if (dialog->isVisible()) static_cast<QDialog *>(dialog)->reject();
        });
        frmMain->findChild<QAction *>("actPreferences")->trigger();
    };
    const auto serves = [port] {
        return WebExchange(port, {"GET / HTTP/1.0\r\n\r\n"}).startsWith("HTTP/1.0 200");
    };
    QStringList said;
    answerWelcomeAndLogin("admin", password, true, [&] {
        preferences(true);
        said << frmMain->lblStatus0->text();
        other.close();
        OnNextModal([password](QWidget *login) { logIn(login, "admin", password); });
        frmMain->findChild<QAction *>("actLogOff")->trigger();
        said << frmMain->lblStatus0->text();
        EXPECT_TRUE(serves()) << "listens on its port";
        SaveRendering(QStringLiteral("shell-report-server-listens"), frmMain);
        preferences(false);
        said << frmMain->lblStatus0->text();
        EXPECT_FALSE(serves());
        OnNextModal([](QWidget *question) { static_cast<QDialog *>(question)->reject(); });
        frmMain->close();
    });
    EXPECT_EQ(RunSession(), 0);
    AppFolder = savedFolder;
    EXPECT_EQ(said, QStringList({"The report server does not listen.",
                                 QStringLiteral("The report server listens on port %1.").arg(port),
                                 "The report server is stopped."}));
    ASSERT_EQ(prompt.Errors.size(), 1) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(prompt.Errors[0].textNo(), 8701);
    EXPECT_TRUE(prompt.Errors[0].message().contains(QString::number(port)));
}

// Records, in order, each showing and hiding of the welcome note and the login window.
class WindowOrder : public QObject
{
public:
    WindowOrder() { qApp->installEventFilter(this); }
    QStringList Seen;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow() &&
            (watched->objectName() == QLatin1String("frmWelcome") ||
             watched->objectName() == QLatin1String("frmLogin")))
            Seen << (e->type() == QEvent::Show ? "+" : "-") + watched->objectName();
        return false;
    }
};

// One run of the program in the home folder of the moment: the welcome note, when it comes, answered by
// Answer; then the administrator logs in and leaves at once. Gives the note's and the login window's
// showings and hidings in order; Beside receives the other windows on screen while the login waited.
QStringList runOnce(const std::function<void(QDialog *)> &Answer, QStringList &Beside)
{
    WindowOrder order;
    const QString password = TInstallation().Value("InitialAdminPassword");
    const auto login = [password, &Beside](QWidget *login) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != login && w->isVisible()) Beside << w->objectName();
        logIn(login, "admin", password);
        QTimer::singleShot(0, [] {
            OnNextModal([](QWidget *question) { static_cast<QDialog *>(question)->reject(); });
            frmMain->close();
        });
    };
    OnNextModal([Answer, login](QWidget *first) {
        if (first->objectName() != QLatin1String("frmWelcome")) return login(first);
        Answer(static_cast<QDialog *>(first));
        OnNextModal(login);
    });
    EXPECT_EQ(RunSession(), 0);
    return order.Seen;
}

// The welcome note comes first and is gone before the login window opens; it comes again at the next start
// only when it was closed without being read and without its "Don't show" box ticked.
TEST_F(StartUpTest, TheWelcomeNoteComesBeforeTheLoginAndIsGoneWhenTheLoginOpens)
{
    const QStringList both{"+frmWelcome", "-frmWelcome", "+frmLogin", "-frmLogin"},
        login{"+frmLogin", "-frmLogin"};
    const struct
    {
        const char *name;
        std::function<void(QDialog *)> answer;
        QStringList second;
    } cases[] = {
        {"read",
         [](QDialog *note) { QTest::mouseClick(note->findChild<TKeltroButton *>("btnOK"), Qt::LeftButton); },
         login},
        {"closed unread", [](QDialog *note) { note->reject(); }, both},
        {"closed with its box ticked",
         [](QDialog *note) {
             QTest::mouseClick(note->findChild<QCheckBox *>("chkDontShow"), Qt::LeftButton);
             note->reject();
         },
         login},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryHome own;
        CreateDefaultDatabase(DefaultDataFolder());
        prompt.Answer = false; // no clock-in
        QStringList beside;
        const auto answer = [&c](QDialog *note) {
            SaveRendering(QStringLiteral("startup-welcome-note"), note);
            c.answer(note);
        };
        EXPECT_EQ(runOnce(answer, beside), both) << "the first start";
        EXPECT_EQ(runOnce(answer, beside), c.second) << "the second start";
        EXPECT_TRUE(beside.isEmpty()) << beside.join(", ").toStdString();
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A signal during the start-up's dialogs cancels them and the start-up: no further dialog waits for an answer,
// and the settings are still written back.
TEST_F(StartUpTest, ASignalDuringTheStartUpEndsTheRun)
{
    CreateDefaultDatabase(DefaultDataFolder());
    const struct
    {
        const char *name;
        int signal;
        bool duringWelcome;
    } cases[] = {{"SIGINT during the welcome note", SIGINT, true}, {"SIGHUP during the login", SIGHUP, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        // A dialog that should not come after the signal is refused all the same, so that the test cannot hang.
        QTimer refuse;
        QObject::connect(&refuse, &QTimer::timeout, [&shown] {
            if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                shown << modal->objectName();
                static_cast<QDialog *>(modal)->reject();
            }
        });
        const auto signal = [&] {
            std::raise(c.signal);
            refuse.start(50);
        };
        OnNextModal([&](QWidget *welcome) {
            shown << welcome->objectName();
            if (c.duringWelcome) return signal();
            static_cast<QDialog *>(welcome)->accept();
            OnNextModal([&](QWidget *login) {
                shown << login->objectName();
                signal();
            });
        });
        EXPECT_EQ(RunSession(), 0);
        refuse.stop();
        EXPECT_FALSE(LoginOK);
        EXPECT_EQ(shown, c.duringWelcome ? QStringList{"frmWelcome"} : QStringList({"frmWelcome", "frmLogin"}));
        EXPECT_FALSE(readConfig().isEmpty()) << "the settings are still written back";
    }
}

// The program itself: without its installation settings file, or with one that lacks a value it needs, it
// names the file and the value in a message and ends as a failure.
TEST(StartUpProgram, AMissingOrIncompleteInstallationFileIsShownAndEndsTheProgram)
{
    const struct
    {
        const char *name;
        const char *dropKey; // nullptr: no file at all
        const char *shown;
    } cases[] = {
        {"no file", nullptr, "installation.ini"},
        {"no themes key", "ThemesKeyText", "ThemesKeyText"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString exe = dir.filePath("tuvo");
        ASSERT_TRUE(QFile::copy(ProgramDir() + "/tuvo", exe));
        ASSERT_TRUE(QFile::copy(ProgramDir() + "/empty.dat", dir.filePath("empty.dat")));
        if (c.dropKey) {
            QFile in(ProgramDir() + "/installation.ini"), out(dir.filePath("installation.ini"));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
            for (const QByteArray &line : in.readAll().split('\n'))
                if (!line.startsWith(c.dropKey)) out.write(line + '\n');
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_RUNTIME_DIR", dir.path());
        env.insert("KELTRO_EXIT_WHEN_SHOWN", "msgFatalError");
        program.setProcessEnvironment(env);
        program.start(exe, {});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(program.readAllStandardOutput(), "shown\n") << "the message box was shown";
        const QString error = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(error.contains(c.shown)) << error.toStdString();
        EXPECT_TRUE(error.contains("installation.ini")) << error.toStdString();
    }
}

// A page whose grid stores its column widths in the settings when the page is destroyed, and reads them when
// it is made.
struct GridPage : FakePage
{
    explicit GridPage(QWidget *parent)
        : FakePage(QStringLiteral("Stays"), 0, parent), grid(new TKeltroDBGrid(this))
    {
        setObjectName(QStringLiteral("frmStays"));
        grid->setModel(new QStandardItemModel(0, 2, this));
        if (MemIni)
            LoadColumnWidths(*grid->horizontalHeader(), QStringLiteral("grdStays"), *MemIni, objectName());
    }
    ~GridPage() override
    {
        if (MemIni)
            SaveColumnWidths(*grid->horizontalHeader(), QStringLiteral("grdStays"), *MemIni, objectName());
    }
    TKeltroDBGrid *grid;
};

// The pages go before the settings are written: a grid's layout stored when its page is destroyed is in the
// settings file and comes back at the next run.
TEST_F(StartUpTest, APageStoresItsGridLayoutWhenDestroyedAndFindsItAfterARestart)
{
    CreateDefaultDatabase(DefaultDataFolder());
    prompt.Answer = false; // no clock-in
    hotel.MakePage = [](THotelPage page, QWidget *parent) -> QWidget * {
        if (page == THotelPage::Stays) return new GridPage(parent);
        return new FakePage(QStringLiteral("Page"), 0, parent);
    };
    const QString password = TInstallation().Value("InitialAdminPassword");
    const auto closeMain = [] {
        OnNextModal([](QWidget *question) { static_cast<QDialog *>(question)->reject(); });
        frmMain->close();
    };
    answerWelcomeAndLogin("admin", password, true, [&] {
        auto *page = dynamic_cast<GridPage *>(hotel.Pages[THotelPage::Stays].data());
        ASSERT_TRUE(page);
        page->grid->setColumnWidth(1, 217);
        closeMain();
    });
    ASSERT_EQ(RunSession(), 0);
    int width = 0;
    answerWelcomeAndLogin("admin", password, true, [&] {
        auto *page = dynamic_cast<GridPage *>(hotel.Pages[THotelPage::Stays].data());
        width = page ? page->grid->columnWidth(1) : 0;
        closeMain();
    });
    ASSERT_EQ(RunSession(), 0);
    EXPECT_EQ(width, 217);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

} // namespace
