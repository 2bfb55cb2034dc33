/*
 * Checks the theme manager by writing small theme files into a temporary folder, letting the
 * manager scan it, choosing a theme and reading the colours and styles that arrive on buttons and
 * panels. Scanning only collects theme names; choosing one loads its blocks, which are matched to
 * controls by class and role. Windows already open are styled at that moment, later ones when they
 * are shown. The manager registers itself in the global ThemesMan and allows no second instance,
 * so each test has to release its own before the next begins. The last test loads the themes lying
 * beside the program.
 */
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroColors.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/KeltroThemesMan.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/CipherFile.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Used both to encipher files in write() and to build the manager; the two must agree or the
// enciphered themes could not be read.
const QByteArray Key = "a themes key text of the test run";

// A themes folder of its own and a manager on it; a window with kit buttons and panels of several roles.
struct ThemesFixture : ::testing::Test
{
    QTemporaryDir dir;
    // Members are destroyed in reverse order: first the window with its controls, then the
    // manager, then the folder with the files it read.
    std::unique_ptr<TKeltroThemesMan> man;
    QWidget window;
    TKeltroButton *plainButton = new TKeltroButton(&window);
    TKeltroButton *toolButton = new TKeltroButton(&window);
    TKeltroPanel *header = new TKeltroPanel(&window);
    TKeltroPanel *details = new TKeltroPanel(&window);

    // plainButton is given no role on purpose, so that it falls under the "*" blocks.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        man = std::make_unique<TKeltroThemesMan>(Key);
        toolButton->SetRole(QStringLiteral("maintool"));
        header->SetRole(QStringLiteral("header"));
        details->SetRole(QStringLiteral("details"));
    }
    // Replaces a file of the same name, as WriteOnly truncates it. A failed ASSERT leaves only
    // this helper, not the calling test, though the test is still marked as failed.
    void write(const QString &file, const QStringList &lines, bool enciphered = false)
    {
        const QByteArray plain = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(enciphered ? EncipheredFileText(plain, Key) : plain);
    }
    // Separate from SetUp because the files have to exist before the folder is read.
    void scan() { man->SetDirectory(dir.path()); }
};

// Each "class=" line opens a new block, and the lines up to the next one belong to it. The
// maintool role has two button blocks to show how they combine, and the block with fontsize=30 has
// no role line to show that it reaches no control.
const QStringList TestTheme = {
    "[roles]",          "ThemeName=Test",     "class=button",    "role=*",
    "color=#102030",    "style=modern",       "class=button",    "role=maintool",
    "color=#FF8000",    "hottrackcolor=navy", "cornerradious=5", "class=button",
    "fontsize=30",      "class=panel",        "role=header",     "gradientstyle=topbottom",
    "startcolor=white", "slopeposition=150",  "slopesize=3",     "class=label",
    "role=*",           "color=red",          "class=button",    "role=maintool",
    "cornerradious=3",  "altitude=4",
};

} // namespace

// Each file stands for one rule: b, a and c are valid, c enciphered; d and i repeat a name, i in
// other case; e has no ThemeName; f is damaged below; g has the wrong extension; h tests the
// sorting. Four names are left.
TEST_F(ThemesFixture, ScanListsNamedThemesSortedAndOnce)
{
    write(QStringLiteral("b.thm"), {"[roles]", "ThemeName=Zeta"});
    write(QStringLiteral("a.thm"), {"[roles]", "ThemeName=Alpha"});
    write(QStringLiteral("c.thm"), {"[roles]", "ThemeName=Mid"}, true);
    write(QStringLiteral("d.thm"), {"[roles]", "ThemeName=Alpha", "class=button", "role=*", "color=red"});
    write(QStringLiteral("e.thm"), {"[roles]", "Author=nobody"});
    write(QStringLiteral("f.thm"), {"ThemeName=Broken"}, true);
    write(QStringLiteral("g.txt"), {"[roles]", "ThemeName=NotATheme"});
    write(QStringLiteral("h.thm"), {"[roles]", "ThemeName=beta"});
    write(QStringLiteral("i.thm"), {"[roles]", "ThemeName=ALPHA"});
    {
        // An enciphered file whose digest no longer matches.
        QFile f(dir.filePath(QStringLiteral("f.thm")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray content = f.readAll();
        // Swapping in "B" for an "A" and "A" for anything else makes sure that the character
        // really changes. The length stays the same, so writing from position 0 replaces the whole
        // content.
        content[3] = content[3] == 'A' ? 'B' : 'A';
        f.seek(0);
        f.write(content);
    }
    scan();
    // Sorted and told apart without regard to case: "beta" between the two, "ALPHA" the same as "Alpha".
    EXPECT_EQ(man->ThemesList(), QStringList({"Alpha", "beta", "Mid", "Zeta"}));
    // A scan alone chooses no theme.
    EXPECT_EQ(man->ThemeIndex(), -1);
    man->SetThemeName(QStringLiteral("alpha"));
    EXPECT_EQ(man->ThemeName(), QStringLiteral("Alpha"));
    EXPECT_TRUE(man->GetThemeFileName().endsWith(QStringLiteral("/a.thm"))) << "the first file of the name";

    // A folder that does not exist empties the list instead of keeping the names of the previous
    // folder.
    man->SetDirectory(dir.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(man->ThemesList().isEmpty());
}

TEST_F(ThemesFixture, RelativeFolderLiesBesideTheProgram)
{
    // AppFolder is a global shared with other tests, so its value is kept and put back. That
    // happens before a theme is chosen, which means the path expected below was settled within
    // SetDirectory.
    const QString saved = AppFolder;
    AppFolder = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Themes")));
    write(QStringLiteral("Themes/x.thm"), {"[roles]", "ThemeName=X"});
    man->SetDirectory(QStringLiteral("Themes"));
    AppFolder = saved;
    EXPECT_EQ(man->ThemesList(), QStringList({"X"}));
    man->SetThemeIndex(0);
    EXPECT_EQ(man->GetThemeFileName(), dir.path() + QStringLiteral("/Themes/x.thm"));
    man->SetThemeIndex(5);
    EXPECT_EQ(man->ThemeIndex(), 0) << "an index outside the list is ignored";
}

TEST_F(ThemesFixture, ChosenThemeStylesOpenWindowsByRole)
{
    write(QStringLiteral("test.thm"), TestTheme);
    scan();
    window.show();
    // Taken before the theme is chosen, to compare with the size after it.
    const int fontSize = plainButton->font().pointSize();
    man->SetThemeName(QStringLiteral("TEST"));
    ASSERT_EQ(man->ThemeIndex(), 0);
    EXPECT_EQ(man->Blocks().size(), 6) << "three button blocks, a panel, a label and the last button block";

    // Empty role: the "*" block; its colour gives the derived edge colours.
    EXPECT_EQ(plainButton->Color(), QColor(0x10, 0x20, 0x30));
    // The expected edge colours lie a fixed step from #102030, that is (16, 32, 48). Shadow is 51
    // lower per channel and stops at 0; light is 51 higher, 16 + 51 = 67 = 0x43; hot track is 77
    // higher, 16 + 77 = 93 = 0x5D.
    EXPECT_EQ(plainButton->ShadowColor(), QColor(0, 0, 0));
    EXPECT_EQ(plainButton->LightColor(), QColor(0x43, 0x53, 0x63));
    EXPECT_EQ(plainButton->HotTrackColor(), QColor(0x5D, 0x6D, 0x7D));
    EXPECT_EQ(plainButton->Style(), bsModern);
    EXPECT_EQ(plainButton->font().pointSize(), fontSize) << "a block without a role styles nothing";

    // Two blocks for one role: both apply, the later wins; an explicit colour beats the derived one.
    EXPECT_EQ(toolButton->Color(), QColor(255, 128, 0));
    // The same step of 51 downwards: 255 - 51 = 204, 128 - 51 = 77, and 0 stays 0.
    EXPECT_EQ(toolButton->ColorWhenDown(), QColor(204, 77, 0));
    EXPECT_EQ(toolButton->HotTrackColor(), QColor(0, 0, 128));
    // The first maintool block says 5, the last one 3. Altitude appears only in the last block,
    // while the colour of the first survives, so blocks are merged value by value.
    EXPECT_EQ(toolButton->CornerRadious(), 3);
    EXPECT_EQ(toolButton->Altitude(), 4);
    // The "*" block sets modern, yet this button stays normal: "*" does not reach a button that
    // has a role of its own.
    EXPECT_EQ(toolButton->Style(), bsNormal);

    EXPECT_EQ(header->GradientStyle(), gsTopBottom);
    EXPECT_EQ(header->StartColor(), QColor(Qt::white));
    EXPECT_EQ(header->SlopePosition(), 100) << "the panel's setter refuses 150";
    EXPECT_EQ(header->SlopeSize(), 3);
    // No panel block names the details role, so this panel keeps its default.
    EXPECT_EQ(details->GradientStyle(), gsNone);
}

TEST_F(ThemesFixture, WindowShownLaterIsThemedAsItShows)
{
    // Written enciphered, so this test also covers loading blocks from such a file, not just its
    // name.
    write(QStringLiteral("test.thm"), TestTheme, true);
    scan();
    man->SetThemeName(QStringLiteral("Test"));
    QWidget later;
    auto *button = new TKeltroButton(&later);
    EXPECT_NE(button->Style(), bsModern);
    later.show();
    EXPECT_EQ(button->Style(), bsModern);
}

TEST_F(ThemesFixture, LastLineOfABlockKeepsItsCase)
{
    // In the first block the role line is followed by a colour line, in the second it is the last
    // line. Only the order differs, and with it the case in which the role is kept.
    write(QStringLiteral("case.thm"), {"[roles]", "ThemeName=Case", "class=button", "role=MainTool",
                                       "color=red", "class=button", "color=blue", "role=MainTool"});
    scan();
    man->SetThemeName(QStringLiteral("Case"));
    ASSERT_EQ(man->Blocks().size(), 2);
    EXPECT_EQ(man->Blocks()[0]->Role, QStringLiteral("maintool"));
    EXPECT_EQ(man->Blocks()[1]->Role, QStringLiteral("MainTool"));
    window.show();
    EXPECT_EQ(toolButton->Color(), QColor(255, 0, 0)) << "only the lower-cased role matches";
}

// A good theme is chosen before each bad one, so the empty block list afterwards proves that the
// failed choice cleared the earlier theme too.
TEST_F(ThemesFixture, MalformedValueIsReportedAndNothingIsApplied)
{
    write(QStringLiteral("good.thm"), TestTheme);
    // A word where a number belongs, a colour with a digit that is not hexadecimal, and a fraction
    // for a whole number.
    for (const char *bad : {"fontsize=big", "color=#12G456", "altitude=3.5"}) {
        // The panel block in front of the faulty button block is valid. If blocks were applied as
        // they are read, the details panel would turn white and the colour check at the end would
        // fail.
        write(QStringLiteral("bad.thm"), {"[roles]", "ThemeName=Bad", "class=panel", "role=details",
                                          "color=white", "class=button", "role=*", QLatin1String(bad)});
        scan();
        man->SetThemeName(QStringLiteral("Test"));
        ASSERT_FALSE(man->Blocks().isEmpty());
        try {
            man->SetThemeName(QStringLiteral("Bad"));
            ADD_FAILURE() << bad << " was accepted";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("bad.thm"))) << e.fullText().toStdString();
            EXPECT_FALSE(e.detail().isEmpty());
        }
        EXPECT_TRUE(man->Blocks().isEmpty()) << bad;
        EXPECT_EQ(man->ThemeName(), QString());
        EXPECT_EQ(man->ThemeIndex(), -1);
        QWidget later;
        auto *panel = new TKeltroPanel(&later);
        panel->SetRole(QStringLiteral("details"));
        const QColor before = panel->Color();
        later.show();
        EXPECT_EQ(panel->Color(), before) << "windows keep the default look";
    }
}

TEST_F(ThemesFixture, OnlyOneManager)
{
    try {
        TKeltroThemesMan second(Key);
        ADD_FAILURE() << "a second manager was made";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Only one instance of ThemesMan is allowed"));
    }
    // The refused second manager must not have replaced or cleared the global pointer to the
    // first.
    EXPECT_EQ(ThemesMan, man.get());
    man.reset();
    EXPECT_EQ(ThemesMan, nullptr);
}

TEST(ThemesSample, ShippedThemesLoadCleanly)
{
    // Key text and folder are looked up beside the test program, so installation.ini and Themes
    // have to be there. This manager can be built only because the fixture's manager is gone by
    // the time another test runs.
    TKeltroThemesMan man(
        TInstallation(ProgramDir() + QStringLiteral("/installation.ini")).Value("ThemesKeyText").toUtf8());
    man.SetDirectory(ProgramDir() + QStringLiteral("/Themes"));
    ASSERT_FALSE(man.ThemesList().isEmpty());
    for (int i = 0; i < man.ThemesList().size(); ++i) {
        EXPECT_NO_THROW(man.SetThemeIndex(i)) << man.ThemesList()[i].toStdString();
        // A theme that loads without an error but yields no blocks would style nothing, so it
        // counts as a failure too.
        EXPECT_FALSE(man.Blocks().isEmpty());
    }
}
