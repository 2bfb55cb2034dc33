#pragma once
#include <QDialog>

class QAction;
class TKeltroButton;

// "End of Day": the pop-up of the three closing commands of the main window ("Enter Begin Cash", "Reconcile
// Cash Drawer", "End of Day"), each a flat button that closes the pop-up and runs its command, and "Print Due
// Drawer Slips" while a drawer slip is due; Esc closes it.
class TfrmEndOfDayToolbar : public QDialog
{
    Q_OBJECT
public:
    // Actions: the main window's commands, found by their names in Commands.
    explicit TfrmEndOfDayToolbar(QWidget *Commands, QWidget *parent = nullptr);

    TKeltroButton *btnBeginCash, *btnReconcile, *btnEndOfDay, *btnDueSlips;

    // Shows the pop-up modally with its top at the top of the main window's page panel and its centre under
    // the centre of the main window's "End of Day" button.
    static void Execute();

private:
    TKeltroButton *addCommand(const char *Name, QAction *Command);
};
