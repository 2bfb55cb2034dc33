#pragma once
#include <QDialog>

class QLabel;

// The small window that says what long work is running; one at a time, between ShowProgress and HideProgress.
class TfrmProg : public QDialog
{
    Q_OBJECT
public:
    TfrmProg();

    QLabel *lblMsg;
};

// Shows the progress window with Message, centred on the screen, and lets it paint before the work begins.
void ShowProgress(const QString &Message);
// Closes the progress window; nothing when none is shown.
void HideProgress();
// The progress window shown now; null when none is.
TfrmProg *ProgressWindow();
