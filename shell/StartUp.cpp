#include "shell/StartUp.h"
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/services/HotelServices.h"
#include "data/services/Services.h"
#include "foundation/system/DebugTrace.h"
#include "shell/MainWindow.h"
#include "shell/MessagePrompt.h"
#include "shell/RegisterServices.h"
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>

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

} // namespace

void WatchForExitWhenShown()
{
    const QString name = qEnvironmentVariable("KELTRO_EXIT_WHEN_SHOWN");
    if (!name.isEmpty()) qApp->installEventFilter(new TExitWhenShown(name, qApp));
}

int RunSession()
{
    DebugTrace(QStringLiteral("ea 1"));
    TMessagePrompt prompt;
    if (!Services::IsRegistered<TPrompt>()) Services::Register<TPrompt>(&prompt);
    TfrmDM dm;
    frmDM = &dm;
    RegisterServices();
    int code = 0;
    {
        TfrmMain main;
        frmMain = &main;
        main.FormCreate();
        THotelServices *hotel = Services::Slot<THotelServices>();
        if (hotel) hotel->CreateDMHotel();
        if (LoginOK && !main.EndRequested()) main.CreateSessionForms();
        DebugTrace(QStringLiteral("ea 7"));
        main.showMaximized();
        if (LoginOK && !main.EndRequested()) code = QApplication::exec();
        if (hotel) hotel->DestroyDMHotel();
        // A run that ended at start-up never closed the window: the connection must not reopen itself.
        dm.AutoReconnect = false;
    }
    frmDM = nullptr;
    if (Services::Slot<TPrompt>() == &prompt) Services::Register<TPrompt>(nullptr);
    return code;
}
