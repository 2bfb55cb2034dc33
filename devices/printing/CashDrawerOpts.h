#pragma once
#include "foundation/controls/POSDlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TKeltroButton;
class TPOSCashDrawer;

// "Cash Drawer Options": how the drawer is reached. The command and its format belong to the two direct
// methods and the port to the serial one; each shows only while its method is chosen.
class TfrmCashDrawerOpts : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmCashDrawerOpts(QWidget *parent = nullptr);

    QComboBox *cbxConMethod, *cbxCommandFormat, *cbxComPort;
    QLineEdit *edtCommand;
    QLabel *lblConMethod, *lblCommand, *lblCommandFormat, *lblComPort;
    TKeltroButton *btnHelp;

    // The drawer's values into the boxes, and back.
    void LoadFrom(const TPOSCashDrawer &Drawer);
    void SaveTo(TPOSCashDrawer &Drawer) const;
    // Shows what the chosen method uses.
    void UpdateMethodParts();

    // Filled from Drawer; on OK the choices go back into it. True on OK.
    static bool Execute(TPOSCashDrawer &Drawer, QWidget *parent = nullptr);
};
