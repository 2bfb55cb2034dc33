/*
 * Checks writing a whole file in one step, reading it back, and the permissions it ends up with.
 * Each test works in a temporary folder of its own that disappears with its QTemporaryDir.
 * Failures are expected as EFileError exceptions, not as return values.
 */
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Readable and writable by its owner, by nobody else.
bool ownerOnly(const QString &name)
{
    // Qt also reports bits for the current user, so single bits are tested instead of comparing
    // the whole set.
    const QFileDevice::Permissions p = QFile::permissions(name);
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    return (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner) && !(p & others);
}

} // namespace

TEST(AtomicFile, ReplacesContentAndKeepsSecretsToTheOwner)
{
    QTemporaryDir dir;
    // The folders a and b do not exist yet; the write has to create them.
    const QString name = dir.filePath("a/b/settings.cfg");
    WriteFileAtomically(name, "first", OwnerFileMode);
    EXPECT_EQ(ReadWholeFile(name), "first");
    EXPECT_TRUE(ownerOnly(name));

    // Opens the file to others first, so the second write must set the mode anew and not copy it
    // from the old file.
    QFile::setPermissions(name, QFile::permissions(name) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    WriteFileAtomically(name, "second", OwnerFileMode);
    EXPECT_EQ(ReadWholeFile(name), "second");
    EXPECT_TRUE(ownerOnly(name)) << "a file that others could read becomes the owner's again";
    // Hidden files are listed too, or a leftover whose name starts with a dot would go unnoticed.
    EXPECT_EQ(QDir(dir.filePath("a/b")).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.cfg"})
        << "no temporary file is left behind";
}

TEST(AtomicFile, FailuresNameTheFile)
{
    QTemporaryDir dir;
    WriteFileAtomically(dir.filePath("plain"), "x");
    try {
        // "plain" is a regular file, so nothing can be created below it.
        WriteFileAtomically(dir.filePath("plain/below"), "y");
        FAIL() << "a file cannot be a folder";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().contains("plain/below")) << e.what();
    }
    EXPECT_THROW(ReadWholeFile(dir.filePath("missing")), EFileError);
    EXPECT_EQ(ReadWholeFile(dir.filePath("plain")), "x");
}

// Data files get their mode whatever the umask; a file more open than it should be is narrowed, and one
// already closer is left as it is.
TEST(AtomicFile, ModesHoldWhateverTheUmask)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("report.htm"), secret = dir.filePath("key");
    // The umask belongs to the whole process, so it is put back right after the two writes.
    const mode_t saved = umask(0);
    WriteFileAtomically(data, "page", DataFileMode);
    WriteFileAtomically(secret, "key", OwnerFileMode);
    umask(saved);
    EXPECT_EQ(FileMode(data), DataFileMode);
    EXPECT_EQ(FileMode(secret), OwnerFileMode);

    QFile::setPermissions(data, DataFileMode | QFileDevice::ReadOther | QFileDevice::WriteGroup);
    NarrowFileMode(data, DataFileMode);
    EXPECT_EQ(FileMode(data), DataFileMode);
    // Asks for a wider mode than the file has, which must not add any permission.
    NarrowFileMode(secret, DataFileMode);
    EXPECT_EQ(FileMode(secret), OwnerFileMode) << "a closer file stays as it is";
}
