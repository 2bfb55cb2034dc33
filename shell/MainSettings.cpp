/*
 * Moves settings between the in-memory settings file MemIni, the program's settings variables and
 * the parts of the main window, and builds the two menus that choose language and theme. Loading
 * reads the keys first, then corrects the values that depend on others, and ends by applying the
 * result to the window; saving writes the current state back into MemIni. Both need MemIni to
 * exist, while a window part that is absent is skipped. TfrmMain::FormCreate builds the menus
 * before it loads, so the theme selected from the settings finds its menu entry to check.
 */
#include "shell/MainSettings.h"
#include "data/DM.h"
#include "data/FormPlacement.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroThemesMan.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include "logic/SharedLookups.h"
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QStatusBar>

namespace {

const QString Main = QStringLiteral("Main");
const QString PropSettings = QStringLiteral("PropSettings");

// Throws instead of returning null, and both LoadSettings and SaveSettings call it first, so
// without a settings file they stop before they have changed anything.
TKeltroMemIniFile &memIni()
{
    if (!MemIni) throw AppError(QStringLiteral("The settings file is not loaded."));
    return *MemIni;
}

// Full screen is read from the missing frame, the flag that TfrmMain::ToggleFullScreen switches,
// and not from Qt's window state. Without a window the answer is false.
bool isFullScreen(const TMainWindowParts &Parts)
{
    return Parts.Window && Parts.Window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// A tax or the tips that are not charged have rate 0; their other values go back to the defaults, so that
// nothing of an earlier profile is left.
void clearUnchargedTaxes()
{
    if (!CalcTax) TaxRate = 0;
    // Handled apart from the taxes below because this one also has a formula to reset.
    if (!CalcTax2) {
        TaxRate2 = 0;
        TaxFormula2 = 0;
        ExemLimit2 = Money();
    }
    // The rate and limit are references, so the loop writes to the settings variables themselves
    // although the table is const.
    const struct
    {
        bool charged;
        double &rate;
        Money &limit;
    } taxes[] = {{CalcTax3, TaxRate3, ExemLimit3},
                 {CalcTax4, TaxRate4, ExemLimit4},
                 {CalcTax5, TaxRate5, ExemLimit5},
                 {CalcTax6, TaxRate6, ExemLimit6}};
    for (const auto &tax : taxes)
        if (!tax.charged) {
            tax.rate = 0;
            tax.limit = Money();
        }
    if (!CalcTips) {
        TipsRate = 0;
        TipsCalcMethod = 0;
    }
}

// Relies on the radio entries standing first in the menu, so that an entry's position equals its
// index in the list of names. An index outside the menu, such as -1, changes nothing. Checking an
// entry this way does not emit triggered, so no choice is run a second time.
void checkEntry(QMenu *Menu, int Index)
{
    if (!Menu) return;
    const QList<QAction *> entries = Menu->actions();
    if (Index >= 0 && Index < entries.size()) entries[Index]->setChecked(true);
}

void selectTheme(const QString &Name, QMenu *mniTheme)
{
    if (!ThemesMan) return;
    try {
        ThemesMan->SetThemeName(Name);
    } catch (const AppError &e) {
        ShowError(e); // a damaged theme file: the program goes on with the default look
    }
    // Takes the index from the manager and not from Name, so that after a failed change the menu
    // follows what the manager reports.
    checkEntry(mniTheme, ThemesMan->ThemeIndex());
}

// One checkable entry per name, exclusive among themselves; choosing entry i calls Choose(i).
void addRadioEntries(QMenu *Menu, const QStringList &Names, const std::function<void(int)> &Choose)
{
    // A QActionGroup is exclusive by default, so checking one entry clears the one before. The
    // menu owns the group and the group owns its entries, so they go when the menu goes.
    auto *group = new QActionGroup(Menu);
    for (int i = 0; i < Names.size(); ++i) {
        QAction *entry = group->addAction(Names[i]);
        entry->setCheckable(true);
        Menu->addAction(entry);
        QObject::connect(entry, &QAction::triggered, entry, [Choose, i] { Choose(i); });
    }
}

struct ToolbarKey
{
    const char *Name;
    // A pointer to member, so one table serves any TMainWindowParts and both loading and saving
    // use the same key for the same command.
    QAction *TMainWindowParts::*Action;
};
const ToolbarKey ToolbarKeys[] = {{"ToolbarStandard", &TMainWindowParts::actToolbarStandard},
                                  {"ToolbarHeader", &TMainWindowParts::actToolbarHeader},
                                  {"ToolbarStatus", &TMainWindowParts::actToolbarStatus}};

} // namespace

// Works on the variables in place and adds a blank on each call, so it must run once per fresh
// read of the signs. With CurrencyAlign 1, "$" becomes "$ " and a second call would make it two
// blanks; with another alignment it becomes " $".
void AddSymbolBlanks()
{
    if (!CurrencyUseSep) return;
    const QChar blank = QLatin1Char(' ');
    for (QString *sign : {&CurrencySign, &SecondCurrencySign}) {
        if (CurrencyAlign == 1)
            sign->append(blank);
        else
            sign->prepend(blank);
    }
}

void LoadSettings(TMainWindowParts &Parts)
{
    TKeltroMemIniFile &ini = memIni();
    ReadSettingKeys(ini, QStringLiteral("Welcome"), WelcomeKeys());
    ReadSettingKeys(ini, PropSettings, PropSettingsKeys());
    // Without a stored list the property's country gives the cash denominations.
    if (!ini.ValueExists(PropSettings, QStringLiteral("CurrencyDenominations")))
        CurrencyDenominations = DefaultDenominations(PropertyCountryId);
    if (Parts.barStatus) Parts.barStatus->clearMessage();
    // Must follow the reading of the keys, since it overwrites rates and limits that were just
    // read.
    clearUnchargedTaxes();
    TaxRateFormat = TaxRateFormat.trimmed();
    AddSymbolBlanks();
    SetCurrencyPrecision(MoneyFormat);
    if (frmDM) frmDM->SetMoneyDisplayFormat(MoneyFormat);

    // The toolbar commands get their check marks here, but the bars follow only in ApplyUISettings
    // at the end. A missing key counts as shown.
    ReadSettingKeys(ini, Main, MainWindowKeys());
    for (const ToolbarKey &key : ToolbarKeys)
        if (QAction *action = Parts.*key.Action)
            action->setChecked(ini.ReadBool(Main, QLatin1String(key.Name), true));
    // The command switches; a window already in full screen stays there.
    if (ini.ReadBool(Main, QStringLiteral("FullScreen"), false) && Parts.FullScreen && !isFullScreen(Parts))
        Parts.FullScreen();
    if (Translator)
        Translator->SetLanguage(ini.ReadString(Main, QStringLiteral("Language"), QStringLiteral("English")));
    selectTheme(ini.ReadString(Main, QStringLiteral("ThemeName"), QStringLiteral("Keltro")), Parts.mniTheme);
    ReadSettingKeys(ini, QStringLiteral("frmBillConfig"), PoleDisplayKeys());

    // The old object is destroyed here, so a pointer to it kept from before a profile switch is no
    // longer valid.
    Prefs = std::make_unique<TPrefs>();
    Prefs->LoadPrefs(ini);
    LoadBillPrinterSettings(ini);
    if (Services::IsRegistered<TCashDrawerService>())
        Services::Get<TCashDrawerService>().LoadDrawerSettings(ini);
    // Last, because it reads the check marks and the Prefs values set above.
    ApplyUISettings(Parts);
}

// Changes MemIni only; TfrmMain::FormDestroy calls SaveConfigFile afterwards, and frees MemIni,
// ThemesMan and Prefs only after both.
void SaveSettings(const TMainWindowParts &Parts)
{
    TKeltroMemIniFile &ini = memIni();
    WriteSettingKeys(ini, Main, MainWindowKeys());
    ini.WriteBool(PropSettings, QStringLiteral("Takepayment"), ShowPaymentOnClose);
    // Without a language or theme in use, the stored choice stays as it is.
    if (Translator && !Translator->Lang().isEmpty())
        ini.WriteString(Main, QStringLiteral("Language"), Translator->Lang());
    if (ThemesMan && !ThemesMan->ThemeName().isEmpty())
        ini.WriteString(Main, QStringLiteral("ThemeName"), ThemesMan->ThemeName());
    for (const ToolbarKey &key : ToolbarKeys)
        if (const QAction *action = Parts.*key.Action)
            ini.WriteBool(Main, QLatin1String(key.Name), action->isChecked());
    if (Parts.Window) ini.WriteBool(Main, QStringLiteral("FullScreen"), isFullScreen(Parts));
    if (Prefs) Prefs->SavePrefs(ini);
    if (Services::IsRegistered<TCashDrawerService>())
        Services::Get<TCashDrawerService>().SaveDrawerSettings(ini);
}

void ApplyUISettings(TMainWindowParts &Parts)
{
    if (Parts.Window)
        Parts.Window->setWindowTitle(ShowPropertyName ? PropertyName
                                                      : QStringLiteral("Keltro Hotel Management System"));
    if (Parts.imgLogo) {
        QPixmap logo;
        // The file is loaded only when the logo is wanted and exists. An image that cannot be
        // loaded hides the label just as a missing file does.
        const bool shown = ShowPropertyLogo && QFileInfo::exists(LogoPath) && logo.load(LogoPath);
        if (shown) Parts.imgLogo->setPixmap(logo);
        Parts.imgLogo->setVisible(shown);
    }
    // Before the first load there is no Prefs, and the two commands keep the visibility they have.
    if (Prefs) {
        if (Parts.actViewTablesPlan) Parts.actViewTablesPlan->setVisible(Prefs->UseTables);
        if (Parts.actGiftCards) Parts.actGiftCards->setVisible(Prefs->UseGiftCards);
    }
    const std::pair<QWidget *, QAction *> bars[] = {{Parts.pnlHeader, Parts.actToolbarHeader},
                                                    {Parts.pnlTools, Parts.actToolbarStandard},
                                                    {Parts.barStatus, Parts.actToolbarStatus}};
    for (const auto &[bar, action] : bars)
        if (bar && action) bar->setVisible(action->isChecked());
    if (Parts.mniHotel) Parts.mniHotel->menuAction()->setVisible(true);
}

void BuildLanguageMenu(QMenu *mniLanguage, QObject *Owner)
{
    auto *translator = new TagTranslator(Owner);
    // Connected before the folder is scanned, so that a file the scan cannot read reaches the user too.
    QObject::connect(translator, &TagTranslator::languageFileError, translator,
                     [](const QString &Message) { ShowMessage(Message); });
    translator->SetDirectory(QStringLiteral("Language"));
    // The lambda passes on the position in LanguageNames, so the entries must keep that order.
    addRadioEntries(mniLanguage, translator->LanguageNames(), [](int i) { SetLanguageIndex(i); });
    // The separator and the page entry come after the languages: with three languages these hold
    // positions 0 to 2, the separator 3 and the page entry 4.
    mniLanguage->addSeparator();
    QAction *translate =
        mniLanguage->addAction(TranslateText(735, QStringLiteral("Translate into your language...")));
    QObject::connect(translate, &QAction::triggered, translate, [] {
        // Caught here because an exception must not leave a slot and pass through Qt's event loop.
        try {
            OpenInstallationPage(QStringLiteral("TranslationPageUrl"));
        } catch (const AppError &e) {
            ShowError(e);
        }
    });
    // LoadSettings sets the language by name without touching this menu, so the check mark is
    // brought up to date each time the menu opens.
    QObject::connect(mniLanguage, &QMenu::aboutToShow, mniLanguage, [mniLanguage] {
        if (Translator) checkEntry(mniLanguage, Translator->LangIndex());
    });
}

void BuildThemeMenu(QMenu *mniTheme, QObject *Owner)
{
    auto *themes =
        new TKeltroThemesMan(TInstallation().Value(QStringLiteral("ThemesKeyText")).toUtf8(), Owner);
    themes->SetDirectory(QStringLiteral("Themes"));
    addRadioEntries(mniTheme, themes->ThemesList(), [](int i) {
        // Looked up at the time of the click, not captured, because FormDestroy deletes the
        // manager.
        if (!ThemesMan) return;
        try {
            ThemesMan->SetThemeIndex(i);
        } catch (const AppError &e) {
            ShowError(e); // a damaged theme file: the program goes on with the default look
        }
    });
}
