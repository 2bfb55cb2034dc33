/*
 * Builds the button bar that the ledger list pages share and ties its buttons to page commands,
 * storing the actions in the caller's Commands.
 */
#include "reports/accounting/LedgerPage.h"
#include "data/Dataset.h"
#include "data/FormPlacement.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroPanel.h"
#include <QAction>

TKeltroPanel *NewLedgerButtons(QWidget *Page, Dataset *DataSet, std::function<void()> Delete,
                               TLedgerCommands &Commands)
{
    TKeltroButton *btnAdd, *btnSave, *btnEdit, *btnDelete, *btnHelp;
    TKeltroPanel *bar = NewButtonBar(Page, "pnlButtons", {&btnAdd, &btnSave, &btnEdit, &btnDelete, &btnHelp},
                                     {{"btnAdd", "Add"},
                                      {"btnSave", "Save"},
                                      {"btnEdit", "Edit"},
                                      {"btnDelete", "Delete"},
                                      {"btnHelp", "Help"}});
    AddNewAndSaveCommands(Page, DataSet, btnAdd, btnSave, Commands.actAdd, Commands.actSave);
    Commands.actEdit = AddPageCommand(
        Page, "actEdit", btnEdit, [DataSet] { DataSet->Edit(); }, Qt::Key_F2);
    Commands.actDelete = AddPageCommand(Page, "actDelete", btnDelete, std::move(Delete));
    Commands.actHelp =
        AddPageCommand(Page, "actHelp", btnHelp, [] { OpenHelpPage(QStringLiteral("accounting")); });
    // Commands is held by reference and read again whenever the rows change, so it must live as
    // long as the page; the pages pass a member of their own. The actions it lists have to be
    // created before the first call.
    const auto enable = [DataSet, &Commands] {
        EnableRowCommands(*DataSet, {Commands.actEdit, Commands.actDelete});
    };
    OnRowsChanged(DataSet, Page, enable);
    // Sets the starting state, before any change of rows has been reported.
    enable();
    return bar;
}
