#pragma once
#include "foundation/controls/POSDlg.h"
#include "foundation/text/Money.h"
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroDBGrid;

// "Choose Order": the account orders a deposit may pay, in a grid whose layout is kept as "ChooseSOrder".
class TfrmChooseSOrder : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseSOrder(Dataset &Orders, QWidget *parent = nullptr);
    ~TfrmChooseSOrder() override;

    TKeltroDBGrid *grdOrders;

private:
    std::unique_ptr<DatasetModelAccess> m_access;
};

// The client's order charged to the account that a deposit of DepositAmount pays: only orders whose remaining
// due is at least the deposit are offered. None gives OrderId 0 and true without a window; otherwise true and
// the chosen order on OK, false on Cancel.
bool ChooseAccountOrder(int ClientId, int &OrderId, Money DepositAmount);
