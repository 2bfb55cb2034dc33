#pragma once
#include <QDialog>

class QButtonGroup;

// "Print Options": which physical inventory printout to print.
class TfrmPhysInvPrintOpts : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPhysInvPrintOpts(QWidget *parent = nullptr);
    // The choice (0 to 4) on OK; -1 when the dialog is closed otherwise.
    static int Execute(QWidget *parent);

    QButtonGroup *rgReports;
};
