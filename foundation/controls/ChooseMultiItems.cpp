/*
 * Shows a modal list of check boxes and returns the values of the ticked items as comma-separated
 * text. The list arrives as one tab-delimited string, is parsed into items and then built into
 * boxes; after Choose the box states are read back and joined.
 */
#include "foundation/controls/ChooseMultiItems.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmChooseMultiItems::TfrmChooseMultiItems(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChooseMultiItems"));
    resize(373, 467);
    pnlHeader = NewKeltroPanel(this, "pnlHeader", "header");
    pnlHeader->setFixedHeight(41);
    lstItems = new TCheckBoxList(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    pnlAction = NewKeltroPanel(this, "pnlAction", "vertbuttons", cslTopToBottom);
    pnlAction->setFixedWidth(110);
    btnSelectAll = NewKeltroButton(pnlAction, "btnSelectAll", QStringLiteral("Select All"));
    btnUnselectAll = NewKeltroButton(pnlAction, "btnUnselectAll", QStringLiteral("Unselect All"));
    pnlButtons = NewKeltroPanel(this, "pnlButtons", "bottombuttons", cslRightToLeft);
    pnlButtons->setFixedHeight(33);
    btnChoose = NewKeltroButton(pnlButtons, "btnChoose", QStringLiteral("Choose"), mrOk);
    btnCancel = NewKeltroButton(pnlButtons, "btnCancel", QStringLiteral("Cancel"), mrCancel);

    auto *middle = new QHBoxLayout;
    middle->addWidget(lstItems);
    middle->addWidget(pnlAction);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlHeader);
    layout->addLayout(middle);
    layout->addWidget(pnlButtons);

    connect(btnSelectAll, &QAbstractButton::clicked, this, [this] { SetAllChecked(true); });
    connect(btnUnselectAll, &QAbstractButton::clicked, this, [this] { SetAllChecked(false); });
    SetCaption(QStringLiteral("Choose Multi Items"));
}

void TfrmChooseMultiItems::SetCaption(const QString &Caption)
{
    setWindowTitle(Caption);
    pnlHeader->SetCaption(Caption);
}

QString TfrmChooseMultiItems::ChosenValues()
{
    // What the user ticked lives only in the boxes until this call, so it must come before the
    // items are examined.
    lstItems->ReadCheckStates();
    QStringList values;
    TCheckBoxListItems &items = lstItems->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItem(i).Checked) values.append(QString::number(items.GetItem(i).Value.toLongLong()));
    // Values follow item order: ticked items 7 and 3, listed that way, give "7,3". Nothing ticked
    // gives an empty string.
    return values.join(QLatin1Char(','));
}

void TfrmChooseMultiItems::SetAllChecked(bool Checked)
{
    TCheckBoxListItems &items = lstItems->Items();
    for (int i = 0; i < items.Count(); ++i)
        items.GetItem(i).Checked = Checked;
    // Rebuilding shows the new states. The user's ticks need no reading first, because each item
    // is overwritten.
    lstItems->BuildCheckBoxes();
}

QString ChooseMultiItemsFromList(const QString &Caption, const QString &ItemsText,
                                 const QString &CurrentValue)
{
    TfrmChooseMultiItems dialog;
    dialog.SetCaption(Caption);
    const QString tab(QLatin1Char('\t'));
    QString rest = ItemsText;
    // Each round takes three fields off the front of the text: caption, value and checked state.
    // Empty text gives an empty list.
    while (!rest.isEmpty()) {
        QString caption, value, checked;
        SplitAtDelimiter(rest, tab, caption);
        SplitAtDelimiter(rest, tab, value);
        SplitAtDelimiter(rest, tab, checked);
        bool ok = false;
        // Blanks around the number are accepted, but text such as "x" or a number beyond the int
        // range raises the error before the dialog is shown.
        const int number = value.trimmed().toInt(&ok, 10);
        if (!ok)
            throw EConvertError(TranslateText(3111, QStringLiteral("'%s' is not a valid integer value"))
                                    .replace(QLatin1String("%s"), value));
        dialog.lstItems->Items().AddChecked(caption, number, TextToBool(checked));
    }
    // Built once after the whole text is parsed, as adding an item does not create its box.
    dialog.lstItems->BuildCheckBoxes();
    // Cancel hands back CurrentValue unchanged, while Choose with nothing ticked returns an empty
    // string, so a caller can tell them apart only if CurrentValue was not empty.
    return dialog.exec() == mrOk ? dialog.ChosenValues() : CurrentValue;
}
