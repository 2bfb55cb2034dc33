#pragma once
#include "data/services/PosServices.h"
#include "foundation/controls/POSDlg.h"
#include "logic/StoreSync.h"

class QLineEdit;
class QProgressBar;

// "Store Sync": the path of another store's database file and "Sync", which copies its master data and newer
// orders into this database with the progress of the step and of all steps. While a run lasts neither "Sync"
// nor closing the window is possible; its failure is shown and a new run carries on.
class TfrmStoreSync : public TfrmPOSDlg, private TStoreSyncProgress
{
    Q_OBJECT
public:
    explicit TfrmStoreSync(QWidget *parent = nullptr);
    QLineEdit *edtPath;
    TKeltroButton *btnOpenFile;
    QProgressBar *pbProgress, *pbTotal;

    // Runs the synchronisation from the typed path; true when it ran to "Done!".
    bool Sync();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void btnOpenFileClick();
    void TotalProgress(int Position, int Max) override;
    void StepProgress(int Position, int Max) override;

    bool m_running = false;
};

// The windows the main window's "StoreSync..." and "Theme Editor" open.
class TStoreSyncService : public TStoreSyncDialog
{
public:
    void ShowStoreSync() override;
    void ShowThemeEditor() override;
};
