#pragma once
#include "data/services/PosServices.h"
#include "foundation/controls/POSDlg.h"

class QComboBox;

// "Choose Current Locations": the sales and stock location this workstation uses until the next login. Opens
// on the current ones; "Choose" takes each list's selection (a list without one keeps its location) and shows
// the choice in the status bar; nothing is stored. Cancel changes nothing.
class TfrmChooseCurrentLocations : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseCurrentLocations(QWidget *parent = nullptr);
    QComboBox *cbxSalesLoc, *cbxStockLoc;

    // Takes the selection as the current locations.
    void Choose();
};

// Shows the dialog; true when a choice was taken.
bool ShowChooseCurrentLocations();

// The dialog as the main window's command reaches it.
class TCurrentLocationsDialog : public TCurrentLocations
{
public:
    void ShowChooseCurrentLocations() override;
};
