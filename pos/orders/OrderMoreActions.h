#pragma once
#include <QDialog>

class TKeltroButton;

// "More Actions": buttons for the main window's order commands that do not fit on the order screen. Each
// button shows its command's state; a click runs the command and closes the panel. Esc closes it.
class TfrmOrderMoreActions : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOrderMoreActions(QWidget *parent = nullptr);

    TKeltroButton *btnTransferOrder, *btnSplitOrder, *btnDivideOrder;
};

void ShowOrderMoreActions();
