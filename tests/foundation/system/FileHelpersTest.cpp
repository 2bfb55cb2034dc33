/*
 * Checks the file helpers against real files: lines read and written through raw handles, path
 * texts, folder creation, searches by pattern and attribute, saving, copying, and starting
 * programs. Tests on the fixture work in a temporary folder that is made for one test and removed
 * with it, so files do not carry over from test to test. File contents are prepared and compared
 * through small Qt-based functions instead of the helpers under test. A handle or search that was
 * opened is closed again by the code that opened it, and failures show up in two ways, as a result
 * value or as an EFileError, depending on the helper.
 */
#include "foundation/system/FileHelpers.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Opening for writing empties an existing file, so a name used again by the next case holds the
// new bytes alone. The assertion needs a void function and leaves only this one: the calling test
// is marked as failed but goes on.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker text keeps a file that cannot be opened apart from an empty one when the result is
// compared.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every line of a file through a raw handle, as the INI reader takes them.
QStringList ReadAllLines(const QString &path)
{
    int handle = OpenFileHandle(path, fmOpenRead, fcOpenExisting);
    EXPECT_GT(handle, 0);
    QStringList lines;
    // The cap ends the loop even if the end of the file is never reported, so such an error shows
    // as a wrong list and not as a hanging test.
    while (!IsEndOfFile(handle) && lines.size() < 100)
        lines.append(ReadTextLine(handle));
    CloseFileHandle(handle);
    // Closing takes the variable by reference and resets it to 0, a value the tests treat as no
    // open handle.
    EXPECT_EQ(handle, 0);
    return lines;
}

// The names a search finds from its first entry to its end.
QSet<QString> FindAll(const QString &pattern, qint32 include, qint32 exclude)
{
    // A set, because the order in which a folder gives its entries is not fixed. A name reported
    // twice would not be noticed here.
    QSet<QString> names;
    TSearchRecEx rec;
    for (int rc = FindFirstEx(pattern, include, exclude, rec); rc == 0; rc = FindNextEx(rec))
        names.insert(rec.Name);
    // Also reached when the first search found nothing; closing a record without an open search is
    // allowed.
    FindCloseEx(rec);
    return names;
}

class FileHelpersTest : public ::testing::Test
{
protected:
    // Deletes the folder with its contents when the fixture object is destroyed at the end of the
    // test.
    QTemporaryDir dir;
    QString Path(const char *name) const { return dir.filePath(S(name)); }
};

} // namespace

TEST_F(FileHelpersTest, ReadTextLineTakesEveryLineEnd)
{
    const QByteArray longLine(1000, 'x');
    // 255 letters and the CR make 256 bytes, so the LF is byte 257. A reader that forgot the CR
    // between two blocks would take that LF for an extra empty line.
    const QByteArray blockEdge(255, 'y'); // its CR ends one read block, the LF starts the next
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"CR LF without a final line end", "a\r\nb", {S("a"), S("b")}},
        {"LF only", "a\nb\n", {S("a"), S("b")}},
        {"lone CR", "a\rb\r", {S("a"), S("b")}},
        {"empty lines kept", "a\r\n\r\n\nb", {S("a"), QString(), QString(), S("b")}},
        {"a long line is read whole", longLine + "\r\nz", {QString::fromLatin1(longLine), S("z")}},
        {"CR LF across two read blocks", blockEdge + "\r\nz", {QString::fromLatin1(blockEdge), S("z")}},
        {"UTF-8 text", "Grüße\nñ", {S("Grüße"), S("ñ")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path("lines.txt"), c.bytes);
        EXPECT_EQ(ReadAllLines(Path("lines.txt")), c.lines);
    }
}

TEST_F(FileHelpersTest, ReadTextLineStopsAtTheEnd)
{
    WriteBytes(Path("ab.txt"), "a\r\nb");
    int handle = OpenFileHandle(Path("ab.txt"), fmOpenRead, fcOpenExisting);
    EXPECT_FALSE(IsEndOfFile(handle));
    EXPECT_EQ(ReadTextLine(handle), S("a"));
    // The line used up "a", CR and LF, so the position is 3. However far the reader looks ahead,
    // it must leave the handle just behind the line end.
    EXPECT_EQ(FilePosition(handle), 3);
    EXPECT_EQ(ReadTextLine(handle), S("b"));
    EXPECT_TRUE(IsEndOfFile(handle));
    // Past the end the result is the same as for an empty line, so only IsEndOfFile can tell the
    // two apart.
    EXPECT_EQ(ReadTextLine(handle), QString());
    CloseFileHandle(handle);
}

TEST_F(FileHelpersTest, OpenAndWriteThroughHandles)
{
    // A failed open is reported by a result of 0 or less, without an exception.
    EXPECT_LE(OpenFileHandle(Path("missing.txt"), fmOpenRead, fcOpenExisting), 0);
    int handle = OpenFileHandle(Path("out.txt"), fmOpenReadWrite, fcOpenAlways);
    ASSERT_GT(handle, 0);
    WriteTextLine(handle, S("x=1"));
    WriteTextLine(handle, QString());
    CloseFileHandle(handle);
    EXPECT_EQ(ReadBytes(Path("out.txt")), QByteArray("x=1\r\n\r\n"));
    // fcCreateNew refuses a file that exists, whereas fcOpenAlways above made the missing one.
    EXPECT_LE(OpenFileHandle(Path("out.txt"), fmOpenWrite, fcCreateNew), 0);

    // fcCreateAlways must empty the file: it holds seven bytes by now, and without truncation the
    // last four would remain behind the three of "y" and its line end.
    handle = OpenFileHandle(Path("out.txt"), fmOpenWrite, fcCreateAlways);
    WriteTextLine(handle, S("y"));
    CloseFileHandle(handle);
    EXPECT_EQ(ReadBytes(Path("out.txt")), QByteArray("y\r\n"));

    handle = OpenFileHandle(Path("out.txt"), fmOpenRead, fcOpenExisting);
    // Unlike a failed open, a failed write raises; here the handle allows reading only.
    EXPECT_THROW(WriteTextLine(handle, S("z")), EFileError);
    CloseFileHandle(handle);
}

TEST(FilePaths, TextHandling)
{
    // Base folders come with and without a final slash, and the result has exactly one between the
    // parts. A single leading backslash still counts as relative, while a leading slash, a drive
    // letter or a double backslash marks a full path that is returned unchanged.
    const std::tuple<const char *, const char *, const char *> expand[] = {
        {"Language", "/opt/prog/", "/opt/prog/Language"},
        {"\\Language", "/opt/prog", "/opt/prog/Language"},
        {"Themes/dark.thm", "/opt/prog", "/opt/prog/Themes/dark.thm"},
        {"/opt/lang", "/opt/prog", "/opt/lang"},
        {"D:\\Lang", "/opt/prog", "D:\\Lang"},
        {"\\\\server\\share", "/opt/prog", "\\\\server\\share"},
    };
    for (const auto &[path, base, expected] : expand)
        EXPECT_EQ(ExpandRelativePath(S(path), S(base)), S(expected)) << path;

    // Only a dot in the last path part starts an extension. In "/hotel.data/hotel" the dot belongs
    // to the folder, so the new extension is appended and the folder name stays whole; the same
    // holds with backslashes.
    const std::pair<const char *, const char *> changeExt[] = {
        {"/data/old.mdb", "/data/old.fdb"},
        {"/hotel.data/hotel", "/hotel.data/hotel.fdb"},
        {"C:\\hotel.data\\hotel", "C:\\hotel.data\\hotel.fdb"},
    };
    for (const auto &[path, expected] : changeExt)
        EXPECT_EQ(ChangeExtKeepPath(S(path), S(".mdb"), S(".fdb")), S(expected)) << path;

    // Only the part from the last dot on is cut, so "report.2024.htm" keeps its inner dot.
    EXPECT_EQ(FileNameWithoutExt(S("/x/report.2024.htm")), S("report.2024"));
    EXPECT_EQ(FileNameWithoutExt(S("C:\\x\\report.2024.htm")), S("report.2024"));
    EXPECT_EQ(FileNameWithoutExt(S("/x.d/readme")), S("readme"));

    // An empty path stays empty, since a separator alone would turn it into the root folder.
    EXPECT_EQ(WithTrailingBackslash(QString()), QString());
    EXPECT_EQ(WithTrailingBackslash(S("/opt")), S("/opt/"));
    EXPECT_EQ(WithTrailingBackslash(S("/opt/")), S("/opt/"));
    // A final backslash already counts as a separator, so no slash is added behind it.
    EXPECT_EQ(WithTrailingBackslash(S("C:\\Program\\")), S("C:\\Program\\"));
}

TEST(FilePaths, SystemFolders)
{
    // The temporary folder comes with a final slash and the folders below without one, so callers
    // must join file names to them differently.
    EXPECT_TRUE(GetTempFolder().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(IsDirectory(GetTempFolder()));
    for (const QString &folder : {GetMyDocumentsFolder(), GetAppDataFolder()}) {
        EXPECT_FALSE(folder.isEmpty());
        EXPECT_FALSE(folder.endsWith(QLatin1Char('/'))) << folder.toStdString();
    }
    EXPECT_FALSE(GetLocalComputerName().isEmpty());
}

TEST_F(FileHelpersTest, CreateFolderPathMakesEveryLevel)
{
    // The final slash must not be taken for a further, nameless level.
    const QString deep = Path("a/b/c/");
    EXPECT_TRUE(CreateFolderPath(deep));
    EXPECT_TRUE(IsDirectory(Path("a")));
    EXPECT_TRUE(IsDirectory(Path("a/b/c")));
    EXPECT_TRUE(CreateFolderPath(deep)); // already there
    WriteBytes(Path("file"), "x");
    EXPECT_FALSE(IsDirectory(Path("file")));
    EXPECT_FALSE(IsDirectory(Path("missing")));
    // A plain file stands where a parent folder is needed. The call reports that by its result and
    // does not raise.
    EXPECT_FALSE(CreateFolderPath(Path("file/sub")));
}

TEST_F(FileHelpersTest, FindFirstExOnAnEmptyFolder)
{
    TSearchRecEx rec;
    // A folder without a match and a folder that does not exist give the same code, ENOENT.
    EXPECT_EQ(FindFirstEx(Path("*.lng"), 0, faDirectory | faVolumeID, rec), ENOENT);
    EXPECT_FALSE(rec.FindHandle); // nothing left to close
    // Asking for the next entry is allowed on a record that holds no open search.
    EXPECT_EQ(FindNextEx(rec), ENOENT);
    EXPECT_EQ(FindFirstEx(Path("nowhere/*"), 0, 0, rec), ENOENT);
}

TEST_F(FileHelpersTest, FindFirstExFiltersByAttributes)
{
    WriteBytes(Path("english.lng"), "12345");
    // The extension in capitals shows that the pattern "*.lng" is matched without regard to case.
    WriteBytes(Path("german.LNG"), "");
    // A leading dot is what makes an entry hidden here, as is usual on Unix.
    WriteBytes(Path(".draft.lng"), "");
    WriteBytes(Path("notes.txt"), "");
    ASSERT_TRUE(QDir(dir.path()).mkdir(S("old.lng")));

    const QString pattern = Path("*.lng");
    const QSet<QString> files{S("english.lng"), S("german.LNG"), S(".draft.lng")};
    // An entry drops out if it has a bit of the exclude mask, so the folder "old.lng" is missing
    // here and appears in the next check, where that mask is 0.
    EXPECT_EQ(FindAll(pattern, 0, faDirectory | faVolumeID), files);
    EXPECT_EQ(FindAll(pattern, 0, 0), files + QSet<QString>{S("old.lng")});
    // A nonzero include mask works the other way: the entry must carry the bit, so plain files
    // drop out.
    EXPECT_EQ(FindAll(pattern, faDirectory, 0), QSet<QString>{S("old.lng")});
    EXPECT_EQ(FindAll(pattern, 0, faDirectory | faHidden),
              (QSet<QString>{S("english.lng"), S("german.LNG")}));
    // The folder's own entries "." and ".." begin with a dot as well, yet a search must not report
    // them.
    EXPECT_EQ(FindAll(Path("*"), faHidden, 0), QSet<QString>{S(".draft.lng")});

    TSearchRecEx rec;
    ASSERT_EQ(FindFirstEx(Path("english.lng"), 0, 24, rec), 0);
    // An include mask of 0 is stored in the record as this wider one, while the exclude mask is
    // kept as given.
    EXPECT_EQ(rec.IncludeAttr, faAnyFile | faNormal);
    EXPECT_EQ(rec.ExcludeAttr, 24);
    EXPECT_EQ(rec.Name, S("english.lng"));
    EXPECT_EQ(rec.Size, 5);
    // Masked to these three bits, so that another attribute set on the file does not matter.
    EXPECT_EQ(rec.Attr & (faArchive | faDirectory | faHidden), faArchive);
    const QDateTime now = QDateTime::currentDateTime();
    // The time is packed in the DOS layout: years since 1980 from bit 25 up, and the day of the
    // month in the five bits from bit 16. The year 2026 would give 46.
    EXPECT_EQ(rec.Time >> 25, now.date().year() - 1980);
    EXPECT_EQ((rec.Time >> 16) & 0x1f, now.date().day());
    EXPECT_EQ(rec.FindData.fileName(), S("english.lng"));
    // A name without wildcards matches one entry, so the search ends after it.
    EXPECT_EQ(FindNextEx(rec), ENOENT);
    FindCloseEx(rec);
    EXPECT_FALSE(rec.FindHandle);
    FindCloseEx(rec); // closing twice is harmless
}

// CR LF, a lone CR and a lone LF each end a line, and each line is written with CR LF.
// "a\r\nb\rc\nd" is four lines, so four line ends are written, the last one added behind "d".
// Empty text has no line and gives an empty file.
TEST_F(FileHelpersTest, SaveTextToFileWritesCrLfLines)
{
    struct Case
    {
        const char *name;
        const char *text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"mixed line ends", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"empty text", "", ""},
        {"a final line end adds no line", "a\n", "a\r\n"},
        {"empty lines kept", "a\n\nb", "a\r\n\r\nb\r\n"},
        {"UTF-8", "ü", "\xc3\xbc\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SaveTextToFile(Path("out.txt"), S(c.text)));
        EXPECT_EQ(ReadBytes(Path("out.txt")), c.bytes);
        // From the second case on the file already exists with the wider rights set at the end of
        // the previous round, so saving has to reset the rights of an existing file too.
        EXPECT_EQ(FileMode(Path("out.txt")), DataFileMode) << "its owner's and group's, as it was made";
        // A file that others could read is theirs no more once written again.
        QFile::setPermissions(Path("out.txt"), DataFileMode | QFileDevice::ReadOther | QFileDevice::WriteOther);
    }
}

TEST_F(FileHelpersTest, SaveTextToFileCreatesOneFolderLevelOnly)
{
    // The missing folder "new" is made on the way. With two missing levels, as in "one/two", the
    // call raises, unlike CreateFolderPath, which makes them all.
    EXPECT_TRUE(SaveTextToFile(Path("new/out.txt"), S("x")));
    EXPECT_EQ(ReadBytes(Path("new/out.txt")), QByteArray("x\r\n"));
    EXPECT_THROW(SaveTextToFile(Path("one/two/out.txt"), S("x")), EFileError);
    ASSERT_TRUE(QDir(dir.path()).mkdir(S("folder")));
    // The target name is taken by a folder, so no file can be written under it.
    EXPECT_THROW(SaveTextToFile(Path("folder"), S("x")), EFileError);
}

TEST_F(FileHelpersTest, CopyAndBackup)
{
    WriteBytes(Path("hotel.fdb"), "data");
    // The backup lies beside the original, under its full name with ".bak" added.
    BackupFile(Path("hotel.fdb"));
    EXPECT_EQ(ReadBytes(Path("hotel.fdb.bak")), QByteArray("data"));

    WriteBytes(Path("hotel.fdb"), "newer");
    ShellCopyFile(Path("hotel.fdb"), Path("hotel.fdb.bak")); // replaces without asking
    EXPECT_EQ(ReadBytes(Path("hotel.fdb.bak")), QByteArray("newer"));

    try {
        ShellCopyFile(Path("missing.fdb"), Path("hotel.fdb.bak"));
        // FAIL records the failure and returns from the test at once, so the checks behind the try
        // block do not run in that case.
        FAIL() << "a missing source must raise";
    } catch (const EFileError &e) {
        EXPECT_FALSE(e.detail().isEmpty());
    }
    EXPECT_EQ(ReadBytes(Path("hotel.fdb.bak")), QByteArray("newer")); // the old copy is intact
    EXPECT_THROW(BackupFile(Path("missing.fdb")), EFileError);
    // Copying does not create the missing target folder.
    EXPECT_THROW(ShellCopyFile(Path("hotel.fdb"), Path("nowhere/copy.fdb")), EFileError);
}

TEST_F(FileHelpersTest, RunAndWaitWaitsForTheProgram)
{
    const QString marker = Path("done marker");
    // The double quotes keep the script together as one argument of sh, and the single quotes
    // inside reach the shell and protect the blank in the marker's name. The pause makes a call
    // that returns too early visible, because the marker would not exist yet. The blanks around
    // the command must be ignored.
    RunAndWait(S("  sh -c \"sleep 0.2; echo ok > '") + marker + S("'\"  "));
    EXPECT_EQ(ReadBytes(marker), QByteArray("ok\n"));
}

// A program started by the program gets none of its open files (the database engine's among them), only its
// standard channels.
TEST_F(FileHelpersTest, ProgramsStartedGetNoneOfTheOpenFiles)
{
    const QByteArray file = QFile::encodeName(Path("held.fdb"));
    const int fd = ::open(file.constData(), O_CREAT | O_RDWR, 0600); // inherited unless something stops it
    // Numbers 0 to 2 are the standard channels, which a started program does keep, so the check
    // below needs a higher one.
    ASSERT_GE(fd, 3);
    // The shell's test succeeds, with exit code 0, when its own /proc entry has no such
    // descriptor; RunProgramAndWait hands that exit code back.
    EXPECT_EQ(RunProgramAndWait(S("sh"), {S("-c"), S("test ! -e /proc/self/fd/%1").arg(fd)}), 0);
    EXPECT_EQ(RunProgramAndWait(S("sh"), {S("-c"), S("test -e /proc/self/fd/1")}), 0) << "the channels stay";
    ::close(fd);
}

TEST(RunAndWait, AProgramThatCannotStartRaises)
{
    // The second command consists of blanks only and so names no program; it must raise in the
    // same way as a path that does not exist.
    for (const char *command : {"/nonexistent/program --flag", "   "}) {
        SCOPED_TRACE(command);
        try {
            RunAndWait(S(command));
            FAIL() << "expected EFileError";
        } catch (const EFileError &e) {
            EXPECT_FALSE(e.detail().isEmpty());
        }
    }
}
