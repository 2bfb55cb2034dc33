#pragma once
#include <QDialog>

class Connection;
class QLabel;
class TKeltroButton;

// "Daily Sales Upload": uploads the daily-sales file of one end of day, once, when first shown, to the main
// upload target and then to "Secondary" when that has a site; shows the server's replies as they come and
// closes itself when done. Cancel stops a running transfer and closes it.
class TfrmUploadReport : public QDialog
{
    Q_OBJECT
public:
    TfrmUploadReport(Connection &co, int ZSiteId, QWidget *parent = nullptr);

    QLabel *lblStatus;
    TKeltroButton *btnCancel;

    // True when every upload went through.
    bool Succeeded() const { return m_succeeded; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void uploadAll();
    bool upload(int Target);

    Connection &m_co;
    int m_zsiteId;
    bool m_started = false, m_cancelled = false, m_succeeded = false;
};

// Shows TfrmUploadReport for the end of day ZSiteId; True when every upload went through.
bool UploadDailySales(Connection &co, int ZSiteId);
