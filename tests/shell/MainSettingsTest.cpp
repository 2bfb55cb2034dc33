/*
 * Checks how stored settings become global variables, the Prefs object and the look of the window,
 * and how they go back to ini text. Most tests put lines in MemIni, call LoadSettings on a bare
 * window's parts, and then compare globals, widgets or what SaveSettings wrote. MemIni, Prefs,
 * AppFolder and the settings globals belong to the whole process, so the fixture points AppFolder
 * at the program's folder before each test and resets the other three after it. The menu tests
 * work on Translator and ThemesMan, which they expect to exist once the menus are built.
 */
#include "shell/MainSettings.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroThemesMan.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The settings as the file gives them, in MemIni.
void useSettings(const QStringList &lines)
{
    // A new object replaces the one before, so no key of an earlier profile can linger in MemIni.
    MemIni = std::make_unique<TKeltroMemIniFile>();
    MemIni->SetStrings(lines);
}

QStringList linesOf(const TKeltroMemIniFile &ini)
{
    QStringList lines;
    ini.GetStrings(lines);
    return lines;
}

// Every variable of the main window's settings, written out.
QStringList globalsAsText()
{
    // The dump goes to an ini object of its own; writing it to MemIni would change the settings
    // under test.
    TKeltroMemIniFile ini;
    WriteSettingKeys(ini, "PropSettings", PropSettingsKeys());
    WriteSettingKeys(ini, "Main", MainWindowKeys());
    WriteSettingKeys(ini, "frmBillConfig", PoleDisplayKeys());
    WriteSettingKeys(ini, "Welcome", WelcomeKeys());
    // The factor is worked out from the currency format rather than stored, so it is added by hand
    // under a section made up for this dump. Without it a factor left over from another profile
    // would go unnoticed.
    ini.WriteInteger("Computed", "CurrencyPrecisionFactor", CurrencyPrecisionFactor);
    return linesOf(ini);
}

// Some keys are there to be overruled: CalcTax2=0 stands beside a stored rate, formula and limit,
// and CalcTax3=1 has no TaxRate3, which brings in the default. The list ends inside [Welcome], so
// a test that appends keys has to repeat the section header first.
const QStringList ProfileA = {
    "[PropSettings]",      "Name=Hotel Sol",
    "CalcTax=1",           "TaxRate=7.5",
    "CalcTax2=0",          "TaxRate2=8",
    "TaxFormula2=1",       "ExemLimit2=100",
    "CalcTax3=1",          "ExemLimit3=25.5",
    "CalcTips=0",          "TipsRate=10",
    "TipsCalcMethod=1",    "CurrencyAlign=0",
    "CurrencySign=EUR",    "SecondCurrencySign=KM",
    "CountryId=117",       "CurrencyFormat=#,##0.000",
    "TaxRateFormat= 0.0 ", "CurrencyMinusBefore=1",
    "Takepayment=0",       "[Main]",
    "ShowClosedOrders=0",  "ShowPropertyName=1",
    "UseTouchScreen=1",    "UseTouchPanel=0",
    "ItemIconWidth=80",    "UseTables=0",
    "ToolbarHeader=0",     "[frmBillConfig]",
    "UsePole=1",           "PoleCOMPort=COM3",
    "[Welcome]",           "DontShow=1",
};

// A bare window with the parts the settings act on.
class MainSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppFolder = ProgramDir() + "/";
        parts.Window = &window;
        parts.imgLogo = new QLabel(&window);
        parts.pnlHeader = new QWidget(&window);
        parts.pnlTools = new QWidget(&window);
        parts.barStatus = new QStatusBar(&window);
        // A QAction is not checkable by default, and the tests read and set the checked state of
        // the toolbar actions.
        for (QAction **action : {&parts.actToolbarStandard, &parts.actToolbarHeader, &parts.actToolbarStatus,
                                 &parts.actViewTablesPlan, &parts.actGiftCards}) {
            *action = new QAction(&window);
            (*action)->setCheckable(true);
        }
        parts.mniHotel = new QMenu(&window);
        // Hidden at the start, so that finding it visible later proves the settings showed it.
        parts.mniHotel->menuAction()->setVisible(false);
        // Stands in for the window's own command and toggles as a command does: a second run would
        // take the frameless flag away again. The counter tells one run from three, which the flag
        // alone would not.
        parts.FullScreen = [this] {
            ++fullScreenRuns;
            window.setWindowFlag(Qt::FramelessWindowHint,
                                 !window.windowFlags().testFlag(Qt::FramelessWindowHint));
        };
    }
    // These objects outlive the fixture, so a value left here would reach the next test run in the
    // same process.
    void TearDown() override
    {
        MemIni.reset();
        Prefs.reset();
        ResetSettingsGlobals();
    }

    // Owns the widgets and actions made in SetUp as their parent; parts holds plain pointers to
    // them.
    QWidget window;
    TMainWindowParts parts;
    int fullScreenRuns = 0;
};

} // namespace

TEST_F(MainSettingsTest, LoadSettingsFillsTheVariablesAndRecreatesTheSettingsObject)
{
    useSettings(ProfileA);
    LoadSettings(parts);

    EXPECT_EQ(PropertyName, "Hotel Sol");
    EXPECT_EQ(TaxRate, 7.5);
    // The profile stores TaxRate2=8, TaxFormula2=1 and ExemLimit2=100, but CalcTax2=0 turns all
    // three into zero.
    EXPECT_EQ(TaxRate2, 0) << "a tax that is not charged has rate 0 whatever is stored";
    EXPECT_EQ(TaxFormula2, 0);
    EXPECT_EQ(ExemLimit2, Money());
    EXPECT_EQ(TaxRate3, 6.5) << "the default of a charged tax";
    EXPECT_EQ(ExemLimit3, Money::fromText(u"25.5"));
    // CalcTips=0 works as the tax switches do: the stored rate of 10 and method 1 both load as 0.
    EXPECT_EQ(TipsRate, 0);
    EXPECT_EQ(TipsCalcMethod, 0);
    EXPECT_EQ(TaxName4, "Liquor tax");
    // CurrencyAlign=0 puts the sign after the amount, so the blank leads: -1234.5 is shown as
    // "-1,234.500 EUR".
    EXPECT_EQ(CurrencySign, " EUR") << "the blank goes on the amount's side, in memory only";
    EXPECT_EQ(SecondCurrencySign, " KM");
    // MemIni keeps the sign without the blank; were the blank stored, each load could add another.
    EXPECT_EQ(MemIni->ReadString("PropSettings", "CurrencySign", ""), "EUR");
    // The format #,##0.000 has three decimals, hence 10 * 10 * 10 = 1000.
    EXPECT_EQ(CurrencyPrecisionFactor, 1000);
    EXPECT_EQ(TaxRateFormat, "0.0");
    EXPECT_EQ(PropertyCountryId, 117);
    EXPECT_EQ(CurrencyDenominations, "20;10;5;1;0.5;0.25;0.1;0.05;0.02;0.01;0.005") << "the country's default";
    EXPECT_FALSE(ShowPaymentOnClose);
    EXPECT_FALSE(ShowClosedOrders);
    EXPECT_EQ(ItemIconWidth, 80);
    EXPECT_EQ(ItemIconHeight, 65);
    EXPECT_EQ(OrderItemCatsViewsType, 2);
    EXPECT_TRUE(UseTouchScreen);
    EXPECT_FALSE(UseTouchPanel);
    EXPECT_TRUE(UsePole);
    EXPECT_EQ(PoleCOMPort, "COM3");
    EXPECT_EQ(PoleCommandGroup, "CD5220");
    EXPECT_TRUE(WelcomeDontShow);
    EXPECT_EQ(FormatMoneyWithSymbol(Money::fromText(u"-1234.5")), "-1,234.500 EUR");
    ASSERT_TRUE(Prefs);
    EXPECT_FALSE(Prefs->UseTables);

    // Applied to the window.
    EXPECT_EQ(window.windowTitle(), "Hotel Sol");
    EXPECT_TRUE(parts.actToolbarStandard->isChecked());
    EXPECT_FALSE(parts.actToolbarHeader->isChecked());
    // The window is never shown, so isVisible would be false for each of its children; isHidden
    // tells what was set on the widget itself.
    EXPECT_TRUE(parts.pnlHeader->isHidden());
    EXPECT_FALSE(parts.pnlTools->isHidden());
    EXPECT_FALSE(parts.actViewTablesPlan->isVisible());
    EXPECT_TRUE(parts.mniHotel->menuAction()->isVisible());
}

// Loads empty settings for a baseline, then two full profiles, then empty settings again. Any
// variable that a load leaves alone when its key is missing would differ from the baseline at the
// end.
TEST_F(MainSettingsTest, ProfileSwitchKeepsNothingOfThePreviousProfile)
{
    useSettings({});
    LoadSettings(parts);
    const QStringList defaults = globalsAsText();
    TKeltroMemIniFile defaultPrefsText;
    Prefs->SavePrefs(defaultPrefsText);

    // The second [PropSettings] block repeats keys of the first, and the later value counts:
    // TaxFormula2 is 1 in the profile and 2 here. CalcTax2=1 is needed too, or the formula would
    // load as 0.
    useSettings(ProfileA + QStringList{"[PropSettings]", "CalcTax2=1", "TaxFormula2=2", "ExemLimit2=50"});
    LoadSettings(parts);
    EXPECT_EQ(TaxFormula2, 2);
    // Guards the comparison at the end, which would prove nothing if the profile had left the
    // globals at their defaults.
    EXPECT_NE(globalsAsText(), defaults);
    useSettings(ProfileA + QStringList{"[PropSettings]", "CurrencyDenominations=50;5"});
    LoadSettings(parts);
    EXPECT_EQ(CurrencyDenominations, "50;5") << "a stored list, even for a country with a default";

    useSettings({});
    LoadSettings(parts);
    EXPECT_EQ(globalsAsText(), defaults);
    TKeltroMemIniFile prefsText;
    Prefs->SavePrefs(prefsText);
    EXPECT_EQ(linesOf(prefsText), linesOf(defaultPrefsText));
    EXPECT_EQ(window.windowTitle(), "Keltro Hotel Management System");
}

TEST_F(MainSettingsTest, SaveSettingsWritesTheWindowsOwnKeysOnly)
{
    useSettings(ProfileA);
    LoadSettings(parts);
    ShowChart = false;
    ShowPaymentOnClose = true;
    // This variable is not written back: the stored name stays "Hotel Sol", while
    // ShowPaymentOnClose, changed in the same way, is saved under Takepayment.
    PropertyName = "changed in memory";
    parts.actToolbarStatus->setChecked(false);
    Prefs->UseGiftCards = false;
    SaveSettings(parts);

    EXPECT_EQ(MemIni->ReadString("Main", "ShowChart", ""), "0");
    EXPECT_EQ(MemIni->ReadString("Main", "ShowClosedOrders", ""), "0");
    // The profile has no ItemIconHeight; saving writes out the default that was loaded.
    EXPECT_EQ(MemIni->ReadString("Main", "ItemIconHeight", ""), "65");
    EXPECT_EQ(MemIni->ReadString("Main", "UseTouchScreen", ""), "1");
    EXPECT_EQ(MemIni->ReadString("Main", "UseTouchPanel", ""), "0");
    EXPECT_EQ(MemIni->ReadString("Main", "ToolbarStatus", ""), "0");
    EXPECT_EQ(MemIni->ReadString("Main", "ToolbarHeader", ""), "0");
    EXPECT_EQ(MemIni->ReadString("Main", "FullScreen", ""), "0");
    EXPECT_EQ(MemIni->ReadString("Main", "UseGiftCards", ""), "0") << "the settings object saves itself too";
    EXPECT_EQ(MemIni->ReadString("PropSettings", "Takepayment", ""), "1");
    EXPECT_EQ(MemIni->ReadString("PropSettings", "Name", ""), "Hotel Sol");
    EXPECT_EQ(MemIni->ReadString("PropSettings", "CurrencySign", ""), "EUR");
    EXPECT_EQ(MemIni->ReadString("frmBillConfig", "PoleCOMPort", ""), "COM3");
}

// FullScreen toggles, so loading must look at the window's present state before running it. With a
// run on each load the second one would leave full screen and the saved value would be 0.
TEST_F(MainSettingsTest, FullScreenIsEnteredOnceAndKept)
{
    useSettings({"[Main]", "FullScreen=1"});
    LoadSettings(parts);
    EXPECT_EQ(fullScreenRuns, 1);
    LoadSettings(parts); // a profile switch to a profile that is in full screen too
    EXPECT_EQ(fullScreenRuns, 1);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    SaveSettings(parts);
    EXPECT_EQ(MemIni->ReadString("Main", "FullScreen", ""), "1");
}

TEST_F(MainSettingsTest, LogoIsShownOnlyFromAPictureFile)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath("logo.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    const struct
    {
        const char *name;
        QString path;
        bool show;
        bool shown;
    } cases[] = {
        {"picture", picture, true, true},
        {"logo switched off", picture, false, false},
        {"missing file", dir.filePath("none.png"), true, false},
        {"no picture", dir.path(), true, false},
    };
    useSettings({});
    LoadSettings(parts);
    // The shown picture comes first, so the later cases also prove that a logo already on screen
    // is hidden again. The globals are set directly and only the window part is applied, without a
    // new load.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogoPath = c.path;
        ShowPropertyLogo = c.show;
        ApplyUISettings(parts);
        EXPECT_EQ(!parts.imgLogo->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(parts.imgLogo->pixmap().size(), QSize(8, 8));
        }
    }
}

TEST_F(MainSettingsTest, LanguageMenuSelectsAndShowsTheLanguage)
{
    QObject owner;
    QMenu menu;
    BuildLanguageMenu(&menu, &owner);
    ASSERT_TRUE(Translator);
    const QStringList names = Translator->LanguageNames();
    ASSERT_GE(names.size(), 2);
    const QList<QAction *> entries = menu.actions();
    // One entry for each language, then the separator and the entry for translating: hence two
    // more than the names.
    ASSERT_EQ(entries.size(), names.size() + 2);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(entries[i]->text(), names[i]);
        EXPECT_TRUE(entries[i]->isCheckable());
    }
    EXPECT_TRUE(entries[names.size()]->isSeparator());
    EXPECT_EQ(entries.last()->text(), "Translate into your language...");

    entries[1]->trigger();
    EXPECT_EQ(Translator->LangIndex(), 1);
    EXPECT_TRUE(entries[1]->isChecked());
    EXPECT_FALSE(entries[0]->isChecked());

    // The settings choose the language by name; an unknown name leaves it.
    useSettings({"[Main]", "Language=" + names[0]});
    LoadSettings(parts);
    EXPECT_EQ(Translator->Lang(), names[0]);
    useSettings({"[Main]", "Language=Klingon"});
    LoadSettings(parts);
    EXPECT_EQ(Translator->Lang(), names[0]);
    // The menu is never opened here, so the signal that comes before opening is sent by hand;
    // after it the check mark has to match the language chosen by the settings.
    Q_EMIT menu.aboutToShow();
    EXPECT_TRUE(entries[0]->isChecked());
    SaveSettings(parts);
    EXPECT_EQ(MemIni->ReadString("Main", "Language", ""), names[0]);
}

TEST_F(MainSettingsTest, ThemeMenuSelectsAndShowsTheTheme)
{
    QObject owner;
    QMenu menu;
    // LoadSettings gets the menu through parts, as it would the real window's theme menu.
    parts.mniTheme = &menu;
    BuildThemeMenu(&menu, &owner);
    ASSERT_TRUE(ThemesMan);
    const QStringList names = ThemesMan->ThemesList();
    ASSERT_FALSE(names.isEmpty());
    const QList<QAction *> entries = menu.actions();
    ASSERT_EQ(entries.size(), names.size());
    EXPECT_EQ(entries[0]->text(), names[0]);

    entries[0]->trigger();
    EXPECT_EQ(ThemesMan->ThemeIndex(), 0);
    EXPECT_TRUE(entries[0]->isChecked());

    useSettings({"[Main]", "ThemeName=No such theme"});
    LoadSettings(parts);
    // An unknown name leaves the theme picked from the menu, and saving then replaces the unknown
    // name in MemIni with the one in use.
    EXPECT_EQ(ThemesMan->ThemeName(), names[0]);
    SaveSettings(parts);
    EXPECT_EQ(MemIni->ReadString("Main", "ThemeName", ""), names[0]);
}

// A language file that cannot be read is shown to the user, also when the first scan finds it.
TEST_F(MainSettingsTest, AnUnreadableLanguageFileIsShownInAMessage)
{
    TestPrompt prompt;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Language"));
    // A file that lists as readable and fails at its first read, whoever runs the test (root included).
    ASSERT_TRUE(QFile::link("/proc/self/mem", dir.filePath("Language/Broken.lng")));
    // Set before the menu is built, because building it scans the Language folder under AppFolder.
    AppFolder = dir.path() + "/";
    QObject owner;
    QMenu menu;
    BuildLanguageMenu(&menu, &owner);
    ASSERT_EQ(prompt.Messages.size(), 1);
    EXPECT_TRUE(prompt.Messages[0].contains("Broken.lng")) << prompt.Messages[0].toStdString();
}

TEST_F(MainSettingsTest, ThemeMenuStaysEmptyWithoutThemes)
{
    QTemporaryDir dir;
    // The folder gets this one file and no themes, so the menu has nothing to list.
    ASSERT_TRUE(QFile::copy(ProgramDir() + "/installation.ini", dir.filePath("installation.ini")));
    AppFolder = dir.path() + "/";
    QObject owner;
    QMenu menu;
    BuildThemeMenu(&menu, &owner);
    EXPECT_TRUE(menu.actions().isEmpty());
}
