/*
 * Backs up and restores a Firebird database, and words the message for a database file that would
 * not open. TFbService attaches to the service manager when built, hands it a request block
 * through start and then queries until the work has ended; its destructor detaches. BackupDatabase
 * takes that way for a database on a server, while a local file is handed to BackupFile with the
 * connection closed around it. Service failures are thrown as AppError with the engine's status
 * text.
 */
#include "data/DbBackup.h"
#include "data/Connection.h"
#include "data/FirebirdStatus.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include <QDir>
#include <QFileInfo>
#include <type_traits>
#include <vector>

namespace {

// Appends one item of a request: its code, the text's length with the low byte first, then the
// text. A length of 300 is 0x012C and goes out as 2C 01. The text has to fit the length field, 255
// bytes with one byte and 65535 with two.
void addText(QByteArray &block, char item, const QByteArray &text, int lengthBytes)
{
    block.append(item);
    block.append(char(text.size() & 0xff));
    if (lengthBytes == 2) block.append(char((text.size() >> 8) & 0xff));
    block.append(text);
}

static_assert(std::is_same_v<isc_svc_handle, unsigned int>);

} // namespace

TFbService::TFbService(const Connection &co) : m_password(co.Password)
{
    // Without a host the embedded engine of this process serves, as it serves the connection itself.
    const QByteArray service =
        co.HostName.isEmpty() ? QByteArray("service_mgr")
                              : QStringLiteral("%1/%2:service_mgr").arg(co.HostName).arg(co.Port).toUtf8();
    QByteArray attach;
    attach.append(char(isc_spb_version));
    attach.append(char(isc_spb_current_version));
    addText(attach, isc_spb_user_name, (co.User.isEmpty() ? QStringLiteral("SYSDBA") : co.User).toUtf8(), 1);
    if (!co.Password.isEmpty()) addText(attach, isc_spb_password, co.Password.toUtf8(), 1);
    ISC_STATUS_ARRAY status;
    // A nonzero return means failure. Throwing from the constructor skips the destructor, which
    // fits, as there is no attached service to detach.
    if (isc_service_attach(status, 0, service.constData(), &m_handle, short(attach.size()),
                           attach.constData()))
        throw AppError(QStringLiteral("The database's service manager cannot be reached."), 0,
                       FirebirdStatusText(status, m_password));
}

TFbService::~TFbService()
{
    ISC_STATUS_ARRAY status;
    isc_service_detach(status, &m_handle);
}

void TFbService::start(const QByteArray &Request, const QString &Failure)
{
    ISC_STATUS_ARRAY status;
    // Success means only that the work has begun; waitForEnd or the reading loop in Backup learns
    // how it ended.
    if (isc_service_start(status, &m_handle, nullptr, short(Request.size()), Request.constData()))
        throw AppError(Failure, 0, FirebirdStatusText(status, m_password));
}

void TFbService::waitForEnd(const QString &Failure)
{
    // Without verbose output the query answers once, when the work has ended; a failure comes back as its
    // status.
    const char items[] = {isc_info_svc_line};
    for (;;) {
        ISC_STATUS_ARRAY status;
        char buffer[1024];
        if (isc_service_query(status, &m_handle, nullptr, 0, nullptr, sizeof items, items, sizeof buffer,
                              buffer))
            throw AppError(Failure, 0, FirebirdStatusText(status, m_password));
        if (buffer[0] != isc_info_svc_line) break;
        if (isc_vax_integer(buffer + 1, 2) == 0) break;
    }
}

void TFbService::Backup(const QString &Database, const QString &File,
                        const std::function<void(const QByteArray &)> &Sink)
{
    const QString failure =
        Sink ? QStringLiteral("The database could not be backed up.")
             : QStringLiteral("The server could not back up the database to \"%1\".").arg(File);
    QByteArray request;
    request.append(char(isc_action_svc_backup));
    addText(request, isc_spb_dbname, Database.toUtf8(), 2);
    // The file name is one on the server's machine. With "stdout" the server sends the backup to
    // this client instead, and File is not used.
    addText(request, isc_spb_bkp_file, Sink ? QByteArray("stdout") : File.toUtf8(), 2);
    start(request, failure);
    if (!Sink) {
        waitForEnd(failure);
        return;
    }
    // The backup comes back in pieces of up to the buffer's size; an empty piece that is not cut short by the
    // buffer ends it, and a failure of the backup comes back as the status of a query.
    const char items[] = {isc_info_svc_to_eof};
    std::vector<char> buffer(32000); // its size travels as a signed 16-bit length
    for (;;) {
        ISC_STATUS_ARRAY status;
        if (isc_service_query(status, &m_handle, nullptr, 0, nullptr, sizeof items, items,
                              short(buffer.size()), buffer.data()))
            throw AppError(failure, 0, FirebirdStatusText(status, m_password));
        const char *p = buffer.data();
        if (*p != isc_info_svc_to_eof) throw AppError(failure, 0, QStringLiteral("unexpected answer"));
        // The answer is the item code, two length bytes, the data from offset 3 and then the next
        // item's code: 100 bytes of data fill 3 to 102, and the next code is at 103.
        const int length = int(isc_vax_integer(p + 1, 2));
        // The code after the data must lie in the buffer too, so at most 31996 bytes are accepted.
        if (length < 0 || 3 + length >= int(buffer.size()))
            throw AppError(failure, 0, QStringLiteral("unexpected answer"));
        if (length > 0) Sink(QByteArray(p + 3, length));
        const char next = p[3 + length];
        if (length == 0 && next != isc_info_truncated) break;
    }
}

void TFbService::Restore(const QString &File, const QString &Database)
{
    const QString failure = QStringLiteral("The backup \"%1\" could not be restored.").arg(File);
    QByteArray request;
    request.append(char(isc_action_svc_restore));
    addText(request, isc_spb_bkp_file, File.toUtf8(), 2);
    addText(request, isc_spb_dbname, Database.toUtf8(), 2);
    request.append(char(isc_spb_options));
    // This option alone creates a new database and does not overwrite one that exists. The block
    // wants it as four bytes, low byte first: 0x01020304 would go out as 04 03 02 01.
    const quint32 options = isc_spb_res_create;
    for (int i = 0; i < 4; ++i)
        request.append(char((options >> (8 * i)) & 0xff));
    start(request, failure);
    waitForEnd(failure);
}

// Reconnects whether Work returns or throws, and passes Work's exception on after that.
void WhileDatabaseClosed(Connection &co, const std::function<void()> &Work)
{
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
        const QString file = co.Database + QStringLiteral(".fbk");
        // The temporary service detaches at the end of this statement; the .fbk file lands beside
        // the database, on the server.
        TFbService(co).Backup(co.Database, file);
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
    // Tested first, because a file held by another program need not be damaged and the texts below
    // would mislead.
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
    // Both paths go in by one arg call, so a "%2" within the first path is not replaced.
    return TranslateText(3303,
                         QStringLiteral("The database file %1 cannot be opened; it may be damaged. It has "
                                        "no backup copy (%2)."))
        .arg(file, QDir::toNativeSeparators(backup));
}
