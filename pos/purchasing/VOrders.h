#pragma once
#include <QWidget>
#include <functional>
#include <memory>

class DatasetModelAccess;
class TKeltroButton;
class TKeltroDBGrid;

// The list of the vendor documents of one kind (the data module's qryVOrders), opening them in the editor.
class TfrmVOrders : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmVOrders(QWidget *parent = nullptr);
    ~TfrmVOrders() override;

    int DocKind = 0; // TVendorDocKind; set before showing
    // Opens a document in the editor: the current one, or a new one (0).
    std::function<void(int VOrderId, int Kind)> OpenVOrder;
    void Reopen();

    TKeltroDBGrid *grdVOrders;
    TKeltroButton *btnShow, *btnNew, *btnDelete;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int CurrentVOrderId() const;
    std::unique_ptr<DatasetModelAccess> m_access;
};
