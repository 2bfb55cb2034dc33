#pragma once
#include <QDateTime>
#include <QString>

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
// Writes the archive at Now into the folder (made when missing): built in a work folder of its own and given
// its name only once whole; an archive of that name already there is kept, and this one takes the name with
// "-2", "-3"... before its extension. Work folders that earlier backups left behind are cleared first. The
// archive's path; an AppError when no archive was written.
QString WriteBackupArchive(Connection &co, const QDateTime &Now);
// WriteBackupArchive now; a failure is shown and gives False. OpenFolder opens the folder afterwards.
bool BackupDatabase(Connection &co, bool OpenFolder);
