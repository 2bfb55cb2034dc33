#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModel;
class DatasetModelAccess;
class QAction;
class QCheckBox;
class QLineEdit;
class QTabWidget;
class TDBColorPanel;
class TDBDateTimePicker;
class TKeltroButton;
class TKeltroDBGrid;

// The modifiers page "Item Modifiers": modifier categories, their modifiers in their order with the inventory
// item each uses, and the modifiers' price schedules. Edits the data module's tblModCat, tblModifier and
// qryModPriceScheds directly; the grids' layouts are kept in settings section "ItemMods".
class TfrmItemMods : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmItemMods(QWidget *parent = nullptr);
    ~TfrmItemMods() override;

    TKeltroDBGrid *grdModCats, *grdModifiers, *grdScheds;
    TKeltroButton *btnAddModCat, *btnDeleteModCat, *btnSaveModCat;
    TKeltroButton *btnAddModifier, *btnDeleteModifier, *btnSaveModifier, *btnMoveUp, *btnMoveDown;
    QTabWidget *pgcModifier;
    QLineEdit *edtItemName, *edtQty, *edtBarcode;
    TKeltroButton *btnChooseItem, *btnColor;
    TDBColorPanel *pnlColor;
    QCheckBox *chkUsePriceSched;
    QLineEdit *edtSchedPrice;
    TDBDateTimePicker *dtpFromDate, *dtpToDate, *dtpFromTime, *dtpToTime;
    QCheckBox *chkSunday, *chkMonday, *chkTuesday, *chkWednesday, *chkThursday, *chkFriday, *chkSaturday;
    TKeltroButton *btnAddSched, *btnDeleteSched, *btnSaveSched;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The inventory item through the item picker in stock-item mode.
    void btnChooseItemClick();

    QList<DatasetModel *> m_models;
    std::vector<std::unique_ptr<DatasetModelAccess>> m_access;
};

// Moves the current modifier of Modifiers (ordered by pos) one place: Step -1 up, +1 down. It and its
// neighbour exchange places: the modifier takes its old pos + Step (a missing pos counts as 0) and the
// neighbour the modifier's old pos, both written in one unit of work. The list is read again with the moved
// modifier current. The first modifier does not move up, nor the last down. True when it moved.
bool MoveModifier(Dataset &Modifiers, int Step);

// The page, created on first use and kept.
extern QPointer<QWidget> frmItemMods;
