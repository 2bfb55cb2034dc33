#include "shell/StartUp.h"
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/services/HotelServices.h"
#include "data/services/Services.h"
#include "foundation/system/DebugTrace.h"
#include "shell/MainWindow.h"
#include "shell/MessagePrompt.h"
#include "shell/RegisterServices.h"
#include "shell/TerminationSignals.h"
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <functional>

namespace {

class TExitWhenShown : public QObject
{
public:
    TExitWhenShown(const QString &Name, QObject *parent) : QObject(parent), m_name(Name) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == m_name &&
            static_cast<QWidget *>(watched)->isWindow()) {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            // Every running event loop ends, a modal dialog's as well: the run ends as if cancelled; the
            // message loop, when it has not started yet, ends as soon as it runs.
            QCoreApplication::exit(0);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString m_name;
};

// Runs its step when the scope ends, also by an exception.
class TAtExit
{
public:
    explicit TAtExit(std::function<void()> Step) : m_step(std::move(Step)) {}
    ~TAtExit() { m_step(); }
    TAtExit(const TAtExit &) = delete;
    TAtExit &operator=(const TAtExit &) = delete;

private:
    std::function<void()> m_step;
};

} // namespace

void WatchForExitWhenShown()
{
    const QString name = qEnvironmentVariable("KELTRO_EXIT_WHEN_SHOWN");
    if (!name.isEmpty()) qApp->installEventFilter(new TExitWhenShown(name, qApp));
}

int RunSession()
{
    DebugTrace(QStringLiteral("ea 1"));
    // The run's prompt and data module are known to the rest of the program only while they exist, whichever
    // way the run ends (an error of the start-up leaves it as an exception).
    TMessagePrompt prompt;
    if (!Services::IsRegistered<TPrompt>()) Services::Register<TPrompt>(&prompt);
    const TAtExit forgetPrompt([&prompt] {
        if (Services::Slot<TPrompt>() == &prompt) Services::Register<TPrompt>(nullptr);
    });
    TfrmDM dm;
    frmDM = &dm;
    const TAtExit forgetDM([] { frmDM = nullptr; });
    // The services stop with the main window; then they are taken back, before the connection closes.
    const Services::TRegistrations registrations;
    RegisterServices();
    TfrmMain main;
    frmMain = &main;
    // A run that ended at start-up never closed the window: the connection must not reopen itself.
    const TAtExit noReconnect([&dm] { dm.AutoReconnect = false; });
    TTerminationSignals termination([&main] { main.Terminate(); });
    main.FormCreate();
    termination.Install(); // the login loaded the database engine, which took the signals for itself
    THotelServices *hotel = Services::Slot<THotelServices>();
    if (hotel) hotel->CreateDMHotel();
    // The shut-down in the reverse order: the pages and dialogs of the session, then the hotel data module.
    const TAtExit shutDown([&main, hotel] {
        main.DestroySessionForms();
        if (hotel) hotel->DestroyDMHotel();
    });
    if (LoginOK && !main.EndRequested()) main.CreateSessionForms();
    DebugTrace(QStringLiteral("ea 7"));
    main.showMaximized();
    int code = 0;
    if (LoginOK && !main.EndRequested()) code = QApplication::exec();
    // A settings file that failed its check ends the program as a failure.
    if (!main.SettingsLoaded()) code = 1;
    return code;
}
