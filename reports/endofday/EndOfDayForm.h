#pragma once
#include "foundation/controls/POSDlg.h"

class QCheckBox;

// What the user chose for an end of day.
struct TEndOfDayChoice
{
    bool RunZOut = true;
    bool Backup = true;
    bool Upload = false; // ticked at the start when offered and the main upload target has a site
};

// "End of Day Process": the property close's Z-out, the backup and the upload of the day's sales, with OK and
// Cancel. A box hidden by the settings keeps its value: the backup is then always made, the upload never.
class TfrmEndOfDay : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmEndOfDay(QWidget *parent = nullptr);

    QCheckBox *chkRunZOut, *chkBackup, *chkUploadSalesFile;

    // Shows the boxes as Choice and the settings say; True on OK with Choice as the boxes stand.
    static bool Execute(TEndOfDayChoice &Choice);
};
