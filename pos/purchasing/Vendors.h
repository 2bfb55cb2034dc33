#pragma once
#include "data/controls/ListPage.h"
#include <functional>

class TKeltroButton;
class TRVComboBox;
class QTabWidget;

// "Vendors": the suppliers of table Vendor on the data module's qryVendors, and the vendor chooser of a
// purchase document. With a document set (ShowVendors) "Choose" stores the current vendor in it.
class TfrmVendors : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmVendors(QWidget *parent = nullptr);

    // The vendor to stand on when shown (0 for none) and the document a vendor is chosen for (0 for none).
    void SetVendorIds(int VendorId, int VOrderId);
    // Lists the vendors whose names, company or numbers contain the text, in any letter case.
    void FindNow();
    void ClearSearch();
    // Stores the current vendor in the document and opens the document.
    void Choose();
    // Opens the document after "Choose".
    std::function<void(int VOrderId)> OpenVOrder;

    TRVComboBox *cbxSearch;
    TKeltroButton *btnFindNow, *btnClear, *btnChoose;
    QTabWidget *pgcVendor;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_vendorId = 0;
    int m_vorderId = 0;
};
