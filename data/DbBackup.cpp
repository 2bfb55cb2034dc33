#include "data/DbBackup.h"
#include "data/Connection.h"
#include "data/FirebirdStatus.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include <QDir>
#include <QFileInfo>

namespace {

void addText(QByteArray &block, char item, const QByteArray &text, int lengthBytes)
{
    block.append(item);
    block.append(char(text.size() & 0xff));
    if (lengthBytes == 2) block.append(char((text.size() >> 8) & 0xff));
    block.append(text);
}

// gbak on the server, through the service manager; waits for its end.
void serverBackup(const Connection &co, const QString &backupPath)
{
    auto fail = [&](const ISC_STATUS *status) {
        return AppError(
            QStringLiteral("The server could not back up the database to \"%1\".").arg(backupPath), 0,
            FirebirdStatusText(status, co.Password));
    };
    const QByteArray service = QStringLiteral("%1/%2:service_mgr").arg(co.HostName).arg(co.Port).toUtf8();
    QByteArray attach;
    attach.append(char(isc_spb_version));
    attach.append(char(isc_spb_current_version));
    addText(attach, isc_spb_user_name, co.User.toUtf8(), 1);
    addText(attach, isc_spb_password, co.Password.toUtf8(), 1);
    ISC_STATUS_ARRAY status;
    isc_svc_handle handle = 0;
    if (isc_service_attach(status, 0, service.constData(), &handle, short(attach.size()), attach.constData()))
        throw fail(status);
    struct Detach
    {
        isc_svc_handle &h;
        ~Detach()
        {
            ISC_STATUS_ARRAY s;
            isc_service_detach(s, &h);
        }
    } detach{handle};

    QByteArray request;
    request.append(char(isc_action_svc_backup));
    addText(request, isc_spb_dbname, co.Database.toUtf8(), 2);
    addText(request, isc_spb_bkp_file, backupPath.toUtf8(), 2);
    if (isc_service_start(status, &handle, nullptr, short(request.size()), request.constData()))
        throw fail(status);
    // Without verbose output the query answers once, when the backup has ended; a failure comes back as its
    // status.
    const char items[] = {isc_info_svc_line};
    for (;;) {
        char buffer[1024];
        if (isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof items, items, sizeof buffer,
                              buffer))
            throw fail(status);
        if (buffer[0] != isc_info_svc_line) break;
        if (isc_vax_integer(buffer + 1, 2) == 0) break;
    }
}

} // namespace

void WhileDatabaseClosed(Connection &co, const std::function<void()> &Work)
{
    std::function<void()> afterDisconnect = std::move(co.AfterDisconnect);
    co.AfterDisconnect = nullptr;
    struct Restore
    {
        Connection &co;
        std::function<void()> &handler;
        ~Restore() { co.AfterDisconnect = std::move(handler); }
    } restore{co, afterDisconnect};
    co.Disconnect();
    try {
        Work();
    } catch (...) {
        co.Connect();
        throw;
    }
    co.Connect();
}

void BackupDatabase(Connection &co)
{
    if (!co.HostName.isEmpty()) {
        serverBackup(co, co.Database + QStringLiteral(".fbk"));
        return;
    }
    WhileDatabaseClosed(co, [&] { BackupFile(co.Database); });
}

QString BackupPathOf(const QString &Path)
{
    return Path + QStringLiteral(".bak");
}

QString UnopenedDatabaseText(const QString &Path, const QString &EngineMessage)
{
    const QString backup = BackupPathOf(Path);
    const QString file = QDir::toNativeSeparators(Path);
    if (EngineMessage.contains(QLatin1String("already opened with engine instance"), Qt::CaseInsensitive))
        return TranslateText(15651,
                             QStringLiteral("The database file %1 is in use by another program on this "
                                            "computer, such as another copy of this program. A database "
                                            "file on this computer opens for one program at a time; "
                                            "several workstations share one database through the "
                                            "Firebird server: choose the server and the database's "
                                            "path on it in the Login dialog."))
            .arg(file);
    if (QFileInfo::exists(backup))
        return TranslateText(3302, QStringLiteral("The database file %1 cannot be opened; it may be damaged. "
                                                  "Its backup copy, made before its last upgrade, is %2."))
            .arg(file, QDir::toNativeSeparators(backup));
    return TranslateText(3303, QStringLiteral("The database file %1 cannot be opened; it may be damaged. It has "
                                              "no backup copy (%2)."))
        .arg(file, QDir::toNativeSeparators(backup));
}
