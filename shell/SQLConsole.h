#pragma once
#include <QDialog>

class QPlainTextEdit;
class TKeltroButton;
class TKeltroPanel;

// The SQL console of support work: runs the typed script statement by statement ("SET TERM" understood), each
// on its own, and stays open with its text so that a failing script can be corrected and run again.
class TfrmSQLConsole : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSQLConsole(QWidget *parent = nullptr);

    TKeltroPanel *pnlHeader;
    QPlainTextEdit *mmoCode;
    TKeltroPanel *pnlButtons;
    TKeltroButton *btnExecute;

private:
    // Runs the script; the error of the failing statement, or "Done!", in a message box.
    void btnExecuteClick();
};

// Shows the console modally.
void ShowSQLConsole();
