/*
 * Checks that the settings of an installation are read from installation.ini in the folder named
 * by the global AppFolder, and what happens when the file or a value is absent. AppFolder has to
 * be set before a TInstallation is constructed, because construction already reads the file. The
 * global keeps its value after a test, so each test sets its own.
 */
#include "foundation/system/Installation.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Installation, TheBuildShipsTheSettingsFileBesideTheProgram)
{
    AppFolder = ProgramDir() + "/";
    const TInstallation installation;
    EXPECT_EQ(installation.ConfigKeyText().size(), 51);
    // Secure connections trust the system's store and wait 15 s for a connection, 60 s for a whole call.
    EXPECT_EQ(installation.OptionalValue("TlsCaFile"), QString());
    EXPECT_EQ(installation.Value("NetConnectTimeout"), "15");
    EXPECT_EQ(installation.Value("NetRequestTimeout"), "60");
    // It holds the database password: not for other users.
    EXPECT_FALSE(QFile::permissions(ProgramDir() + "/installation.ini") &
                 (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::WriteGroup));
}

TEST(Installation, MissingFileOrValueIsAnError)
{
    QTemporaryDir dir;
    AppFolder = dir.path() + "/";
    try {
        TInstallation installation;
        FAIL() << "no installation settings file";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().contains("installation.ini")) << e.what();
    }

    QFile file(dir.filePath("installation.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One key has an empty value, the other has blanks around the equals sign and at the end,
    // which must not become part of the value.
    file.write("[Installation]\nConfigKeyText=\nOther = text with blanks \n");
    file.close();
    const TInstallation installation;
    // The key is found although the file spells it "Other".
    EXPECT_EQ(installation.Value("other"), "text with blanks");
    EXPECT_EQ(installation.OptionalValue("ConfigKeyText"), QString());
    // A missing key gives the same empty text as an empty value, so the caller cannot tell them
    // apart.
    EXPECT_EQ(installation.OptionalValue("Missing"), QString());
    try {
        // Here an empty value is an error, whereas OptionalValue accepted it just above.
        installation.ConfigKeyText();
        FAIL() << "an empty key text";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("ConfigKeyText")) << e.what();
        EXPECT_TRUE(e.detail().endsWith("installation.ini")) << e.what();
    }
}
