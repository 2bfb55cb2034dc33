#pragma once
#include "foundation/controls/POSDlg.h"
#include <QPointer>
#include <memory>

class DatasetModelAccess;
class DatasetModel;
class QLineEdit;
class QMenu;
class TKeltroDBGrid;
class TKeltroDBListView;

// "Choose Modifiers for selected menu item", kept for the session (frmChooseMod): the modifiers offered for
// frmDM's current qryOrder line (tblAvMod) and those chosen for it (tblOrderMod). Every change is written at
// once; "OK" only closes. Layouts are kept in section "ChooseMod".
class TfrmChooseMod : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseMod(QWidget *parent = nullptr);
    ~TfrmChooseMod() override;

    TKeltroButton *btnViews, *btnAdd, *btnDelete;
    QLineEdit *edtBarcode;
    TKeltroDBListView *lvAvMod;
    TKeltroDBGrid *grdOrderMod;
    QMenu *popViews;

    // One more of the selected tile's or row's modifier (the list's current row when none is selected).
    void Add();
    // One less of the chosen-modifiers grid's current row.
    void Delete();
    // The modifier whose barcode is the trimmed text, added and the box emptied; nothing for an empty text
    // or one no offered modifier has.
    void BarcodeEntered(const QString &Text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addModifier(int ModifierId);
    void reopenChosen();
    void setViewStyle(int Style);
    bool scannerUsed() const;

    QWidget *pnlAvailable, *pnlMiddle;
    bool m_scannerPushed = false;
    DatasetModel *m_avModel;
    std::unique_ptr<DatasetModelAccess> m_avAccess, m_chosenAccess;
};

extern QPointer<TfrmChooseMod> frmChooseMod;

// Shows the kept dialog on frmDM's current qryOrder line, its tblAvMod and tblOrderMod open.
void ShowChooseMod();
