#pragma once
#include <QDialog>

class TCheckBoxList;
class TKeltroButton;
class TKeltroPanel;

// The dialog that offers a set of choices as check boxes and returns the chosen values. It is filled and
// shown by ChooseMultiItemsFromList here and by ChooseMultiItemsFromSQL of the data layer.
class TfrmChooseMultiItems : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChooseMultiItems(QWidget *parent = nullptr);

    // The window's and the header's caption.
    void SetCaption(const QString &Caption);
    // After the user chose: the integer values of the ticked items, in item order, joined by "," (empty when
    // none is ticked). Reads the boxes' states into the items first.
    QString ChosenValues();

    TKeltroPanel *pnlHeader;
    TCheckBoxList *lstItems;
    TKeltroPanel *pnlAction;
    TKeltroButton *btnSelectAll;
    TKeltroButton *btnUnselectAll;
    TKeltroPanel *pnlButtons;
    TKeltroButton *btnChoose;
    TKeltroButton *btnCancel;

private:
    void SetAllChecked(bool Checked);
};

// ItemsText holds entries of three fields, each ended by a tab: caption, value (a decimal integer) and
// checked ("false" in any letter case means unchecked). Returns the chosen values, or CurrentValue when the
// user cancels. Throws EConvertError for a value that is not a decimal integer.
QString ChooseMultiItemsFromList(const QString &Caption, const QString &ItemsText,
                                 const QString &CurrentValue);
