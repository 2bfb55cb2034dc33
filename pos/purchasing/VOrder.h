#pragma once
#include "pos/catalog/ItemDocEditor.h"
#include <array>
#include <functional>
#include <memory>

class Dataset;
class DatasetModelAccess;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TKeltroButton;
class TKeltroDBGrid;

// The editor of one vendor document (purchase order, receiving or return voucher): its header, lines and
// totals. Shown without a document it makes a new open one of its kind. A closed document is read-only.
class TfrmVOrder : public TItemDocEditor
{
    Q_OBJECT
public:
    explicit TfrmVOrder(QWidget *parent = nullptr);
    ~TfrmVOrder() override;

    int VOrderId = 0; // the document shown; 0 makes a new one when shown
    int DocKind = 0;  // TVendorDocKind

    // Loads the document (a new one when VOrderId is 0) with its vendor and lines.
    void LoadVOrder();
    void LoadDocument() override { LoadVOrder(); }
    // Adds a line for the item and recomputes the totals.
    void AddItem(int ItemId) override;
    void DeleteLine();
    void NewVOrder();
    void CloseVOrder();
    // Deletes the document after asking; true when it is gone.
    bool DeleteVOrder();
    // Copies into a new document of Kind and opens it.
    void CopyVOrder(int Kind);
    // Adds the lines of a file whose separator the filter index (0 ",", 1 ";", 2 tab) names.
    void ImportLines(const QString &Path, int FilterIndex);
    void UpdateSubtotal();
    void CalcTotals();

    // The list page of a kind; the vendor chooser for the document; the print preview of the document.
    std::function<void(int Kind)> ShowList;
    std::function<void(int VendorId, int VOrderId)> ChooseVendor;

    Dataset *qryVOrder, *qryVOItems;
    QLineEdit *edtVendor, *edtDate, *edtCode, *edtStatus;
    TKeltroDBGrid *grdVOItems;
    TKeltroButton *btnChooseVendor, *btnAdd, *btnDeleteLine, *btnImport, *btnDelete, *btnNew, *btnPrint,
        *btnClose, *btnList, *btnCopy, *btnDuplicate;
    QPlainTextEdit *memNotes;
    QLineEdit *edtSubtotal, *edtDiscPerc, *edtDiscount, *edtFreight, *edtFee, *edtTotal;
    std::array<QLineEdit *, 6> edtTax;
    std::array<QLabel *, 6> lblTax;

protected:
    // Typed values put back over a header another workstation changed: the subtotal and the totals follow
    // the lines and charges as stored now.
    void HeaderRetyped() override { UpdateSubtotal(); }

private:
    void ApplyKind();
    void ApplyState();
    void AskImport();
    // Writes one of the discount pair from the other, then the totals.
    void FollowDiscount(const std::function<void()> &Write);

    std::unique_ptr<DatasetModelAccess> m_access;
    QWidget *m_header, *m_footer, *m_lineButtons;
    QStringList m_readStamp; // the stored header as the screen read it (VOrderHeaderStamp)
    bool m_calculating = false;
    bool m_discountFollows = false;
};
