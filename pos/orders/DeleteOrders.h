#pragma once
#include "foundation/controls/POSDlg.h"

class QDateEdit;
class QProgressBar;

// "Delete Orders": the closed orders closed between two days (from yesterday to today at first) deleted
// together, after a question; reconciled and z-closed orders stay, and the closing message says how many.
// The dialog stays open on a wrong period, a No, a period without closed orders or a failure.
class TfrmDeleteOrders : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmDeleteOrders(QWidget *parent = nullptr);

    QDateEdit *dtpFrom, *dtpTo;
    QProgressBar *pbDelete;

private:
    void btnOKClick();
};
