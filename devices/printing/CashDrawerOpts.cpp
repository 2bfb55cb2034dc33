/*
 * Shows a dialog that edits a caller's cash drawer settings and copies them back only on OK.
 * Execute drives it: LoadFrom fills the boxes, the user changes them, and SaveTo writes them out.
 * The method box steers the rest, since each change of it runs UpdateMethodParts, which shows or
 * hides the command and port parts. The boxes hold the state between those steps, so the drawer
 * itself stays unchanged while the dialog is open.
 */
#include "devices/printing/CashDrawerOpts.h"
#include "devices/printing/POSCashDrawer.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmCashDrawerOpts::TfrmCashDrawerOpts(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmCashDrawerOpts"));
    setWindowTitle(QStringLiteral("Cash Drawer Options"));
    auto *header = new QLabel(windowTitle(), pnlHeader);
    header->setObjectName(QStringLiteral("lblHeader"));
    (new QVBoxLayout(pnlHeader))->addWidget(header);
    btnHelp = NewKeltroButton(pnlButtons, "btnHelp", QStringLiteral("Help"));

    const auto label = [this](const char *Name, const QString &Caption) {
        auto *text = new QLabel(Caption, pnlDetails);
        text->setObjectName(QLatin1String(Name));
        return text;
    };
    lblConMethod = label("lblConMethod", QStringLiteral("Select Cash Drawer connection method"));
    cbxConMethod = NewCodedList(pnlDetails, "cbxConMethod",
                                {{"OPOS Driver", "opos"},
                                 {"Direct connection via COM port", "com"},
                                 {"Direct connection to Printer", "winprinter"}});
    lblCommand = label("lblCommand", QStringLiteral("Command to send to cash drawer"));
    edtCommand = new QLineEdit(QStringLiteral("27;112;0;25;250"), pnlDetails);
    edtCommand->setObjectName(QStringLiteral("edtCommand"));
    lblCommandFormat = label("lblCommandFormat", QStringLiteral("Command format"));
    cbxCommandFormat = NewCodedList(pnlDetails, "cbxCommandFormat",
                                    {{"Decimal", "dec"}, {"Hexadecimal", "hex"}, {"ANSI", "ansi"}});
    lblComPort = label("lblComPort", QStringLiteral("COM port"));
    cbxComPort = new QComboBox(pnlDetails);
    cbxComPort->setObjectName(QStringLiteral("cbxComPort"));
    for (int n = 1; n <= 9; ++n)
        cbxComPort->addItem(QStringLiteral("COM%1").arg(n));

    auto *grid = new QGridLayout(pnlDetails);
    grid->addWidget(lblConMethod, 0, 0, 1, 2);
    grid->addWidget(cbxConMethod, 1, 0, 1, 2);
    grid->addWidget(lblCommand, 2, 0, 1, 2);
    grid->addWidget(edtCommand, 3, 0, 1, 2);
    grid->addWidget(lblCommandFormat, 4, 0);
    grid->addWidget(cbxCommandFormat, 4, 1);
    grid->addWidget(lblComPort, 5, 0);
    grid->addWidget(cbxComPort, 5, 1);
    // The empty row 6 takes the spare height, which keeps the other rows together at the top when
    // some of them are hidden.
    grid->setRowStretch(6, 1);
    // Connected only once each part exists, because the slot touches them all. Filling the list
    // earlier therefore ran no update, and the direct call below sets the first state.
    connect(cbxConMethod, &QComboBox::currentIndexChanged, this, &TfrmCashDrawerOpts::UpdateMethodParts);
    UpdateMethodParts();
    resize(380, 280);
}

void TfrmCashDrawerOpts::UpdateMethodParts()
{
    const QString method = cbxConMethod->currentData().toString();
    // Anything but "opos" counts as direct: "com" shows command and port, "winprinter" the command
    // alone.
    const bool direct = method != QLatin1String("opos");
    for (QWidget *part : {static_cast<QWidget *>(lblCommand), static_cast<QWidget *>(edtCommand),
                          static_cast<QWidget *>(lblCommandFormat), static_cast<QWidget *>(cbxCommandFormat)})
        part->setVisible(direct);
    lblComPort->setVisible(method == QLatin1String("com"));
    cbxComPort->setVisible(method == QLatin1String("com"));
}

void TfrmCashDrawerOpts::LoadFrom(const TPOSCashDrawer &Drawer)
{
    SelectCodedValue(cbxConMethod, Drawer.ConMethod);
    edtCommand->setText(Drawer.CommandText);
    SelectCodedValue(cbxCommandFormat, Drawer.CommandFormat);
    // A port outside the list shows none; it is kept unless another is chosen.
    cbxComPort->setCurrentIndex(cbxComPort->findText(Drawer.ComPort));
    // Called directly as well, because selecting the method that is already current emits no
    // signal.
    UpdateMethodParts();
}

void TfrmCashDrawerOpts::SaveTo(TPOSCashDrawer &Drawer) const
{
    // Hidden parts are written too, so switching to "opos" does not lose the command text or its
    // format.
    Drawer.ConMethod = cbxConMethod->currentData().toString();
    Drawer.CommandText = edtCommand->text();
    Drawer.CommandFormat = cbxCommandFormat->currentData().toString();
    // With a drawer on COM12, LoadFrom finds no entry and sets index -1, so this test fails and
    // COM12 survives.
    if (cbxComPort->currentIndex() >= 0) Drawer.ComPort = cbxComPort->currentText();
}

bool TfrmCashDrawerOpts::Execute(TPOSCashDrawer &Drawer, QWidget *parent)
{
    TfrmCashDrawerOpts dialog(parent);
    dialog.LoadFrom(Drawer);
    // Leaving here skips SaveTo, so a cancelled dialog changes nothing in Drawer.
    if (dialog.exec() != mrOk) return false;
    dialog.SaveTo(Drawer);
    return true;
}
