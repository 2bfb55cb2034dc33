#pragma once
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QObject;
class QStatusBar;
class QWidget;

// The parts of the main window that its settings show and hide. The main window fills them in; a part it
// does not have is left alone.
struct TMainWindowParts
{
    QWidget *Window = nullptr; // caption; full screen is a window without a border
    QLabel *imgLogo = nullptr;
    QWidget *pnlHeader = nullptr;
    QWidget *pnlTools = nullptr;
    QStatusBar *barStatus = nullptr;
    QAction *actToolbarStandard = nullptr;
    QAction *actToolbarHeader = nullptr;
    QAction *actToolbarStatus = nullptr;
    QAction *actViewTablesPlan = nullptr;
    QAction *actGiftCards = nullptr;
    QMenu *mniHotel = nullptr;
    QMenu *mniTheme = nullptr;
    // The Full Screen command: it switches between full screen and the framed window.
    std::function<void()> FullScreen;
};

// Reads the property, tax, tip, currency, display and pole-display settings of MemIni into their variables
// (data/SettingsGlobals.h), each from its default when the key is missing; sets the language and the theme,
// creates the settings object Prefs afresh, loads the cash drawer's settings and applies everything to the
// window. Called at start-up and after a switch of the settings profile.
void LoadSettings(TMainWindowParts &Parts);
// Writes the main window's own keys of section "Main" and "PropSettings"/"Takepayment" into MemIni, then
// the settings object and the cash drawer's settings. Called once, at shut-down.
void SaveSettings(const TMainWindowParts &Parts);
// With CurrencyUseSep on, the blank between symbol and amount goes onto CurrencySign and SecondCurrencySign,
// on the amount's side (after a symbol before the amount, CurrencyAlign 1; before it otherwise).
void AddSymbolBlanks();
// Caption, logo, the tables-plan and gift-card commands, the header, tool and status bars after the toolbar
// commands, and the Hotel menu.
void ApplyUISettings(TMainWindowParts &Parts);

// Creates the translator (folder "Language") owned by Owner and fills the Language menu: one radio entry per
// language, choosing it selects the language; then a separator and the entry that opens the translation
// page. Opening the menu checks the current language.
void BuildLanguageMenu(QMenu *mniLanguage, QObject *Owner);
// Creates the themes manager (folder "Themes") owned by Owner and fills the Theme menu with one radio entry
// per theme; choosing one selects that theme. Nothing is added when no theme is found.
void BuildThemeMenu(QMenu *mniTheme, QObject *Owner);
