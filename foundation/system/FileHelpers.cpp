/*
 * Wraps POSIX calls and Qt classes for work with files, folders, child processes and the network
 * state. The descriptor functions share only the file offset: ReadTextLine reads ahead in blocks
 * and then moves the offset back to the next line, so FilePosition and IsEndOfFile agree with it
 * between calls. A search starts with FindFirstEx, which leaves its filter and iterator in the
 * record for FindNextEx. Copies and saved texts go through QSaveFile, which puts the new file in
 * place at commit. Failures to copy, save or start a program are raised as EFileError, while the
 * finder answers with return codes.
 */
#include "foundation/system/FileHelpers.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemMessage(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

bool IsSeparator(QChar Ch)
{
    return Ch == QLatin1Char('/') || Ch == QLatin1Char('\\');
}

qsizetype LastSeparator(const QString &Path)
{
    return std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

int OpenFileHandle(const QString &Name, TFileAccess Access, TFileCreation Creation)
{
    // Close-on-exec keeps the descriptor out of programs started later.
    int flags = O_CLOEXEC;
    // The POSIX access modes are values, not bits to combine: O_RDONLY | O_WRONLY is not O_RDWR,
    // so one of the three is chosen.
    if (Access == fmOpenReadWrite)
        flags |= O_RDWR;
    else
        flags |= Access == fmOpenWrite ? O_WRONLY : O_RDONLY;
    switch (Creation) {
    case fcOpenExisting:
        break;
    case fcOpenAlways:
        flags |= O_CREAT;
        break;
    case fcCreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case fcCreateNew:
        // O_EXCL makes the call fail when the name exists, with check and creation in one step.
        flags |= O_CREAT | O_EXCL;
        break;
    case fcTruncateExisting:
        flags |= O_TRUNC;
        break;
    }
    // The mode 0666 counts only when the file is created, and the umask narrows it.
    return ::open(QFile::encodeName(Name).constData(), flags, 0666);
}

void CloseFileHandle(int &Handle)
{
    // The caller's variable is reset to 0, so closing it a second time does nothing.
    if (Handle > 0) ::close(Handle);
    Handle = 0;
}

qint64 FilePosition(int Handle)
{
    return ::lseek(Handle, 0, SEEK_CUR);
}

bool IsEndOfFile(int Handle)
{
    struct stat info;
    // A handle that cannot be examined counts as being at its end, so that a loop reading up to
    // the end stops.
    if (::fstat(Handle, &info) != 0) return true;
    return FilePosition(Handle) >= info.st_size;
}

// Reads blocks of up to 256 bytes until a line end turns up, then seeks back over what was read
// too far, so the handle must be seekable. With "ab", CR, LF, "cd" in one block, got is 6, end is
// 2 and consumed is 4; the offset moves by -2 and the next call starts at "cd".
QString ReadTextLine(int Handle)
{
    QByteArray line;
    char buf[256];
    for (;;) {
        const ssize_t got = ::read(Handle, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        // A read error ends the line just as the end of the file does; what was gathered so far is
        // returned.
        if (got <= 0) break;
        const ssize_t end = std::find_if(buf, buf + got, [](char c) { return c == '\r' || c == '\n'; }) - buf;
        line.append(buf, end);
        // No line end in this block: the line goes on in the next one.
        if (end == got) continue;
        ssize_t consumed = end + 1;
        if (buf[end] == '\r') {
            if (consumed < got) {
                if (buf[consumed] == '\n') ++consumed;
            } else {
                // The CR ended the block: an LF right after it still belongs to this line end.
                char next = 0;
                // When the byte after the CR is no LF it belongs to the next line, so the offset
                // steps back by one. At the end of the file nothing was read and nothing is
                // undone.
                if (::read(Handle, &next, 1) == 1 && next != '\n') ::lseek(Handle, -1, SEEK_CUR);
            }
        }
        ::lseek(Handle, consumed - got, SEEK_CUR);
        break;
    }
    // Decoded only now, because a multi-byte character may lie across two blocks.
    return QString::fromUtf8(line);
}

void WriteTextLine(int Handle, const QString &Text)
{
    const QByteArray data = Text.toUtf8() + "\r\n";
    qsizetype done = 0;
    while (done < data.size()) {
        // A write may take only part of the data; done counts the bytes written and the loop goes
        // on from there.
        const ssize_t put = ::write(Handle, data.constData() + done, data.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw EFileError(QStringLiteral("Cannot write to the file."), 0, SystemMessage(errno));
        done += put;
    }
}

bool IsDirectory(const QString &Path)
{
    return QFileInfo(Path).isDir();
}

QString WithTrailingBackslash(const QString &Path)
{
    if (Path.isEmpty() || IsSeparator(Path.back())) return Path;
    return Path + QLatin1Char('/');
}

bool CreateFolderPath(const QString &Path)
{
    if (Path.isEmpty()) return false;
    return QDir().mkpath(Path) && IsDirectory(Path);
}

QString ExpandRelativePath(const QString &Path, const QString &Base)
{
    // A drive letter counts as absolute although paths use "/" here. A single leading "\" does
    // not: "\Language" against "/opt/prog" gives "/opt/prog/Language".
    const bool drive = Path.size() >= 2 && Path[1] == QLatin1Char(':') && Path[0].isLetter();
    if (drive || Path.startsWith(QLatin1Char('/')) || Path.startsWith(QLatin1String("\\\\"))) return Path;
    QString relative = Path;
    while (!relative.isEmpty() && IsSeparator(relative[0]))
        relative.remove(0, 1);
    return WithTrailingBackslash(Base) + relative;
}

QString FileNameWithoutExt(const QString &Path)
{
    const QString name = Path.mid(LastSeparator(Path) + 1);
    // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString ChangeExtKeepPath(const QString &Path, const QString &OldExt, const QString &NewExt)
{
    Q_UNUSED(OldExt);
    const qsizetype dot = Path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder: "/opt/v1.2/readme" with ".bak" becomes
    // "/opt/v1.2/readme.bak". Without dot and separator both positions are -1, and NewExt is
    // simply appended.
    return (dot > LastSeparator(Path) ? Path.left(dot) : Path) + NewExt;
}

QString GetSpecialFolder(QStandardPaths::StandardLocation Folder)
{
    QString path = QStandardPaths::writableLocation(Folder);
    // The size check keeps the root folder "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString GetMyDocumentsFolder()
{
    return GetSpecialFolder(QStandardPaths::DocumentsLocation);
}

QString GetAppDataFolder()
{
    return GetSpecialFolder(QStandardPaths::GenericDataLocation);
}

QString GetTempFolder()
{
    return WithTrailingBackslash(QDir::tempPath());
}

// Defined here because the header only declares QDirIterator, and deleting it needs the complete
// type.
void TFindHandleDeleter::operator()(QDirIterator *Iterator) const
{
    delete Iterator;
}

namespace {

// Local time packed as date (high 16 bits) and time (low 16 bits, two-second steps) from 1980 on.
qint32 PackedFileTime(const QDateTime &Time)
{
    const QDateTime local = Time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // The year has seven bits, which reach from 1980 to 2107. An invalid time has year 0 and so
    // gives 0 as well.
    if (d.year() < 1980 || d.year() > 2107) return 0;
    // For 2024-03-05 14:30:10 the high half is 44 << 9 | 3 << 5 | 5 = 22629 and the low half 14 <<
    // 11 | 30 << 5 | 5 = 29637. From 2044 on the top bit is set and the signed result is negative.
    const quint32 packed = quint32(d.year() - 1980) << 25 | quint32(d.month()) << 21 |
                           quint32(d.day()) << 16 | quint32(t.hour()) << 11 | quint32(t.minute()) << 5 |
                           quint32(t.second() / 2);
    return qint32(packed);
}

qint32 FileAttributes(const QFileInfo &Info)
{
    // Folder and file are judged by a link's target, so a link whose target is gone counts as a
    // system entry.
    qint32 attr = Info.isDir() ? faDirectory : Info.isFile() ? faArchive : faSysFile;
    if (Info.fileName().startsWith(QLatin1Char('.'))) attr |= faHidden;
    if (!Info.isWritable()) attr |= faReadOnly;
    return attr;
}

} // namespace

int FindFirstEx(const QString &Pattern, qint32 IncludeAttr, qint32 ExcludeAttr, TSearchRecEx &Rec)
{
    // Ends a search still open in Rec, so one record can serve several searches in turn.
    FindCloseEx(Rec);
    if (IncludeAttr == 0) IncludeAttr = faAnyFile;
    // faAnyFile (63) does not contain the bit of faNormal (128), so it is added here.
    if ((IncludeAttr & faAnyFile) == faAnyFile) IncludeAttr |= faNormal;
    Rec.IncludeAttr = IncludeAttr;
    Rec.ExcludeAttr = ExcludeAttr;
    const qsizetype slash = Pattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0    ? QStringLiteral(".")
                           : slash == 0 ? QStringLiteral("/")
                                        : Pattern.left(slash);
    Rec.FindHandle.reset(
        new QDirIterator(folder, {Pattern.mid(slash + 1)},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    const int result = FindNextEx(Rec);
    if (result != 0) FindCloseEx(Rec);
    return result;
}

int FindNextEx(TSearchRecEx &Rec)
{
    if (!Rec.FindHandle) return ENOENT;
    while (Rec.FindHandle->hasNext()) {
        Rec.FindHandle->next();
        const QFileInfo info = Rec.FindHandle->fileInfo();
        const qint32 attr = FileAttributes(info);
        // One excluded bit outweighs any included one. A hidden, read-only file has 32 + 2 + 1 =
        // 35: excluding faHidden skips it even when faArchive is included.
        if ((attr & Rec.ExcludeAttr) != 0 || (attr & Rec.IncludeAttr) == 0) continue;
        Rec.Time = PackedFileTime(info.lastModified());
        Rec.Size = info.size();
        Rec.Attr = attr;
        Rec.Name = info.fileName();
        Rec.FindData = info;
        return 0;
    }
    return ENOENT;
}

void FindCloseEx(TSearchRecEx &Rec)
{
    Rec.FindHandle.reset();
}

void ShellCopyFile(const QString &Source, const QString &Destination)
{
    auto fail = [&](const QString &detail) {
        return EFileError(QStringLiteral("Cannot copy \"%1\" to \"%2\".").arg(Source, Destination), 0,
                          detail);
    };
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly)) throw fail(in.errorString());
    // The destination is replaced only by a complete copy, so a failed copy leaves an older one intact.
    QSaveFile out(Destination);
    if (!out.open(QIODevice::WriteOnly)) throw fail(out.errorString());
    for (;;) {
        // Blocks of 1 MiB keep a large file from being loaded whole.
        const QByteArray chunk = in.read(1 << 20);
        // An empty block means either the end of the file or a read error; only error() tells them
        // apart.
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError) throw fail(in.errorString());
            break;
        }
        if (out.write(chunk) != chunk.size()) throw fail(out.errorString());
    }
    // Until the commit the data is in a temporary file, which a throw above discards.
    if (!out.commit()) throw fail(out.errorString());
    QFile::setPermissions(Destination, in.permissions());
}

void BackupFile(const QString &Path)
{
    ShellCopyFile(Path, Path + QStringLiteral(".bak"));
}

void SyncFile(const QString &Path)
{
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Closed before the throw, or the descriptor would stay open.
        if (fd >= 0) ::close(fd);
        throw EFileError(QStringLiteral("Cannot write \"%1\" to the disk.").arg(Path));
    }
    ::close(fd);
}

bool SaveTextToFile(const QString &Path, const QString &Text)
{
    const QDir folder = QFileInfo(Path).absoluteDir();
    if (!folder.exists()) QDir().mkdir(folder.absolutePath());
    // CR LF stands first in the pattern; otherwise it would match as two line ends and add an
    // empty line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // The split yields at least one element, so last() is valid even for an empty text, which ends
    // up as an empty file.
    QStringList lines = Text.split(lineEnd);
    // A line end at the very end closes the last line; it does not start another.
    if (lines.last().isEmpty()) lines.removeLast();
    QByteArray data;
    for (const QString &line : lines)
        data += line.toUtf8() + "\r\n";
    // What the program writes (bills, exports) is for its owner and group, whatever the umask.
    QSaveFile file(Path);
    // The mode is set before any data is written, and the chain stops at the first step that
    // fails, so an incomplete file is never committed.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(DataFileMode) ||
        file.write(data) != data.size() || !file.commit())
        throw EFileError(QStringLiteral("Cannot write the file \"%1\".").arg(Path), 0, file.errorString());
    return true;
}

bool ShellOpen(const QString &Target)
{
    // fromUserInput turns an absolute path into a file URL and a bare host name into a web
    // address.
    return QDesktopServices::openUrl(QUrl::fromUserInput(Target));
}

void RunAndWait(const QString &CommandLine)
{
    const QString command = CommandLine.trimmed();
    // Double quotes keep blanks together: prog "a b" c gives the program prog with the arguments
    // "a b" and "c".
    const QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty())
        throw EFileError(QStringLiteral("Cannot run \"%1\".").arg(command), 0,
                         QStringLiteral("No program given."));
    RunProgramAndWait(parts.first(), parts.mid(1));
}

void KeepFilesFromChildren(QProcess &Process)
{
    // Runs in the child between fork and exec, where only async-signal-safe calls may be made: the bound of
    // the slower way is read here.
    const int limit = int(std::min<long>(sysconf(_SC_OPEN_MAX), 65536));
    Process.setChildProcessModifier([limit] {
        // The descriptors are marked, not closed, so they stay usable in the child until exec.
        // Numbers 0 to 2 are the standard channels.
        if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
        // Taken when close_range is refused. For a number that is not open F_GETFD gives -1, and
        // it is passed over.
        for (int fd = 3; fd < limit; ++fd) {
            const int flags = fcntl(fd, F_GETFD);
            if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    });
}

int RunProgramAndWait(const QString &Program, const QStringList &Arguments, const QString &WorkingFolder)
{
    QProcess process;
    KeepFilesFromChildren(process);
    if (!WorkingFolder.isEmpty()) process.setWorkingDirectory(WorkingFolder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    // Connected before the start so that the signal is not missed. If the program has already
    // ended during waitForStarted, the state check further down skips the loop, which nothing
    // would quit any more.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(Program, Arguments);
    if (!process.waitForStarted(-1))
        throw EFileError(QStringLiteral("Cannot run \"%1\".").arg(Program), 0, process.errorString());
    // A program that reads its standard input meets the end of it instead of waiting forever.
    process.closeWriteChannel();
    // The windows keep painting and answering while the program runs.
    if (process.state() != QProcess::NotRunning) loop.exec();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

namespace {
// Empty as long as the system is to be asked.
std::optional<bool> fixedInternetAnswer;
} // namespace

void SetInternetConnectedAnswer(std::optional<bool> Answer)
{
    fixedInternetAnswer = Answer;
}

bool IsInternetConnected()
{
    if (fixedInternetAnswer) return *fixedInternetAnswer;
    // instance() is null until a backend has been loaded, so loading is tried only while there is
    // none.
    if (QNetworkInformation::instance() ||
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        const auto reach = QNetworkInformation::instance()->reachability();
        // Only Online counts as connected; a reach that ends at the local network gives false.
        // Unknown goes on to the interfaces below.
        if (reach != QNetworkInformation::Reachability::Unknown)
            return reach == QNetworkInformation::Reachability::Online;
    }
    // Without a network-status service: an active interface with an address beyond this computer.
    const auto needed = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    for (const QNetworkInterface &face : QNetworkInterface::allInterfaces()) {
        if ((face.flags() & needed) != needed || (face.flags() & QNetworkInterface::IsLoopBack)) continue;
        for (const QNetworkAddressEntry &entry : face.addressEntries())
            if (!entry.ip().isLoopback() && !entry.ip().isLinkLocal()) return true;
    }
    return false;
}

QString GetLocalComputerName()
{
    return QSysInfo::machineHostName();
}
