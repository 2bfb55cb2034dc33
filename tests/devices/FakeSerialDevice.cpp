/*
 * Plays the device at the far end of a serial line: a thread collects what arrives and answers
 * with a fixed reply, while the test fetches the bytes through Take. Both sides reach m_received
 * under m_mutex.
 */
#include "tests/devices/FakeSerialDevice.h"
#include <QDeadlineTimer>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

FakeSerialDevice::FakeSerialDevice(const QString &FarEnd, const QByteArray &Reply)
    : m_fd(::open(FarEnd.toLocal8Bit().constData(), O_RDWR | O_NOCTTY)), m_reply(Reply)
{
    // Without an open descriptor no thread runs, and Take returns nothing after its timeout.
    if (m_fd >= 0) m_thread = std::thread([this] { Run(); });
}

FakeSerialDevice::~FakeSerialDevice()
{
    m_stop = true;
    // The thread must end before the descriptor it uses is closed.
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) ::close(m_fd);
}

void FakeSerialDevice::Run()
{
    while (!m_stop) {
        pollfd watch{m_fd, POLLIN, 0};
        // The short timeout lets the loop notice m_stop.
        if (::poll(&watch, 1, 20) <= 0) continue;
        if (!(watch.revents & POLLIN)) {
            // The program's end is closed for now: a hang-up until it opens again.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        char buffer[512];
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count <= 0) continue;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_received.append(buffer, count);
        }
        // One reply goes out per read, whatever the message boundaries.
        if (!m_reply.isEmpty() && ::write(m_fd, m_reply.constData(), m_reply.size()) < 0) continue;
    }
}

QByteArray FakeSerialDevice::Take(qsizetype Expected, int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // On timeout the bytes received so far are returned; either way the buffer starts
            // empty again.
            if (m_received.size() >= Expected || deadline.hasExpired()) return std::exchange(m_received, {});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
