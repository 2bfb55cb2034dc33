#pragma once
#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class TKeltroButton;
class TfrmMain;
enum class TReportPage;

// Every command of the main window with its menu entry, key, tool-bar button and the rule that shows it
// (the worker's flags, rights and the settings). A command runs only while it is shown and enabled, and
// checks its rule again when it runs: a hidden command does nothing from its key either. A command whose
// window belongs to a service that is not registered stays disabled.
class TMainCommands : public QObject
{
    Q_OBJECT
public:
    explicit TMainCommands(TfrmMain &Main);

    // The command named so ("actNewOrder"); null when there is none.
    QAction *Action(const QString &Name) const;
    // Shows each menu, entry and button by its rule; disables the commands without their service.
    void ApplyRoleRights();
    // Runs the command when it may run now; answers whether it ran.
    bool Run(QAction *Action);

    // Also run by other code: the order-print server, the close of an order, the login.
    void actOrdersExecute();
    void actClientsExecute();
    void actLogOffExecute();
    void actCloseOrderExecute();

    QMenu *mniAction, *mniView, *mniToolbars, *mniLanguage, *mniTheme, *mniHotel, *mniInventory,
        *mniPurchasing, *mniAccounting, *mniConfiguration, *mniHelp;
    QAction *actToolbarStandard, *actToolbarHeader, *actToolbarStatus, *actViewTablesPlan, *actGiftCards;
    // The tool bar, left to right; the last one is Log Off.
    std::vector<TKeltroButton *> ToolButtons;
    TKeltroButton *btnViewTablesPlan, *btnClients, *btnShifts, *btnReports, *btnEmailSender, *btnChangeServer;

private:
    using Rule = std::function<bool()>;
    struct Command
    {
        QAction *Action;
        Rule Shown;     // null: shown always, or by the settings (ApplyUISettings)
        Rule Available; // null: needs no service
        bool ScreenEnabled;
        std::function<void()> Execute;
    };
    struct MenuRule
    {
        QAction *Entry; // a menu's entry or a separator
        Rule Shown;
    };

    QAction *Add(QMenu *Menu, const char *Name, const QString &Caption, int TextNo, const QString &Key,
                 Rule Shown, Rule Available, std::function<void()> Execute);
    QMenu *AddMenu(const char *Name, const QString &Caption, int TextNo, Rule Shown);
    void AddSeparator(QMenu *Menu, Rule Shown);
    TKeltroButton *AddToolButton(const char *Name, const char *ActionName);
    void BuildActionMenu();
    void BuildViewMenu();
    void BuildHotelMenu();
    void BuildStockMenus();
    void BuildConfigurationMenu();
    void BuildHelpMenu();
    void BuildToolBar();
    // Docks the reports' page of that kind.
    std::function<void()> ReportPage(TReportPage page);
    const Command *Find(const QAction *Action) const;
    void UpdateAvailability();

    void actSplitOrderExecute();
    void actCalcDailyRoomChargesExecute();
    void actPreferencesExecute();
    void actTablesPlanExecute();

    TfrmMain &m_main;
    std::vector<Command> m_commands;
    std::vector<MenuRule> m_menuRules;
};
