#pragma once
#include "data/services/PosServices.h"
#include <QPointer>

class QWidget;

// The purchasing pages, each created on first use and kept: the vendor documents' list and editor and the
// vendors page.
extern QPointer<QWidget> frmVOrders, frmVOrder, frmVendors;

// The list of vendor documents, made as a child of parent on the first call.
QWidget *VOrdersPage(QWidget *parent);
// "Purchase Orders", "Receiving Vouchers" or "Return Vouchers".
QString VOrdersCaption(int DocKind);
// Docks the editor on the document (0: a new one of the kind).
void ShowVOrder(int VOrderId, int DocKind);

// The main window's way into the purchasing pages.
class TPurchasingDialogs : public TPosDialogs
{
public:
    void SetVOrdersKind(int DocKind, const QString &Caption) override;
    void ShowVendors(int VendorId, int VOrderId) override;
};
