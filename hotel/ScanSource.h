#pragma once
#include "foundation/controls/POSDlg.h"
#include "hotel/ImageScanner.h"

class QListWidget;

// The scanners to take a page from, as the scanning back end lists them.
class TfrmScanSource : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmScanSource(const QList<TScanSource> &Sources, QWidget *parent = nullptr);

    QListWidget *lstSources;
};

// No source: a message and false. Otherwise true with the chosen source's name on OK (the first is
// preselected), false on Cancel.
bool ChooseScanSource(const QList<TScanSource> &Sources, QString &Source);
