/*
 * Asks in a modal dialog which of five printouts is wanted and returns its number. The constructor
 * builds one radio button per caption, and Execute runs the dialog and reads the checked button's
 * id.
 */
#include "pos/inventory/PhysInvPrintOpts.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmPhysInvPrintOpts::TfrmPhysInvPrintOpts(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPhysInvPrintOpts"));
    setWindowTitle(QStringLiteral("Print Options"));
    auto *header = new QLabel(QStringLiteral("Print Options"), this);
    header->setObjectName(QStringLiteral("lblHeader"));
    auto *box = new QGroupBox(QStringLiteral("Select which report to print"), this);
    box->setObjectName(QStringLiteral("rgReports"));
    auto *choices = new QVBoxLayout(box);
    rgReports = new QButtonGroup(this);
    const char *const captions[] = {
        "Physical Inventory without On Hand Qty", "Physical Inventory with On Hand Qty",
        "Physical Inventory with On Hand Qty and Difference",
        "Physical Inventory with On Hand Qty, Difference and Average Cost", "Print All Visible Columns"};
    // The caption's index becomes the button's id and is what PrintChoice receives, so the order
    // matters: 0 to 3 are the count sheets, 4 the visible columns.
    for (int i = 0; i < 5; ++i) {
        auto *choice = new QRadioButton(QLatin1String(captions[i]), box);
        choice->setObjectName(QStringLiteral("rbReport%1").arg(i));
        rgReports->addButton(choice, i);
        choices->addWidget(choice);
    }
    // One button is checked from the start, so OK cannot return the -1 that checkedId gives for no
    // selection.
    rgReports->button(0)->setChecked(true);
    TKeltroButton *ok = NewKeltroButton(this, "btnOK", QStringLiteral("OK"), mrOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(box);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

int TfrmPhysInvPrintOpts::Execute(QWidget *parent)
{
    TfrmPhysInvPrintOpts dialog(parent);
    // Closing the dialog with Esc rejects it and gives -1, whichever button is checked.
    return dialog.exec() == QDialog::Accepted ? dialog.rgReports->checkedId() : -1;
}
