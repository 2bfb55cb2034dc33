#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class DatasetModel;
class DatasetModelAccess;
class QAction;
class QLineEdit;
class QTabWidget;
class TKeltroButton;
class TKeltroDBGrid;
class TRVComboBox;

// The gift-card page "Gift Cards": the cards with their amounts and dates, kept in the data module's
// qryGiftCards. A card's code is unique among the cards (a code another card has is refused); its initial
// amount can change only until it is sold. In choose mode "Choose for Order" sells the current unsold card on
// the order line LastAddedOrderItemID and returns to the order screen.
class TfrmGiftCards : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmGiftCards(QWidget *parent = nullptr);
    ~TfrmGiftCards() override;

    bool ChooseMode = false;

    TRVComboBox *cbxSearch;
    TKeltroButton *btnFindNow, *btnClear;
    TKeltroDBGrid *grdGiftCards;
    QTabWidget *pgcDetails;
    QLineEdit *edtAmount, *edtBalance, *edtNote, *edtCode;
    TKeltroButton *btnNew, *btnEdit, *btnSave, *btnDelete, *btnChoose;

    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnChooseClick();
    void btnFindNowClick();
    void btnClearClick();
    // Shows the buttons the worker's rights, the mode and the current card allow.
    void UpdateButtons();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Reopens the cards: those whose code equals the search text in any letter case, or all without one,
    // in the grid's sort order.
    void ReloadList();

    QString m_search;
    DatasetModel *m_model;
    std::unique_ptr<DatasetModelAccess> m_access;
};

// The page, created on first use and kept.
extern QPointer<QWidget> frmGiftCards;

// Registers the gift-card page and the chooser as the program's TGiftCardServices.
void RegisterGiftCards();
