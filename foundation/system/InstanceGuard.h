#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// Keeps a further copy of the program from running for this user. Each running copy holds one of MaxInstances
// lock files in the user's runtime folder, named after the block name (the executable's path), so a copy that
// crashed frees its place by itself and another user of the computer is not refused; a refused start asks a
// running copy, over a local socket beside the lock, to bring its window forward.
class TInstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit TInstanceGuard(const QString &BlockName, QObject *parent = nullptr);
    // Unregisters this process (the guard's finalisation); a refused process has nothing to give back.
    ~TInstanceGuard() override;

    // True: MaxInstances copies already run, one of them was asked to come forward, and this one must end.
    // False: this process is registered and may run.
    bool IsAnotherInstanceRunning(int MaxInstances);

    const QString &BlockName() const { return m_blockName; }

Q_SIGNALS:
    // A refused start asked this copy to show its window.
    void raiseRequested();

private:
    QString slotName(int slot) const;

    QString m_blockName;
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

// The guard of the running program, named after its executable's full path (every "\" removed). A request to
// come forward restores and activates the program's top-level windows.
bool IsAnotherInstanceRunning(int MaxInstances);
