/*
 * Sends mail by two routes: a modal window that mails the report's work file as an attachment, on
 * the thread that runs the window, and a notification without attachment on a thread of its own.
 * Both work from a copy of TMailSettings::Current and hand a TMailMessage to SendSmtpMail, except
 * that a notification goes through TCompanionLib when the configured server is the webmail host.
 * The window shows its errors directly, while the notification thread queues them to the main
 * thread, which alone may touch widgets. RegisterReportMail has to run before other code can get
 * TReportMail from Services.
 */
#include "reports/engine/SendMail.h"
#include "data/services/CompanionLib.h"
#include "data/services/DocumentServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/CompanionNet.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "logic/HtmlPage.h"
#include "logic/NetTransfer.h"
#include "data/controls/PageCommands.h"
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Returned rather than thrown, because the window throws it while the notification, on its own
// thread, only has it shown.
AppError missingSettings()
{
    return AppError(
        TranslateText(630, QStringLiteral("Please define email parameters in menu Configuration – "
                                          "Preferences – Email")),
        630);
}

// Runs on the main thread, whichever thread asks.
void onMainThread(std::function<void()> Work)
{
    // The call is queued, so the asking thread goes on at once and Work runs later from the main
    // event loop. Work must therefore own what it uses: capture by value, never references to the
    // caller's locals.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Work), Qt::QueuedConnection);
}

void reportNotificationFailure(const QString &Subject, const QString &Error)
{
    qWarning("The notification mail \"%s\" was not sent: %s", qUtf8Printable(Subject), qUtf8Printable(Error));
    onMainThread([Subject, Error] {
        // Both values go into one arg call, which fills the places in a single pass; with chained
        // calls a subject containing "%2" would swallow the error text.
        SetStatusText(TranslateText(14506, QStringLiteral("The notification mail \"%1\" was not sent: %2"))
                          .arg(Subject, Error));
    });
}

// The SMTP host of the public webmail provider that is reached through the companion library's secure mail,
// with its port when the installation names one.
QString webmailHost()
{
    // An empty result, when the entry is missing or blank, turns the companion route off in
    // SendNotificationEmail.
    return TInstallation().OptionalValue(QStringLiteral("WebmailSmtpHost")).trimmed();
}

QLineEdit *newEdit(QWidget *Parent, const char *Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    return edit;
}

QCheckBox *newCheck(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *check = new QCheckBox(Caption, Parent);
    check->setObjectName(QLatin1String(Name));
    return check;
}

// The name the viewer's work file goes out under: the document its caller named (the subject it offered), not
// "report.htm"; characters a file name cannot hold become "_". Empty without a document.
QString attachmentName(const QString &Document)
{
    QString name = Document.trimmed();
    // For example "Sales 1/2: Bar" becomes "Sales 1_2_ Bar.htm".
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    return name.isEmpty() ? QString() : name + QStringLiteral(".htm");
}

class TReportMailService : public TReportMail
{
public:
    // The leading :: picks the free function; without it the method would call itself.
    void ShowSendMail() override { ::ShowSendMail(); }
    void StartNotification(const QString &Subject, const QString &Body) override
    {
        StartNotificationMail(Subject, Body);
    }
};

} // namespace

TfrmSendMail::TfrmSendMail(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmSendMail"));
    setWindowTitle(QStringLiteral("Send Mail"));
    pnlHeader->SetCaption(QStringLiteral("Send Mail"));
    // The dialog's own OK button under a second name, not an extra button.
    btnSend = btnOK;
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setText(QStringLiteral("Send"));
    // Send closes the window only once the mail went out.
    btnSend->SetModalResult(mrNone);

    edtFrom = newEdit(pnlDetails, "edtFrom");
    edtTo = newEdit(pnlDetails, "edtTo");
    edtSubject = newEdit(pnlDetails, "edtSubject");
    memMessage = new QPlainTextEdit(pnlDetails);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    chkSendCopy = newCheck(pnlDetails, "chkSendCopy", QStringLiteral("Send a copy to myself"));
    chkReadReceipt = newCheck(pnlDetails, "chkReadReceipt", QStringLiteral("Request a read receipt"));
    chkDeliveryReceipt =
        newCheck(pnlDetails, "chkDeliveryReceipt", QStringLiteral("Request a delivery receipt"));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    auto *form = new QFormLayout(pnlDetails);
    form->addRow(NewLabel(pnlDetails, "lblFrom", QStringLiteral("From:")), edtFrom);
    form->addRow(NewLabel(pnlDetails, "lblTo", QStringLiteral("To:")), edtTo);
    form->addRow(NewLabel(pnlDetails, "lblSubject", QStringLiteral("Subject:")), edtSubject);
    form->addRow(NewLabel(pnlDetails, "lblMessage", QStringLiteral("Message:")), memMessage);
    form->addRow(QString(), chkSendCopy);
    form->addRow(QString(), chkReadReceipt);
    form->addRow(QString(), chkDeliveryReceipt);
    // The cast is unchecked and relies on TfrmPOSDlg laying itself out with a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addWidget(StatusBar);

    connect(btnSend, &QAbstractButton::clicked, this, &TfrmSendMail::btnSendClick);
    resize(520, 460);
}

// Fills the sender and subject when the window is shown, not when it is built, so they follow the
// settings and MailSubject of that moment and replace what the boxes held.
void TfrmSendMail::showEvent(QShowEvent *event)
{
    TfrmPOSDlg::showEvent(event);
    const TMailSettings settings = TMailSettings::Current();
    edtFrom->setText(settings.FromAddress);
    edtSubject->setText(MailSubject);
}

// Checks the settings first, then the sender, then the recipient, and throws at the first one that
// is empty. Nothing is sent or changed here, so the user can correct the box and try again.
TMailMessage TfrmSendMail::Message(const TMailSettings &Settings) const
{
    if (Settings.FromName.isEmpty() || Settings.FromAddress.isEmpty() || Settings.SMTPServer.isEmpty())
        throw missingSettings();
    TMailMessage message;
    message.FromAddress = edtFrom->text().trimmed();
    if (message.FromAddress.isEmpty())
        throw AppError(TranslateText(14502, QStringLiteral("Please enter the address the mail comes from.")),
                       14502);
    // The box's whole text becomes one list entry; it is not split at commas or semicolons here.
    message.To = QStringList{edtTo->text().trimmed()};
    if (message.To.constFirst().isEmpty())
        throw AppError(TranslateText(14503, QStringLiteral("Please enter the address to send the mail to.")),
                       14503);
    message.Subject = edtSubject->text();
    message.FromName = Settings.SenderName();
    // The organization is left out when the sender's name is already the property's name, so that
    // the same name does not stand in both.
    if (message.FromName != Settings.PropertyName) message.Organization = Settings.PropertyName;
    // The copy goes to the address typed in the From box, whereas both receipts below go to the
    // address in the settings.
    if (chkSendCopy->isChecked()) message.Bcc = QStringList{message.FromAddress};
    if (chkReadReceipt->isChecked()) {
        message.ReadReceiptTo = Settings.FromAddress;
        message.ReadReceiptName = message.FromName;
    }
    if (chkDeliveryReceipt->isChecked()) message.ReturnReceiptTo = Settings.FromAddress;
    message.Body = memMessage->toPlainText();
    message.AttachmentPath = GetReportFilePath();
    // Taken from the subject the caller prepared, not from the subject box, so editing the subject
    // does not rename the attachment.
    message.AttachmentName = attachmentName(MailSubject);
    return message;
}

void TfrmSendMail::btnSendClick()
{
    try {
        const TMailSettings settings = TMailSettings::Current();
        const TMailMessage message = Message(settings);
        StatusBar->showMessage(TranslateText(14504, QStringLiteral("Sending message. Please wait...")));
        // Draws the text at once; an ordinary update would wait for the event loop, to which this
        // handler has not yet returned.
        StatusBar->repaint();
        SendSmtpMail(settings, message, [this](const QString &Reply) {
            StatusBar->showMessage(Reply);
            StatusBar->repaint();
        });
    } catch (const AppError &e) {
        // The text stays in the status bar after the error dialog is closed, and the early return
        // skips accept, which keeps the window and its entries.
        StatusBar->showMessage(e.fullText());
        ShowError(e);
        return;
    }
    StatusBar->clearMessage();
    ShowMessage(TranslateText(14505, QStringLiteral("Message Sent!")));
    accept();
}

void ShowSendMail()
{
    TfrmSendMail form(QApplication::activeWindow());
    form.exec();
}

// Unlike the window's Message, this needs NotifEmail as well. Each AppError is caught here, so
// none leaves the thread's run; the caller learns of a failure from False, and the user through
// the main thread.
bool SendNotificationEmail(const QString &Subject, const QString &Body, const TMailSettings &Settings)
{
    if (Settings.FromName.isEmpty() || Settings.FromAddress.isEmpty() || Settings.SMTPServer.isEmpty() ||
        Settings.NotifEmail.isEmpty()) {
        onMainThread([] { ShowError(missingSettings()); });
        return false;
    }
    const QString webmail = webmailHost();
    try {
        // The comparison ignores letter case and outer spaces, so "Mail.Host " matches
        // "mail.host". Without a webmail host every server takes the plain SMTP route.
        if (webmail.isEmpty() || Settings.SMTPServer.trimmed().toLower() != webmail.toLower()) {
            TMailMessage message;
            message.Subject = Subject;
            message.FromAddress = Settings.FromAddress;
            message.To = QStringList{Settings.NotifEmail};
            message.Body = Body;
            SendSmtpMail(Settings, message);
            return true;
        }
        const QString url = QStringLiteral("smtps://") + webmail +
                            (webmail.contains(QLatin1Char(':')) ? QString() : QStringLiteral(":465"));
        const TCompanionResult result = Services::Get<TCompanionLib>().SendSmtpsMail(
            url, BuildSmtpsMessage(Subject, Body), Settings.FromAddress, Settings.NotifEmail,
            Settings.UserName, Settings.Password);
        // The companion reports failure in its result, not only by exception, so it is checked
        // here and reported in the same way as a caught AppError.
        if (!result.Ok) {
            reportNotificationFailure(Subject, result.Error);
            return false;
        }
        return true;
    } catch (const AppError &e) {
        reportNotificationFailure(Subject, e.fullText());
        return false;
    }
}

// Settings are copied into the thread object, so run does not read the live settings while the
// main thread may be changing them.
TSendEmailThr::TSendEmailThr(const QString &Subject, const QString &Body, const TMailSettings &Settings)
    : Subject(Subject), Body(Body), m_settings(Settings)
{
}

void TSendEmailThr::run()
{
    // The result can be dropped because SendNotificationEmail has already reported a failure.
    SendNotificationEmail(Subject, Body, m_settings);
}

TSendEmailThr *StartNotificationMail(const QString &Subject, const QString &Body)
{
    StartNetTransfers();
    auto *thread = new TSendEmailThr(Subject, Body, TMailSettings::Current());
    // Deletion follows the end of the thread, so a caller may use the returned pointer only until
    // then.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A program that quits waits for the mail still going out (within the installation's time limits), so
    // that the end of day's report is not cut off by closing the program right after it.
    QObject::connect(
        QCoreApplication::instance(), &QCoreApplication::aboutToQuit, thread, [thread] { thread->wait(); },
        Qt::DirectConnection);
    // Started after both connections are made, so that even a mail that ends at once is freed. The
    // thread is also the context of the quit connection, which therefore disappears with it and
    // cannot wait on a deleted object.
    thread->start();
    return thread;
}

void RegisterReportMail()
{
    // Static because Register is given only its address, which must stay valid after this function
    // returns.
    static TReportMailService mail;
    Services::Register<TReportMail>(&mail);
}
