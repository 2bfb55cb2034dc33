#pragma once
#include "foundation/controls/POSDlg.h"
#include "foundation/text/Money.h"
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroDBGrid;

// "Choose Menu Item": the lines of an order with one item, but one line. Its grid layout is kept in section
// "ChooseMenuItem".
class TfrmChooseMenuItem : public TfrmPOSDlg
{
    Q_OBJECT
public:
    TfrmChooseMenuItem(int OrderId, int ItemId, int ExceptMenuItemId, QWidget *parent = nullptr);
    ~TfrmChooseMenuItem() override;

    TKeltroDBGrid *grdLines;
    Dataset *qryLines;

private:
    std::unique_ptr<DatasetModelAccess> m_access;
};

// The chosen line's menuitemid with Price its price on OK over a row; 0 otherwise.
int ChooseOrderLine(int OrderId, int ItemId, int ExceptMenuItemId, Money &Price);
