#pragma once
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class TKeltroButton;

// "Select Date...": a month calendar with "OK" and "Cancel".
class TfrmPickDate : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPickDate(QWidget *parent = nullptr);

    QCalendarWidget *calDate;
    TKeltroButton *btnOK, *btnCancel;

    // Shown beside Beside (when given), preset to Date; on OK Date is the chosen day. True on OK.
    static bool Execute(QDate &Date, QWidget *Beside = nullptr);
};
