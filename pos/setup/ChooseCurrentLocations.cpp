/*
 * Lets the user pick the sales and stock location in a modal dialog and makes them current. The
 * constructor fills both lists and selects the current locations; only after the dialog is
 * accepted does the free function call Choose, which reads the selection back.
 */
#include "pos/setup/ChooseCurrentLocations.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "logic/FormHelpers.h"
#include "logic/WorkStation.h"
#include "data/controls/PageCommands.h"
#include "pos/setup/Locations.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmChooseCurrentLocations::TfrmChooseCurrentLocations(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseCurrentLocations"));
    setWindowTitle(QStringLiteral("Choose Current Locations"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));

    cbxSalesLoc = new QComboBox(pnlDetails);
    cbxSalesLoc->setObjectName(QStringLiteral("cbxSalesLoc"));
    cbxStockLoc = new QComboBox(pnlDetails);
    cbxStockLoc->setObjectName(QStringLiteral("cbxStockLoc"));
    auto *form = new QFormLayout(pnlDetails);
    form->addRow(NewLabel(pnlDetails, "lblSalesLoc", QStringLiteral("Sales Location:")), cbxSalesLoc);
    form->addRow(NewLabel(pnlDetails, "lblStockLoc", QStringLiteral("Stock Location:")), cbxStockLoc);
    btnOK->setText(QStringLiteral("Choose"));

    // Passing false leaves out the "All" entry, whose 0 is no location. The lists must be filled
    // before the current ids can be found in them.
    FillSalesLocationCombo(cbxSalesLoc, false);
    FillStockLocationCombo(cbxStockLoc, false);
    // An id that is not in the list gives index -1, which selects nothing; Choose then keeps that
    // id.
    cbxSalesLoc->setCurrentIndex(cbxSalesLoc->findData(CurrentSalesLocID));
    cbxStockLoc->setCurrentIndex(cbxStockLoc->findData(CurrentStockLocID));
    resize(360, 200);
}

void TfrmChooseCurrentLocations::Choose()
{
    // Each list falls back on its own: with no sales selection, current sales location 3 and stock
    // location 5 selected, the call gets 3 and 5.
    SetCurrentLocations(
        cbxSalesLoc->currentIndex() >= 0 ? cbxSalesLoc->currentData().toInt() : CurrentSalesLocID,
        cbxStockLoc->currentIndex() >= 0 ? cbxStockLoc->currentData().toInt() : CurrentStockLocID);
    ShowWorkstationStatus(cbxSalesLoc->currentText(), cbxStockLoc->currentText());
}

bool ShowChooseCurrentLocations()
{
    bool chosen = false;
    RunPageCommand([&chosen] {
        TfrmChooseCurrentLocations dialog;
        if (dialog.exec() != QDialog::Accepted) return;
        dialog.Choose();
        // Set last, so it stays false after Cancel or when Choose throws.
        chosen = true;
    });
    return chosen;
}

// The leading :: in the body picks the free function; without it the method would call itself
// without end.
void TCurrentLocationsDialog::ShowChooseCurrentLocations()
{
    ::ShowChooseCurrentLocations();
}
