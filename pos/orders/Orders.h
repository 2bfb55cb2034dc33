#pragma once
#include "data/services/PosServices.h"
#include <QDate>
#include <QWidget>
#include <array>
#include <memory>

class DatasetModelAccess;
class QAction;
class QLabel;
class QMenu;
class TKeltroButton;
class TKeltroDBGrid;
class TRVComboBox;
struct TOrderListFilter;

// "Orders": the orders of frmDM's qryOrders found by status, period and search text, with the commands that
// open, start, delete, refund and hand over orders. The status switches and the grid's layout live in section
// "Orders", the period in the shared OrderFilterPeriod. Each showing lists afresh with the commands the
// worker may use (and the day's totals in the status bar with ShowDailyTotals); each hiding remembers the
// current order and closes the list. Errors are shown on the page.
class TfrmOrders : public QWidget, public TOrderList
{
    Q_OBJECT
public:
    explicit TfrmOrders(QWidget *parent = nullptr);
    ~TfrmOrders() override;

    QWidget *Widget() override { return this; }
    // This system lists orders (kind 1) only.
    void SetListOrderKind(int) override {}
    void SetShowOrderEnabled(bool enabled) override;
    void SetOpenOnDoubleClick(bool open) override { m_openOnDoubleClick = open; }
    void RefreshOrdersIfVisible() override;
    void RefreshOrdersList() override;
    void ShowDeleteOrders() override;

    // The filter as it stands, with the date the list was last read on.
    TOrderListFilter Filter() const;
    // "Find Now" (and Enter in the box): searches the trimmed text and adds it to the box's history.
    void FindNow();
    // "Clear": no search.
    void ClearSearch();

    QLabel *lblFilter;
    TKeltroButton *btnFilter, *btnFindNow, *btnClear;
    TKeltroButton *btnShowOrder, *btnNewOrder, *btnDeleteOrder, *btnDeleteOrders, *btnRefundOrder,
        *btnTransferToWorker;
    TRVComboBox *cbxFindText;
    TKeltroDBGrid *grdOrders;
    QMenu *pmFilter, *pmOrders;
    // Status items 0 to 3, then the period items 0 to 6.
    std::array<QAction *, 4> miStatus;
    std::array<QAction *, 7> miPeriod;
    QAction *actShowOrder, *actNewOrder, *actDeleteOrder, *actDeleteOrders, *actRefundOrder,
        *actTransferToWorker, *actServiceChangeDate;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void setupCommands();
    void FormShow();
    void PopupFilter();
    void ShowOrder();
    void DeleteCurrentOrder();
    void RefundOrder();
    void TransferToWorker();
    void ServiceChangeDate();
    void ShowDailyTotals();
    int CurrentOrderId() const;

    std::array<bool, 4> m_statuses{};
    QString m_findText;
    QDate m_today;
    int m_rememberedOrder = 0;
    bool m_openOnDoubleClick = true;
    std::unique_ptr<DatasetModelAccess> m_access;
};
