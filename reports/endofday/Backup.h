#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

class Connection;

// The backup archive of the end of day, the main menu's "Backup" and the service commands: the settings
// profile in use, the bill templates and the engine's backup of the database (taken from a consistent
// snapshot through the database's service manager, on a server as well as embedded, never copied from the
// live file), in one zip archive that only its owner may read (it holds the settings).

// BackupFolder without a trailing "/" or "\", else the data folder's "Backup".
QString BackupFolderPath();
// BackupFileName with its date tags expanded at Now, else "backup" + Now as "yyyyMMdd-hhmm" + ".zip". A name
// that is no plain file name (a folder in it, "." or "..") is refused with an AppError.
QString BackupArchiveName(const QDateTime &Now);
// How far a backup is: what the user reads, and the part done in percent (below 0 while unknown).
struct TBackupState
{
    QString Text;
    int Percent = -1;
};
using TBackupProgress = std::function<void(const TBackupState &)>;

// Writes the archive at Now into the folder (made when missing): built in a work folder of its own and given
// its name only once whole; an archive of that name already there is kept, and this one takes the name with
// "-2", "-3"... before its extension. Work folders that earlier backups left behind are cleared first. The
// archive's path; an AppError when no archive was written. Its entries are for their owner alone. The long
// work (the engine's backup, the packing) runs on a thread of its own while the caller's events run, and
// Progress hears how far it is, on the caller's thread, every tenth of a second.
QString WriteBackupArchive(Connection &co, const QDateTime &Now, const TBackupProgress &Progress = {});
// WriteBackupArchive now, its progress shown in the end of day's progress window (one of its own when no end
// of day runs); a failure is shown and gives False. OpenFolder opens the folder afterwards.
bool BackupDatabase(Connection &co, bool OpenFolder);
