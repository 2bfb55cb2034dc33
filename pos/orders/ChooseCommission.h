#pragma once
#include "foundation/controls/POSDlg.h"

class QLabel;
class QLineEdit;

// "Choose Commission" of one order line: the hostess who earns it and the rate in percent of the item's
// catalogue price.
class TfrmChooseCommission : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseCommission(int MenuItemId, QWidget *parent = nullptr);

    QLabel *lblItemName, *lblWorkerName;
    TKeltroButton *btnChooseWorker;
    QLineEdit *edtRate;

    int WorkerId() const { return m_workerId; }
    // The hostess chooser; a chosen one is already stored on the line, and the rate last used for the item
    // and that hostess is shown when there is one.
    void ChooseWorker();
    // "Choose" closes only with a rate and a worker.
    void done(int Result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_menuItemId, m_itemId = 0, m_workerId = 0;
};

// The dialog on the line; on "Choose" the hostess, rate and amount are written to it.
void ChooseLineCommission(int MenuItemId);
