#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <thread>

struct TestDatabase;

// A Firebird server of one test alone, on a port reserved for that test (scripts/test-server.sh with a state
// folder of its own), for tests that stop or kill the server: the shared test server serves other tests at the
// same time. While it lives, the KELTRO_TEST_FB_* variables name it, so that TestDatabase and DMTestBase reach
// it; the variables are put back when it ends.
class PrivateServer
{
public:
    explicit PrivateServer(int Port);
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    bool Started() const { return m_started; }
    // Ends the server as a shutdown does, keeping its databases; Resume starts it again.
    void Halt();
    void Resume();
    // Kills the server process at once; its guard starts a new one, and Crash returns when it listens.
    void Crash();

private:
    // Runs the script's command for this instance; its output, empty on a failure (the test then fails).
    QString run(const QString &Command);

    int m_port;
    bool m_started = false;
    QHash<QByteArray, QByteArray> m_saved; // the variables as they were, empty for unset ones
};

// Another workstation that holds the order's lines, so that a close of the order waits for them, and kills
// the server HoldMs after it took them (or halts it then when Halt, so that it stays down until resumed). Runs
// on a thread of its own; the constructor returns once the lines are held, Join waits for the kill.
class LinesHeldUntilKilled
{
public:
    LinesHeldUntilKilled(PrivateServer &Server, const TestDatabase &Place, const QString &Path, int OrderId,
                         bool Halt = false, int HoldMs = 2000);
    ~LinesHeldUntilKilled() { Join(); }
    LinesHeldUntilKilled(const LinesHeldUntilKilled &) = delete;
    LinesHeldUntilKilled &operator=(const LinesHeldUntilKilled &) = delete;
    void Join()
    {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
};
