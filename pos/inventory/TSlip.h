#pragma once
#include "pos/catalog/ItemDocEditor.h"
#include <QString>
#include <functional>
#include <memory>

class Dataset;
class DatasetModelAccess;
class FieldLink;
class QComboBox;
class QPlainTextEdit;

// The editor of one transfer slip: its header, lines and notes. Shown without a slip it makes a new open one
// at the workstation's stock location. A closed slip is read-only.
class TfrmTSlip : public TItemDocEditor
{
    Q_OBJECT
public:
    explicit TfrmTSlip(QWidget *parent = nullptr);
    ~TfrmTSlip() override;

    int TSlipId = 0; // the slip shown; 0 makes a new one when shown

    void LoadDocument() override;
    void AddItem(int ItemId) override;
    void DeleteLine();
    void NewTSlip();
    void CloseTSlip();
    // Deletes the slip after asking; true when it is gone.
    bool DeleteTSlip();
    void PrintTSlip();

    // Shows the list of slips.
    std::function<void()> ShowList;

    Dataset *qryTSlip, *qryTSItems;
    QLineEdit *edtDate, *edtCode, *edtStatus, *edtEta;
    QComboBox *cbxFromStockLoc, *cbxToStockLoc;
    TKeltroDBGrid *grdTSItems;
    TKeltroButton *btnAdd, *btnDeleteLine, *btnDelete, *btnNew, *btnPrint, *btnClose, *btnList;
    QPlainTextEdit *memNotes;

private:
    void ApplyState();
    void PostAll();

    std::unique_ptr<DatasetModelAccess> m_access;
    QWidget *m_header, *m_footer, *m_lineButtons;
    FieldLink *m_fromLink = nullptr, *m_toLink = nullptr;
    QStringList m_readStamp; // the stored header as the screen read it (TSlipHeaderStamp)
};

// Deletes the slip once Question is answered Yes and, when its goods were already used at the destination,
// the warning that the stock there goes negative as well; true when it is gone. The editor and the list of
// slips both delete through it.
bool AskAndDeleteTSlip(int TSlipId, const QString &Question);
