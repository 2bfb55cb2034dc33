#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class QComboBox;
class TKeltroButton;
class TKeltroDBGrid;

// "Physical Inventory": the stock items of the current stock location with their on-hand quantity, where
// staff type the counted quantity, book the differences as one stocktake and print count sheets.
class TfrmPhysInv : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPhysInv(QWidget *parent = nullptr);
    ~TfrmPhysInv() override;

    // The chosen inventory category; 0 for all.
    int InvCatId() const;
    // Queries the grid in the chosen category and sort.
    void Requery();
    // Books the counts (the row being edited posted first) and queries again; when another workstation
    // booked them since the page was queried, says so with that stocktake's number, time and worker.
    void UpdateCounts();
    // Asks which printout and prints it.
    void Print();
    // The printout Choice (0 to 3 count sheets, 4 the page of the visible columns).
    void PrintChoice(int Choice);

    Dataset *qryPhysInv;
    QComboBox *cbxInvCat;
    TKeltroDBGrid *grdPhysInv;
    TKeltroButton *btnUpdate, *btnPrint;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FillCategories();
    std::unique_ptr<DatasetModelAccess> m_access;
    int m_seenStocktake = 0; // the newest stocktake when the page was queried
};

extern QPointer<QWidget> frmPhysInv;
