/*
 * Turns termination signals into a callback run by the Qt event loop. The signal handler writes
 * one byte into a socket pair; the notifier at the other end wakes the loop, empties the socket
 * and calls m_onSignal once for all the bytes waiting. The handler reaches the socket through
 * file-level variables, so only one instance may exist at a time.
 */
#include "shell/TerminationSignals.h"
#include "foundation/system/Errors.h"
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Signals = {SIGTERM, SIGINT, SIGHUP};
// The write end of the one instance's socket pair; the handler may only write to it.
int SignalFd = -1;
struct sigaction Previous[Signals.size()];
bool Saved = false;

void OnTerminationSignal(int Signal)
{
    // Only write() is called here, which is allowed inside a signal handler; Qt calls and memory
    // allocation are not.
    const char byte = char(Signal);
    if (SignalFd >= 0) {
        const ssize_t written = ::write(SignalFd, &byte, 1);
        static_cast<void>(written); // a full socket already holds a wake-up
    }
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> OnSignal, QObject *parent)
    : QObject(parent), m_onSignal(std::move(OnSignal))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0)
        throw AppError(QStringLiteral("Cannot watch for termination signals: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
    ::fcntl(m_fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(m_fds[1], F_SETFL, O_NONBLOCK);
    SignalFd = m_fds[1];
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Read until the nonblocking socket is empty, or the notifier would fire again for the
        // bytes left.
        while (::read(m_fds[0], buffer, sizeof buffer) > 0) {
        }
        if (m_onSignal) m_onSignal();
    });
    Install();
}

TTerminationSignals::~TTerminationSignals()
{
    // The old handlers return before the sockets close, so no signal writes to a closed
    // descriptor.
    if (Saved)
        for (size_t i = 0; i < Signals.size(); ++i)
            ::sigaction(Signals[i], &Previous[i], nullptr);
    Saved = false;
    SignalFd = -1;
    delete m_notifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void TTerminationSignals::Install()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Previous is filled by the first call only; a later one would save a handler installed since
    // then over the original.
    for (size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &action, Saved ? nullptr : &Previous[i]);
    Saved = true;
}
