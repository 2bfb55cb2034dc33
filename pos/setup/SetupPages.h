#pragma once
#include "data/controls/ListPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The point of sale's set-up lists, each a page over one table (TListPage), created once and kept.

// "Discounts": the predefined discounts the discount chooser offers; disc_perc is a percent or an amount by
// disctypeid (0 percent, 1 currency).
class TfrmDiscounts : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmDiscounts(QWidget *parent = nullptr);
    QComboBox *cbxDiscType;
};

// "Order Types": whether orders of a type charge tips and compute each of the six taxes, and the series and
// ticket count of their ticket numbers. A new type charges tips and all six taxes.
class TfrmOrderTypes : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmOrderTypes(QWidget *parent = nullptr);
    QLineEdit *edtSeries, *edtTicketCount, *edtCode;
    QCheckBox *chkChargeTips;
    QList<QCheckBox *> chkCalcTax; // taxes 1 to 6
};

// "Order Tags": the labels an order can carry.
class TfrmOrderTags : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmOrderTags(QWidget *parent = nullptr);
};

// "Price Levels": the markdown percent of each price level.
class TfrmPriceLevels : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmPriceLevels(QWidget *parent = nullptr);
};

// "Workstations": the rows the logins made, one per computer; here only their code and sales location
// change. Rows are neither added nor deleted here.
class TfrmWorkstations : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmWorkstations(QWidget *parent = nullptr);
    QLineEdit *edtCode;
    QComboBox *cbxSalesLoc;
};

// "Sales Locations", each with the stock location its sales take stock from. "Set Current" makes the row
// this workstation's current locations until the next login. A location a workstation sells from stays.
class TfrmSalesLocations : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmSalesLocations(QWidget *parent = nullptr);
    QComboBox *cbxStockLoc;
};

// "Stock Locations". A location that a sales location or the stock journal uses stays.
class TfrmStockLocations : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmStockLocations(QWidget *parent = nullptr);
};

// "Inventory Categories": the categories items are counted and filtered by (the data module's qryInvCats).
class TfrmInvCats : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmInvCats(QWidget *parent = nullptr);
};

// "Inventory Units": the units item quantities are kept in (the data module's qryInvUnits).
class TfrmInvUnits : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmInvUnits(QWidget *parent = nullptr);
};
