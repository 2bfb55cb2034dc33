/*
 * Opens a cash drawer through the shared device control and can hold the program until the drawer
 * is shut. The wait polls the drawer's switch, beeps once the allowed time is over and serves the
 * event loop between polls.
 */
#include "devices/opos/OposCashDrawer.h"
#include "devices/opos/OposResults.h"
#include "devices/opos/OposServiceObject.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

namespace {

// Swallows the user's input while it lives, so that nothing is clicked or typed behind a wait.
class TInputBlocker : public QObject
{
public:
    TInputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~TInputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            // True consumes the event, so it is lost for good; paint and timer events fall through
            // and still arrive.
            return true;
        default:
            return false;
        }
    }
};

} // namespace

TOposCashDrawer::TOposCashDrawer() : TOposControl(QStringLiteral("CashDrawer")) {}

int TOposCashDrawer::OpenDrawer()
{
    return Run([this](TOposServiceObject &Service) { return Service.OpenDrawer(DrawerCommand); });
}

// Without a service the drawer counts as not open, which also ends the wait loop when the control
// is closed meanwhile.
bool TOposCashDrawer::DrawerOpened() const
{
    return Service() && Service()->DrawerOpened();
}

int TOposCashDrawer::WaitForDrawerClose(int BeepTimeout, int BeepFrequency, int BeepDuration, int BeepDelay)
{
    if (!Service()) return Opos::Closed;
    if (!DeviceEnabled()) return Opos::Disabled;
    const TInputBlocker blocker;
    QElapsedTimer open;
    open.start();
    qint64 nextBeep = BeepTimeout;
    while (DrawerOpened()) {
        if (open.elapsed() >= nextBeep) {
            Run([&](TOposServiceObject &Service) { return Service.Beep(BeepFrequency, BeepDuration); });
            // The time is read again after the beep call. With a timeout of 10000, a duration of
            // 500 and a delay of 1000, a call returning at 10000 ms sets the next beep to 11500
            // ms.
            nextBeep = open.elapsed() + BeepDuration + BeepDelay;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    // The control may have been closed while the windows were served.
    return Service() ? Opos::Success : Opos::Closed;
}
