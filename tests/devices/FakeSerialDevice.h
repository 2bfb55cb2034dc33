#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

// A device at the far end of a serial pair, on a thread of its own so that it answers while the program waits
// for the reply: it records every byte it receives and answers each piece it reads with Reply.
class FakeSerialDevice
{
public:
    FakeSerialDevice(const QString &FarEnd, const QByteArray &Reply);
    ~FakeSerialDevice();
    bool IsOpen() const { return m_fd >= 0; }
    // What came so far, waiting until at least Expected bytes came or TimeoutMs passed; then emptied.
    QByteArray Take(qsizetype Expected, int TimeoutMs = 5000);

private:
    void Run();

    int m_fd = -1;
    QByteArray m_reply;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};
