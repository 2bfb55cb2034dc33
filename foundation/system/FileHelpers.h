#pragma once
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <memory>
#include <optional>

class QDirIterator;
class QProcess;

// Small helpers over files, folders, the desktop and processes. Paths use "/"; the helpers that only cut
// texts also take "\" as a separator.

// Raw file handles: POSIX file descriptors; a handle of 0 or below means none. Texts are UTF-8.
enum TFileAccess
{
    fmOpenRead = 1,
    fmOpenWrite = 2,
    fmOpenReadWrite = fmOpenRead | fmOpenWrite
};
enum TFileCreation
{
    fcOpenExisting,
    fcOpenAlways,
    fcCreateAlways,
    fcCreateNew,
    fcTruncateExisting
};
// The handle, or -1 when the file cannot be opened (errno tells why).
int OpenFileHandle(const QString &Name, TFileAccess Access, TFileCreation Creation);
void CloseFileHandle(int &Handle);
qint64 FilePosition(int Handle);
bool IsEndOfFile(int Handle);
// The next line without its end; a line ends at CR LF, a lone CR or a lone LF. Empty at the end of the file.
QString ReadTextLine(int Handle);
// Writes Text and CR LF; raises EFileError when the write fails.
void WriteTextLine(int Handle, const QString &Text);

bool IsDirectory(const QString &Path);
// Path with "/" added when it is not empty and ends in neither "/" nor "\".
QString WithTrailingBackslash(const QString &Path);
// Creates the folder and its missing parents; true when the folder exists afterwards.
bool CreateFolderPath(const QString &Path);
// A relative Path (leading "\" removed) made absolute against Base; an absolute Path ("/...", "X:...",
// "\\...") is returned as it is.
QString ExpandRelativePath(const QString &Path, const QString &Base);
QString FileNameWithoutExt(const QString &Path);
// The extension of the file name (from its last ".") replaced by NewExt; OldExt is not consulted.
QString ChangeExtKeepPath(const QString &Path, const QString &OldExt, const QString &NewExt);
// A user's folder without a trailing "/"; empty when the system cannot tell it.
QString GetSpecialFolder(QStandardPaths::StandardLocation Folder);
QString GetMyDocumentsFolder();
QString GetAppDataFolder();
// The folder for temporary files, ending in "/".
QString GetTempFolder();

// The file finder. Attribute bits of an entry: folder for folders, hidden for names that begin with ".",
// read-only when not writable, system for entries that are neither files nor folders, archive for files.
enum : qint32
{
    faReadOnly = 1,
    faHidden = 2,
    faSysFile = 4,
    faVolumeID = 8,
    faDirectory = 16,
    faArchive = 32,
    faNormal = 128,
    faAnyFile = 63
};
struct TFindHandleDeleter
{
    void operator()(QDirIterator *Iterator) const;
};
struct TSearchRecEx
{
    qint32 Time = 0; // last write time, local, packed date (high 16 bits) and time (low 16 bits, 2 s steps)
    qint64 Size = 0;
    qint32 Attr = 0;
    QString Name; // without the folder
    qint32 IncludeAttr = 0;
    qint32 ExcludeAttr = 0;
    std::unique_ptr<QDirIterator, TFindHandleDeleter> FindHandle; // empty when the search is closed
    QFileInfo FindData;
};
// Pattern is a folder and a wildcard name ("/opt/prog/Language/*.lng"). An IncludeAttr of 0 means every
// attribute. Each returns 0 for an entry found, or ENOENT when there is none (FindFirstEx then closes the
// search).
int FindFirstEx(const QString &Pattern, qint32 IncludeAttr, qint32 ExcludeAttr, TSearchRecEx &Rec);
int FindNextEx(TSearchRecEx &Rec);
void FindCloseEx(TSearchRecEx &Rec);

// Copies Source over Destination (replacing it only once the copy is complete); raises EFileError on failure.
void ShellCopyFile(const QString &Source, const QString &Destination);
// ShellCopyFile(Path, Path + ".bak"); raises EFileError on failure.
void BackupFile(const QString &Path);
// Waits until the file's data is on the disk (before it takes another file's name); raises EFileError when it
// cannot be written.
void SyncFile(const QString &Path);
// Writes Text as the whole file, every line ended by CR LF, with the data files' mode (DataFileMode), creating
// the file's folder (one level) when missing; returns true, raises EFileError when the file cannot be written.
bool SaveTextToFile(const QString &Path, const QString &Text);
// Opens a document, folder or web address with the desktop's program for it; false when none took it.
bool ShellOpen(const QString &Target);
// Runs the command line (program and arguments, no shell) and waits for its end while events are processed.
// Raises EFileError with the system's message when the program cannot be started.
void RunAndWait(const QString &CommandLine);
// The same for a program and its arguments, each passed as it stands, in WorkingFolder when one is given;
// returns the exit code, -1 after a crash.
int RunProgramAndWait(const QString &Program, const QStringList &Arguments,
                      const QString &WorkingFolder = QString());
// Makes the programs Process starts get none of this program's open files but their standard channels: the
// database engine's files and their locks stay with this program (a program still running, or left behind
// by one, would otherwise keep the database locked after this program ended).
void KeepFilesFromChildren(QProcess &Process);
bool IsInternetConnected();
// Fixes the answer of IsInternetConnected, so that tests try both answers on any machine; std::nullopt gives
// the system's answer again.
void SetInternetConnectedAnswer(std::optional<bool> Answer);
QString GetLocalComputerName();
