#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class TKeltroButton;

// The shared yes/no question with a "do not show again" box; its users fill the message and read the answer
// (mrYes or mrNo) and the box.
class TfrmTip : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTip(QWidget *parent = nullptr);

    QLabel *lblMessage;
    QCheckBox *chkDontShow;
    TKeltroButton *btnYes;
    TKeltroButton *btnNo;
};
