#pragma once
#include <functional>

class Dataset;
class QAction;
class QWidget;
class TKeltroPanel;

// The commands of a ledger list page over DataSet.
struct TLedgerCommands
{
    QAction *actAdd, *actSave, *actEdit, *actDelete, *actHelp;
};

// The bar "pnlButtons" of a ledger list page with "Add", "Save", "Edit", "Delete" (running Delete) and "Help"
// (the accounting help page); Edit and Delete are enabled while DataSet has rows.
TKeltroPanel *NewLedgerButtons(QWidget *Page, Dataset *DataSet, std::function<void()> Delete,
                               TLedgerCommands &Commands);
