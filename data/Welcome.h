#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class TKeltroButton;

// The first-start note before the login: how to enter a new database and what to do next.
class TfrmWelcome : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWelcome(QWidget *parent = nullptr);

    QLabel *lblNote;
    QCheckBox *chkDontShow;
    TKeltroButton *btnOK;
    TKeltroButton *btnHelp;
};

// Shows the note unless the user switched it off ("Welcome"/"DontShow"); the login follows in every case.
void ShowWelcome();
