/*
 * Runs the theme editor against files in a temporary directory and compares the raw bytes on disk
 * after saving. The window is reached in two ways: ShowThemeEditor takes the file from the global
 * ThemesMan and its current theme, while a TfrmThemeEditor built on a path needs no manager. A
 * test that sets ThemesMan points it at a local object and clears it again before that object goes
 * out of scope. Errors collect in prompt, where their number and order are checked.
 */
#include "pos/setup/ThemeEditor.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroThemesMan.h"
#include "foundation/system/CipherFile.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Shared by the theme managers and the enciphered file below; the editor itself is built without
// it.
const QByteArray ThemeKey("theme editor test key");

class ThemeEditorTest : public ::testing::Test
{
protected:
    // Opened without the Text flag, so the CR and LF bytes reach the disk unchanged on any
    // platform. The destructor of f flushes and closes the file before a caller uses the returned
    // path.
    QString Write(const char *Name, const QByteArray &Bytes)
    {
        const QString path = dir.filePath(QLatin1String(Name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return path;
    }
    static QByteArray Read(const QString &Path)
    {
        QFile f(Path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
    TestPrompt prompt;
};

} // namespace

// The current theme's file is edited and saved in place; a new scan lists the theme under its new name.
TEST_F(ThemeEditorTest, ChangedNameIsSavedAndListedByANewScan)
{
    Write("Harbour.thm", "[roles]\r\nThemeName=Harbour\r\n\r\nclass=button\r\nrole=*\r\ncolor=#dfe7ef\r\n");
    TKeltroThemesMan man(ThemeKey);
    ThemesMan = &man;
    man.SetDirectory(dir.path());
    man.SetThemeName(QStringLiteral("Harbour"));
    bool shown = false;
    // Set up before ShowThemeEditor, which runs the window modally. A failed ASSERT here leaves
    // only the lambda, so the test relies on shown to prove that the checks were reached.
    OnNextModal([&](QWidget *Modal) {
        auto *editor = qobject_cast<TfrmThemeEditor *>(Modal);
        ASSERT_TRUE(editor);
        shown = true;
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Theme Editor"));
        EXPECT_EQ(editor->mmoTheme->lineWrapMode(), QPlainTextEdit::NoWrap);
        // The text box gives its lines with LF alone, yet the bytes expected below have CRLF:
        // saving has to restore the line ends of the file.
        editor->mmoTheme->setPlainText(
            editor->mmoTheme->toPlainText().replace(QStringLiteral("Harbour"), QStringLiteral("Lagoon")));
        SaveRendering(QStringLiteral("pos-theme-editor"), editor);
        QTest::mouseClick(editor->btnSave, Qt::LeftButton);
        EXPECT_TRUE(editor->isVisible()) << "Save keeps the window open";
        editor->close();
    });
    ShowThemeEditor();
    ThemesMan = nullptr;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompt.Errors.isEmpty());
    EXPECT_EQ(Read(dir.filePath(QStringLiteral("Harbour.thm"))),
              QByteArray("[roles]\r\nThemeName=Lagoon\r\n\r\nclass=button\r\nrole=*\r\ncolor=#dfe7ef\r\n"));
    // The file is still called Harbour.thm, so the listed name must come from the ThemeName line,
    // read again by this scan.
    man.SetDirectory(dir.path());
    EXPECT_EQ(man.ThemesList(), QStringList{QStringLiteral("Lagoon")});
}

// An unedited save keeps every byte of 8-bit and LF files; an enciphered file shows its cipher text; a
// read-only file is refused and stays as it was.
TEST_F(ThemeEditorTest, FilesKeepTheirBytesAndAReadOnlyOneIsRefused)
{
    // E9 is é in the 8-bit code page, but followed by CR it is not valid UTF-8; decoding the file
    // as UTF-8 would lose the byte.
    const QByteArray cp1252("[roles]\r\nThemeName=Caf\xE9\r\n");
    const QByteArray lf("[roles]\nThemeName=Plain\n\nclass=panel\n");
    const QByteArray cipher = EncipheredFileText("[roles]\r\nThemeName=Secret\r\n", ThemeKey);
    for (const auto &[name, bytes] :
         {std::pair{"cafe.thm", cp1252}, {"plain.thm", lf}, {"secret.thm", cipher}}) {
        const QString path = Write(name, bytes);
        TfrmThemeEditor editor(path);
        const QString shown = editor.mmoTheme->toPlainText();
        // Each of these two checks concerns one file: for the others the left side is already
        // true.
        EXPECT_TRUE(bytes != cp1252 || shown.contains(QStringLiteral("Café")));
        EXPECT_TRUE(bytes != cipher || shown == QString::fromLatin1(cipher).remove(QLatin1Char('\r')))
            << "the cipher text as it stands";
        EXPECT_TRUE(editor.Save()) << name;
        EXPECT_EQ(Read(path), bytes) << name;
    }

    const QString locked = Write("locked.thm", lf);
    // Without write permission for the owner, Save cannot replace the content, and the text set
    // next must not reach the disk.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    TfrmThemeEditor editor(locked);
    editor.mmoTheme->setPlainText(QStringLiteral("changed"));
    EXPECT_FALSE(editor.Save());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Errors[0].fullText().contains(locked)) << prompt.Errors[0].fullText().toStdString();
    EXPECT_FALSE(prompt.Errors[0].detail().isEmpty()) << "the system's message";
    EXPECT_EQ(Read(locked), lf);
}

// Without a current theme, or with one whose file is gone, the error is shown and no window opens.
TEST_F(ThemeEditorTest, NoCurrentThemeOpensNoWindow)
{
    // No manager is set at this point, which gives the first of the two errors.
    ShowThemeEditor();
    Write("gone.thm", "[roles]\r\nThemeName=Gone\r\n");
    TKeltroThemesMan man(ThemeKey);
    ThemesMan = &man;
    man.SetDirectory(dir.path());
    man.SetThemeName(QStringLiteral("Gone"));
    // Removed after the scan, so the manager still holds Gone as its current theme while the file
    // can no longer be read.
    QFile::remove(dir.filePath(QStringLiteral("gone.thm")));
    ShowThemeEditor();
    ThemesMan = nullptr;
    ASSERT_EQ(prompt.Errors.size(), 2);
    EXPECT_EQ(prompt.Errors[0].fullText(), QStringLiteral("There is no current theme."));
    EXPECT_TRUE(prompt.Errors[1].fullText().contains(QStringLiteral("gone.thm")));
}
