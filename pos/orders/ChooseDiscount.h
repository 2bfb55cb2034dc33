#pragma once
#include "foundation/controls/POSDlg.h"
#include <QPointer>
#include <memory>

class DatasetModelAccess;
class TKeltroDBGrid;

// "Choose Discount", kept for the session (frmChooseDiscount): the predefined discounts of frmDM's
// qryOrderDiscs. Its grid layout is kept in section "ChooseDiscount".
class TfrmChooseDiscount : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseDiscount(QWidget *parent = nullptr);
    ~TfrmChooseDiscount() override;

    TKeltroDBGrid *grdDiscounts;

private:
    std::unique_ptr<DatasetModelAccess> m_access;
};

extern QPointer<TfrmChooseDiscount> frmChooseDiscount;

// Shows the chooser on the discounts, OrderDiscId's row current. True on "Choose" with a row: that row is
// then qryOrderDiscs's current one.
bool ChooseDiscount(int OrderDiscId);
