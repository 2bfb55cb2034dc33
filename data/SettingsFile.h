#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class TKeltroMemIniFile;

// The settings of the workstation: one file per profile (<name>.cfg in the data folder), held in memory by
// MemIni from LoadConfigFile to SaveConfigFile. The file named by frmDM->ConfigFileName is read and written;
// it is written enciphered, atomically, and readable by its owner only.

// The one in-memory settings object; empty before LoadConfigFile and after SaveConfigFile.
extern std::unique_ptr<TKeltroMemIniFile> MemIni;

// The profile names of the folder (its "*.cfg" files without the extension, the bill template
// "billtemp.cfg" excepted), sorted.
QStringList ConfigProfiles(const QString &Folder);

// Replaces MemIni by the settings of ConfigFileName; a profile file that does not exist yet gives empty
// settings. False when the file fails its check: MemIni is then empty and the file is never written back
// in this run. A file that exists but cannot be read throws EFileError.
bool LoadConfigFile();
// Writes MemIni to ConfigFileName and releases it; a file that failed its check is left as it is.
void SaveConfigFile();
// Writes MemIni to ConfigFileName at once and keeps it. Throws AppError (text 521) when the file failed
// its check, EFileError when it cannot be written.
void FlushConfigFile();
// Tells the user, through the prompt, that the settings file failed its check (text 521), naming the file.
void ShowConfigFileCorrupted();
