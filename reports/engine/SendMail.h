#pragma once
#include "foundation/controls/POSDlg.h"
#include "logic/SmtpMail.h"
#include <QThread>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;

// The send-mail window "Send Mail": mails the report page the viewer shows (its work file, "report.htm") as
// an attachment, with the subject its caller prepared (MailSubject). Sends on the main thread; a failure
// shows the server's error and the window stays open.
class TfrmSendMail : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmSendMail(QWidget *parent = nullptr);

    QLineEdit *edtFrom, *edtTo, *edtSubject;
    QPlainTextEdit *memMessage;
    QCheckBox *chkSendCopy, *chkReadReceipt, *chkDeliveryReceipt;
    QStatusBar *StatusBar;
    TKeltroButton *btnSend;

    // The message the window would send now; raises AppError for a box it refuses.
    TMailMessage Message(const TMailSettings &Settings) const;
    void btnSendClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the window modally and frees it.
void ShowSendMail();

// Sends Body under Subject to the notification address with the settings given (a copy taken on the main
// thread); the work of a notification thread. Missing settings: text 630, shown through the main thread, and
// False. The provider whose SMTP host the installation names (WebmailSmtpHost) is reached through the
// companion library's secure mail. A failure is shown on the main window's status bar and logged; the result
// says whether the mail went out.
bool SendNotificationEmail(const QString &Subject, const QString &Body, const TMailSettings &Settings);

// One notification mail on a thread of its own. Nobody waits for it, except the program when it quits; it
// frees itself once it has finished.
class TSendEmailThr : public QThread
{
    Q_OBJECT
public:
    TSendEmailThr(const QString &Subject, const QString &Body, const TMailSettings &Settings);
    QString Subject, Body;

protected:
    void run() override;

private:
    TMailSettings m_settings;
};

// Starts a notification with a copy of the mail settings of now; the thread, for a caller that watches it.
TSendEmailThr *StartNotificationMail(const QString &Subject, const QString &Body);

// Registers the window and the notifications as the program's TReportMail.
void RegisterReportMail();
