#pragma once
#include <QDialog>

class TKeltroButton;
class TKeltroPanel;

// The base of the small entry dialogs: a header, a details panel for the fields of the dialog built on it,
// and OK (the Default button) and Cancel. A dialog made for one box names it as its focus proxy: the dialog
// then opens in that box with its text selected, so what is typed at once replaces it and Enter confirms it.
class TfrmPOSDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPOSDlg(QWidget *parent = nullptr);

    TKeltroPanel *pnlHeader;
    TKeltroPanel *pnlDetails;
    TKeltroPanel *pnlButtons;
    TKeltroButton *btnOK;
    TKeltroButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;
};
