/*
 * Checks the life of a settings file: LoadConfigFile reads the file named by the data module into
 * the global MemIni, FlushConfigFile writes it and keeps it, SaveConfigFile writes it and lets it
 * go. A file that fails its check still gives an empty MemIni, but neither call may then overwrite
 * the file. The fixture points the globals at its own members, and each test works in a temporary
 * folder.
 */
#include "tests/dbsupport/TestPrompt.h"
#include "data/SettingsFile.h"
#include "data/DM.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/CipherFile.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &name, const QByteArray &content)
{
    // The file is closed when the function returns, so its bytes are on disk before a test loads
    // or compares them. A failed assertion leaves only this helper, not the calling test.
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(content);
}

// A data folder of its own, with the data module pointing at its profile "default.cfg".
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppFolder = ProgramDir() + "/";
        dm.DataFolder = dir.path() + "/";
        // The path is built from DataFolder, so the folder has to be set first.
        useProfile("default");
        frmDM = &dm;
        Services::Register<TPrompt>(&prompt);
    }
    void TearDown() override
    {
        // MemIni, the prompt slot and frmDM are global and outlive the fixture; left alone, the
        // last two would point at destroyed members.
        MemIni.reset();
        Services::Register<TPrompt>(nullptr);
        frmDM = nullptr;
    }
    // Only the names change here; MemIni keeps the old profile's settings until the next
    // LoadConfigFile.
    void useProfile(const QString &name)
    {
        dm.ConfigName = name + ".cfg";
        dm.ConfigFileName = dm.DataFolder + dm.ConfigName;
    }

    QTemporaryDir dir;
    TfrmDM dm;
    TestPrompt prompt;
    const QByteArray enciphered = ReadTestFile(FixturePath("settings/enciphered.cfg"));
};

} // namespace

TEST_F(SettingsFileTest, LoadAndSaveGiveTheSameBytesInAnOwnerOnlyFile)
{
    // Both sources hold the same settings, so both must end as the same enciphered bytes.
    for (const char *source : {"settings/enciphered.cfg", "settings/plain.ini"}) {
        SCOPED_TRACE(source);
        writeFile(dm.ConfigFileName, ReadTestFile(FixturePath(source)));
        ASSERT_TRUE(LoadConfigFile());
        ASSERT_TRUE(MemIni);
        EXPECT_EQ(MemIni->ReadString("Database", "DatabasePath", ""), "/srv/hotel/hotel.fdb");
        EXPECT_TRUE(MemIni->FileName().isEmpty()) << "the object must never write the plain text itself";
        SaveConfigFile();
        EXPECT_FALSE(MemIni);
        EXPECT_EQ(ReadTestFile(dm.ConfigFileName), enciphered) << "a plain file is written back enciphered";
        const QFile::Permissions others =
            QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        EXPECT_EQ(QFile::permissions(dm.ConfigFileName) & others, QFile::Permissions());
    }
}

TEST_F(SettingsFileTest, FileThatFailsItsCheckIsReportedAndNeverWrittenBack)
{
    QByteArray wrongDigest = enciphered;
    // Flipping the lowest bit always changes the byte after the first semicolon, for instance '4'
    // to '5', and leaves the length and the rest alone.
    wrongDigest[wrongDigest.indexOf(';') + 1] ^= 1;
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"wrong digest", wrongDigest},
        {"empty file", QByteArray()},
        {"main section in capitals", "[MAIN]\r\nLanguage=English\r\n"},
        {"another installation's key", EncipheredFileText("[Main]\r\nLanguage=English\r\n\r\n", "another key text")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The prompt is shared by all rounds, and each expects exactly one error.
        prompt.Errors.clear();
        writeFile(dm.ConfigFileName, c.content);
        // An empty file fails its check, while a missing one loads as a new profile.
        EXPECT_FALSE(LoadConfigFile());
        ASSERT_TRUE(MemIni);
        EXPECT_EQ(MemIni->ReadString("Main", "Language", "none"), "none");

        ShowConfigFileCorrupted();
        ASSERT_EQ(prompt.Errors.size(), 1);
        EXPECT_EQ(prompt.Errors[0].textNo(), 521);
        EXPECT_EQ(prompt.Errors[0].message(), "Configuration file is corrupted.");
        EXPECT_EQ(prompt.Errors[0].detail(), QDir::toNativeSeparators(dm.ConfigFileName));

        // The change gives both writers something to store: the flush must refuse with an error,
        // the save must skip the write quietly and still release MemIni.
        MemIni->WriteString("Main", "Language", "English");
        EXPECT_THROW(FlushConfigFile(), AppError);
        EXPECT_EQ(ReadTestFile(dm.ConfigFileName), c.content);
        SaveConfigFile();
        EXPECT_FALSE(MemIni);
        EXPECT_EQ(ReadTestFile(dm.ConfigFileName), c.content);
    }
}

TEST_F(SettingsFileTest, MissingProfileStartsEmptyAndFlushWritesAtOnce)
{
    ASSERT_TRUE(LoadConfigFile());
    EXPECT_FALSE(QFile::exists(dm.ConfigFileName)) << "loading creates no file";
    MemIni->WriteString("Main", "Language", "English");
    FlushConfigFile();
    ASSERT_TRUE(MemIni) << "a flush keeps the settings";
    // Theme is set after the flush, so it exists in memory only and must be gone when this profile
    // is loaded again, while Language comes back.
    MemIni->WriteString("Main", "Theme", "Dark");

    // A profile switch drops what changed in memory since the last write.
    useProfile("second");
    ASSERT_TRUE(LoadConfigFile());
    EXPECT_EQ(MemIni->ReadString("Main", "Language", "none"), "none");
    useProfile("default");
    ASSERT_TRUE(LoadConfigFile());
    EXPECT_EQ(MemIni->ReadString("Main", "Language", ""), "English");
    EXPECT_EQ(MemIni->ReadString("Main", "Theme", "none"), "none");
}

TEST_F(SettingsFileTest, UnreadableProfileIsAFileError)
{
    // A folder in the file's place raises an error, unlike a missing file, which loads, or a
    // corrupted one, which returns false.
    ASSERT_TRUE(QDir(dir.path()).mkdir(dm.ConfigName)); // there, but no file to read
    EXPECT_THROW(LoadConfigFile(), EFileError);
}

TEST_F(SettingsFileTest, ProfilesAreTheSettingsFilesButTheBillTemplate)
{
    for (const char *name :
         {"default.cfg", "Front desk.cfg", "billtemp.cfg", "notes.txt", "OLD.CFG", "a.cfg.bak"})
        writeFile(dir.filePath(name), "x");
    QDir(dir.path()).mkdir("folder.cfg");
    // The ending is matched by case, so OLD.CFG is left out, as is the folder. Capitals sort
    // before small letters, which puts "Front desk" ahead of "default".
    EXPECT_EQ(ConfigProfiles(dir.path()), (QStringList{"Front desk", "default"}));
    EXPECT_TRUE(ConfigProfiles(dir.filePath("missing")).isEmpty());
}
