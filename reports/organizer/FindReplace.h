#pragma once
#include <QDialog>

class QLineEdit;
class TKeltroButton;

// "Find": the text to search for in a note's body or the tasks' titles. The box takes the focus whenever the
// dialog is activated; "Help" has no help to show.
class TfrmFindReplace : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFindReplace(QWidget *parent = nullptr);

    QLineEdit *edtFindText;
    TKeltroButton *btnOK, *btnCancel, *btnHelp;

    // Asks for the text, offering Text; on OK Text is what was typed. True on OK.
    static bool Execute(QString &Text, QWidget *parent = nullptr);

protected:
    bool event(QEvent *e) override;
};
