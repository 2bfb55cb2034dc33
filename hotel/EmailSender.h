#pragma once
#include "data/Sequence.h"
#include "hotel/EmailSend.h"
#include <QWidget>
#include <atomic>
#include <memory>

class Dataset;
class DatasetModelAccess;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QThread;
class TKeltroButton;
class TKeltroDBGrid;

// The "Email Sender" page: the composed messages of the table EmailMsg, each sent as one personal mail to
// every client, vendor or worker with an address. The recipients are read when "Send" is pressed; the mail
// goes out on a worker thread that reports each recipient in the status bar, so the page keeps answering, and
// "Send" stays off until the run ends. Hiding the page saves a pending edit; closing it ends a run after the
// message on its way. The grid's layout is kept in settings section "EmailSender", with the list's height.
class TfrmEmailSender : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmEmailSender(QWidget *parent = nullptr);
    ~TfrmEmailSender() override;

    bool Sending() const { return m_run != nullptr; }

    Dataset *qryEmailMsgs;
    Sequence seqEmailMsgs;
    TKeltroDBGrid *grdMessageList;
    QSplitter *Splitter1;
    QComboBox *cbxSendTo;
    QLineEdit *edtSubject;
    QPlainTextEdit *memMessage;
    QCheckBox *chkReadReceipt, *chkDeliveryReceipt;
    TKeltroButton *btnSend, *btnNew, *btnSave, *btnDelete;
    QAction *actSend, *actNew, *actSave, *actDelete;

Q_SIGNALS:
    // A run has ended and its outcome was shown.
    void RunFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void actSendExecute();
    void actDeleteExecute();
    void finishRun(int MessageId);
    void UpdateCommands();

    std::unique_ptr<DatasetModelAccess> m_access;
    QThread *m_run = nullptr;
    std::atomic<bool> m_stop{false};
    TEmailRunResult m_result;
    // The run's recipients with an address, and the names of those without one, whom it passes by.
    qsizetype m_recipients = 0;
    QStringList m_skipped;
};
