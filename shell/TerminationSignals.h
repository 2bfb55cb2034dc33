#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the run the way File > Exit does: the handler only notes the signal, and
// OnSignal runs on the GUI thread from the message loop. The previous handlers come back at destruction.
class TTerminationSignals : public QObject
{
public:
    explicit TTerminationSignals(std::function<void()> OnSignal, QObject *parent = nullptr);
    ~TTerminationSignals() override;

    // Takes the signals again: the embedded database engine puts in a handler of its own when it is first
    // loaded (it would shut itself down while the window stays), so the run installs them again after the
    // login.
    void Install();

private:
    std::function<void()> m_onSignal;
    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
