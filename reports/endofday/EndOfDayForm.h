#pragma once
#include "foundation/controls/POSDlg.h"

class QCheckBox;
class QLabel;

// What the user chose for an end of day.
struct TEndOfDayChoice
{
    bool RunZOut = true;
    bool Backup = true;
    bool Upload = false; // ticked at the start when offered and the main upload target has a site
};

// "End of Day Process": the property close's Z-out, the backup and the upload of the day's sales, with OK and
// Cancel. A box hidden by the settings keeps its value: the backup is then always made, the upload never.
// Steps of earlier end of days left due are listed above the boxes; they run with this one.
class TfrmEndOfDay : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmEndOfDay(QWidget *parent = nullptr);

    QCheckBox *chkRunZOut, *chkBackup, *chkUploadSalesFile;
    QLabel *lblLeftDue;

    // Shows the boxes as Choice and the settings say, and LeftDue (the steps of earlier end of days left due)
    // above them; True on OK with Choice as the boxes stand.
    static bool Execute(TEndOfDayChoice &Choice, const QString &LeftDue = {});
};
