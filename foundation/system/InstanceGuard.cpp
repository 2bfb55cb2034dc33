#include "foundation/system/InstanceGuard.h"
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

namespace {
const char RaiseMessage[] = "raise\n";
const int ConnectTimeoutMs = 2000;
} // namespace

TInstanceGuard::TInstanceGuard(const QString &BlockName, QObject *parent)
    : QObject(parent), m_blockName(QString(BlockName).remove(QLatin1Char('\\')))
{
    // Local socket names are short; a digest of the name keeps two folders apart all the same.
    m_key = QStringLiteral("keltro-") +
            QString::fromLatin1(
                QCryptographicHash::hash(m_blockName.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

TInstanceGuard::~TInstanceGuard()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString TInstanceGuard::slotName(int slot) const
{
    // In the user's runtime folder: the copies of one user count, another user of the computer runs their
    // own.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(m_key + QLatin1Char('-') + QString::number(slot));
}

bool TInstanceGuard::IsAnotherInstanceRunning(int MaxInstances)
{
    for (int slot = 0; slot < MaxInstances; ++slot) {
        auto lock = std::make_unique<QLockFile>(slotName(slot) + QStringLiteral(".lock"));
        lock->setStaleLockTime(0); // stale only when its process is gone
        if (!lock->tryLock(0))
            continue;
        m_lock = std::move(lock);
        m_server = new QLocalServer(this);
        QLocalServer::removeServer(slotName(slot)); // left behind by a copy that crashed
        if (m_server->listen(slotName(slot))) {
            connect(m_server, &QLocalServer::newConnection, this, [this] {
                while (QLocalSocket *peer = m_server->nextPendingConnection()) {
                    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                        if (peer->readAll().startsWith("raise"))
                            Q_EMIT raiseRequested();
                        peer->disconnectFromServer();
                    });
                    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
                }
            });
        }
        return false;
    }
    // Every place is taken: ask the running copies to come forward; one that cannot be reached is left alone.
    for (int slot = 0; slot < MaxInstances; ++slot) {
        QLocalSocket socket;
        socket.connectToServer(slotName(slot));
        if (!socket.waitForConnected(ConnectTimeoutMs))
            continue;
        socket.write(RaiseMessage);
        socket.waitForBytesWritten(ConnectTimeoutMs);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(ConnectTimeoutMs);
    }
    return true;
}

bool IsAnotherInstanceRunning(int MaxInstances)
{
    static TInstanceGuard *guard = nullptr;
    if (!guard) {
        guard = new TInstanceGuard(QCoreApplication::applicationFilePath(), qApp);
        QObject::connect(guard, &TInstanceGuard::raiseRequested, qApp, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() && !w->isMinimized())
                    continue;
                if (w->isMinimized())
                    w->showNormal();
                w->raise();
                w->activateWindow();
            }
        });
    }
    return guard->IsAnotherInstanceRunning(MaxInstances);
}
