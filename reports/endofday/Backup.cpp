#include "reports/endofday/Backup.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/DbBackup.h"
#include "data/Prefs.h"
#include "data/services/Prompt.h"
#include "devices/CompanionNet.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "reports/endofday/EndOfDayProgress.h"
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

AppError archiveError(const QString &Path, const QString &Detail)
{
    return AppError(TranslateText(18131, QStringLiteral("The backup archive %1 could not be written."))
                        .arg(QDir::toNativeSeparators(Path)),
                    18131, Detail);
}

// The archive being built; discarded unless closed.
class TZipArchive
{
public:
    explicit TZipArchive(const QString &Path) : m_path(Path)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(Path).constData(), ZIP_CREATE | ZIP_EXCL, &error);
        if (!m_zip) {
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            const QString detail = QString::fromLocal8Bit(zip_error_strerror(&e));
            zip_error_fini(&e);
            throw archiveError(Path, detail);
        }
    }
    ~TZipArchive()
    {
        if (m_zip) zip_discard(m_zip);
    }
    // File under Entry, when it exists, for its owner alone once unpacked: an entry takes its file's mode
    // otherwise, and the files hold the settings and every record.
    void Add(const QString &File, const QString &Entry)
    {
        if (!QFileInfo(File).isFile()) return;
        zip_source_t *source = zip_source_file(m_zip, QFile::encodeName(File).constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(m_zip, Entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            throw archiveError(m_path, QString::fromLocal8Bit(zip_strerror(m_zip)));
        }
        if (zip_file_set_external_attributes(m_zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFREG | S_IRUSR | S_IWUSR) << 16) < 0)
            throw archiveError(m_path, QString::fromLocal8Bit(zip_strerror(m_zip)));
    }
    // Writes the archive; Packed hears how much of it is written, from 0 to 1.
    void Close(std::function<void(double)> Packed)
    {
        zip_register_progress_callback_with_state(
            m_zip, 0.01,
            [](zip_t *, double Done, void *State) {
                (*static_cast<std::function<void(double)> *>(State))(Done);
            },
            nullptr, &Packed);
        if (zip_close(m_zip) < 0) throw archiveError(m_path, QString::fromLocal8Bit(zip_strerror(m_zip)));
        m_zip = nullptr;
    }

private:
    QString m_path;
    zip_t *m_zip = nullptr;
};

// The work folders of backups that never ended (a kill, a power cut) hold partial archives: the next backup
// clears each that no backup owns. A running one holds a lock naming its process (stale once that is gone);
// one starting has made its folder but not yet written its lock, so a folder without a named owner and
// holding nothing else waits until it is older than a start could take. Files beside no owner are left over.
void clearLeftoverBackups(const QString &Folder)
{
    const QDateTime young = QDateTime::currentDateTime().addSecs(-60);
    const QFileInfoList found = QDir(Folder).entryInfoList({QStringLiteral(".backup-*")},
                                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &dir : found) {
        QDir work(dir.filePath());
        QLockFile lock(work.filePath(QStringLiteral(".lock")));
        lock.setStaleLockTime(0);
        qint64 pid = 0;
        QString host, application;
        if (lock.getLockInfo(&pid, &host, &application)) {
            if (!lock.tryLock()) continue;
            lock.unlock();
        } else if (dir.lastModified() > young) {
            QStringList inside =
                work.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            inside.removeOne(QStringLiteral(".lock"));
            if (inside.isEmpty()) continue;
        }
        work.removeRecursively();
    }
}

// Gives the whole archive Part its place at Path, never over another file: an archive of the same name (two
// backups in one minute, a fixed BackupFileName) keeps its name and this one takes the next free "-2",
// "-3"... The final path.
QString placeArchive(const QString &Part, const QString &Path)
{
    const QFileInfo info(Path);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString target = n == 1 ? Path : stem + QStringLiteral("-%1").arg(n) + suffix;
        // A hard link fails on an existing name, where a rename would replace it.
        if (::link(QFile::encodeName(Part).constData(), QFile::encodeName(target).constData()) == 0) {
            QFile::remove(Part);
            return target;
        }
        if (errno != EEXIST) throw archiveError(Path, QString::fromLocal8Bit(std::strerror(errno)));
    }
}

// About how many bytes the engine's backup of the database makes: as many as its entry Entry held in the
// newest archive of Folder (a day changes a database little); else its pages in use, of which the backup
// leaves out the indexes and the free space, so that the bar ends early rather than stands still at its end.
qint64 expectedBackupBytes(Connection &co, const QString &Folder, const QString &Entry)
{
    const QFileInfoList archives =
        QDir(Folder).entryInfoList({QStringLiteral("*.zip")}, QDir::Files, QDir::Time);
    if (!archives.isEmpty()) {
        int error = 0;
        if (zip_t *zip =
                zip_open(QFile::encodeName(archives.first().filePath()).constData(), ZIP_RDONLY, &error)) {
            zip_stat_t stat;
            const bool found = zip_stat(zip, Entry.toUtf8().constData(), 0, &stat) == 0 &&
                               (stat.valid & ZIP_STAT_SIZE) && stat.size > 0;
            zip_discard(zip);
            if (found) return qint64(stat.size);
        }
    }
    return co.SelectValue(QStringLiteral("select mon$pages * mon$page_size from mon$database")).toLongLong();
}

// The backup's progress as the user reads it: the database's backup takes the bar up to 80 %, and the
// packing of the archive the rest.
TBackupState backupProgress(qint64 Written, qint64 Expected, int Packed)
{
    const double megabytes = double(Written) / (1024 * 1024);
    if (Packed < 0)
        return {TranslateText(18146, QStringLiteral("Database backed up: %1 MB")).arg(megabytes, 0, 'f', 1),
                Expected > 0 ? int(std::min<qint64>(79, Written * 80 / Expected)) : -1};
    return {TranslateText(18147, QStringLiteral("Packing the archive: %1 MB of the database"))
                .arg(megabytes, 0, 'f', 1),
            80 + Packed / 50};
}

} // namespace

QString BackupFolderPath()
{
    QString folder = Prefs->BackupFolder;
    if (folder.isEmpty()) return frmDM->DataFolder + QStringLiteral("Backup");
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

QString BackupArchiveName(const QDateTime &Now)
{
    QString name = Prefs->BackupFileName;
    if (name.isEmpty())
        name =
            QStringLiteral("backup") + Now.toString(QStringLiteral("yyyyMMdd-hhmm")) + QStringLiteral(".zip");
    else
        ExpandDateTags(name, Now);
    // The archive stays in its folder: a name cannot lead elsewhere.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        throw AppError(TranslateText(18130, QStringLiteral("The backup file name \"%1\" is not a file name; "
                                                           "change BackupFileName in the preferences."))
                           .arg(name),
                       18130);
    return name;
}

QString WriteBackupArchive(Connection &co, const QDateTime &Now, const TBackupProgress &Progress)
{
    const QString folder = BackupFolderPath();
    const QString name = BackupArchiveName(Now);
    const QString path = folder + QLatin1Char('/') + name;
    if (!QDir().mkpath(folder))
        throw archiveError(path, TranslateText(18132, QStringLiteral("Its folder cannot be made.")));
    // Built in a folder of its owner alone beside its place, and renamed once whole: a half-written archive
    // never carries the name, and nobody else reads the settings in it.
    clearLeftoverBackups(folder);
    QTemporaryDir work(folder + QStringLiteral("/.backup-XXXXXX"));
    if (!work.isValid()) throw archiveError(path, work.errorString());
    QLockFile running(work.filePath(QStringLiteral(".lock")));
    if (!running.tryLock())
        throw archiveError(path, QStringLiteral("lock error %1").arg(int(running.error())));
    const QString database = work.filePath(QStringLiteral("database.fbk"));
    const QString part = work.filePath(name);
    const QString config = frmDM->DataFolder + frmDM->ConfigName, configEntry = frmDM->ConfigName;
    const QString billTemplates = frmDM->DataFolder + QStringLiteral("billtemp.cfg");
    const QString source = co.Database;
    const QString databaseEntry = QFileInfo(source).completeBaseName() + QStringLiteral(".fbk");
    TFbService service(co);
    const qint64 expected = expectedBackupBytes(co, folder, databaseEntry);
    // The work runs on a thread of its own while the events run here: the windows keep painting, and the
    // progress is shown from what the work has done so far.
    std::atomic<qint64> written{0};
    std::atomic<int> packed{-1}; // per mille of the archive written; below 0 until it is being written
    QTimer ticker;
    ticker.setInterval(100);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (Progress) Progress(backupProgress(written, expected, packed));
    });
    ticker.start();
    RunWhilePainting([&] {
        QFile out(database);
        if (!out.open(QIODevice::WriteOnly)) throw archiveError(path, out.errorString());
        service.Backup(source, QString(), [&](const QByteArray &Piece) {
            if (out.write(Piece) != Piece.size()) throw archiveError(path, out.errorString());
            written += Piece.size();
        });
        if (!out.flush()) throw archiveError(path, out.errorString());
        out.close();
        TZipArchive zip(part);
        zip.Add(config, configEntry);
        zip.Add(billTemplates, QStringLiteral("billtemp.cfg"));
        zip.Add(database, databaseEntry);
        zip.Close([&](double Done) { packed = int(Done * 1000); });
    });
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return placeArchive(part, path);
}

bool BackupDatabase(Connection &co, bool OpenFolder)
{
    const TEndOfDayProgressScope progress(TranslateText(18148, QStringLiteral("Backup")));
    progress.Window().ShowStep(
        TranslateText(18133, QStringLiteral("Backup of the database and the configuration files...")));
    try {
        WriteBackupArchive(co, QDateTime::currentDateTime(), [&](const TBackupState &State) {
            progress.Window().ShowProgress(State.Text, State.Percent);
        });
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
    if (OpenFolder) QDesktopServices::openUrl(QUrl::fromLocalFile(BackupFolderPath()));
    return true;
}
