#pragma once
#include "foundation/controls/POSDlg.h"
#include <QPointer>
#include <memory>

class DatasetModelAccess;
class QLabel;
class TKeltroDBGrid;
class TRVComboBox;

// Who the worker chooser offers.
enum TChooseWorkerMode : quint8
{
    cwmAll = 0,
    cwmWaitresses = 1,
    cwmHostesses = 2,
};

// The worker chooser over frmDM's qryChooseWorker, kept for the session (frmChooseWorker): the mode's workers
// by last name, narrowed by a search on a name part or a barcode. Its grid layout is kept in section
// "ChooseWorker".
class TfrmChooseWorker : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseWorker(QWidget *parent = nullptr);
    ~TfrmChooseWorker() override;

    QLabel *lblHeader;
    TRVComboBox *cbxSearch;
    TKeltroButton *btnFindNow, *btnClear;
    TKeltroDBGrid *grdWorkers;

    // The caption of the mode and its whole list, WorkerId's row current.
    void SetMode(quint8 Mode, int WorkerId);
    // The mode's workers whose first or last name contains Text, or whose barcode is Text, in any letter
    // case; an empty text lists them all.
    void Search(const QString &Text);
    // The current row's worker; 0 and an empty name on an empty list.
    int CurrentWorkerId() const;
    QString CurrentWorkerName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FindNow();

    quint8 m_mode = cwmAll;
    std::unique_ptr<DatasetModelAccess> m_access;
};

extern QPointer<TfrmChooseWorker> frmChooseWorker;

// Shows the kept chooser in Mode with WorkerId's row current. On OK true, WorkerId the chosen worker and
// WorkerName "first last"; otherwise false and both unchanged. With UseBarcodeReader and LoginEmplBarcodeCard
// a scanned card searches while the chooser is open.
bool ChooseWorker(quint8 Mode, int &WorkerId, QString &WorkerName);
