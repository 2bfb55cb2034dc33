/*
 * Keeps a list of composed messages in the table EmailMsg and mails the selected one to a whole
 * group of people. The grid, the editor and the commands work on one dataset. Sending posts the
 * row, copies its text and the recipients, and hands the copies to a worker thread that runs
 * SendEmailRun. The worker touches the page through m_result, m_stop and queued status texts;
 * finishRun then reads m_result back on the user-interface thread, stamps the message as sent and
 * shows the outcome. While m_run is set a run is under way and no second one starts.
 */
#include "hotel/EmailSender.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/SettingsFile.h"
#include "data/controls/DBControls.h"
#include "data/controls/PageCommands.h"
#include "data/services/MainFrame.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The grid's column layout and the height of the message list share this settings section.
const QString EmailSection = QStringLiteral("EmailSender");
const QString MessageListHeight = QStringLiteral("MessageList_Height");

QString EmailText(int No, const char *Text)
{
    return TranslateText(No, QString::fromUtf8(Text));
}

// With no main window registered the text is dropped, so the page also works without a status bar
// to write to.
void ShowStatus(const QString &Text)
{
    if (auto *main = Services::Slot<TMainFrame>()) main->SetStatusPanel(0, Text);
}

} // namespace

TfrmEmailSender::TfrmEmailSender(QWidget *parent)
    : QWidget(parent), seqEmailMsgs(frmDM->co, QStringLiteral("GEN_EMAILMSGID"))
{
    setObjectName(QStringLiteral("frmEmailSender"));
    setWindowTitle(EmailText(622, "Email Sender"));
    setProperty("Tag", 622);

    qryEmailMsgs = new Dataset(frmDM->co, this);
    qryEmailMsgs->setObjectName(QStringLiteral("qryEmailMsgs"));
    qryEmailMsgs->SetSQL(QStringLiteral("select * from EmailMsg order by emailmsgid"));
    qryEmailMsgs->UpdateTable = QStringLiteral("EmailMsg");
    // A new message gets its key from GEN_EMAILMSGID; finishRun later finds the row again by that
    // key.
    qryEmailMsgs->SetSequence(&seqEmailMsgs, QStringLiteral("emailmsgid"));
    // destname is no column of EmailMsg: it is worked out for the grid from the code in destid.
    qryEmailMsgs->AddCalculatedField(QStringLiteral("destname"));
    qryEmailMsgs->OnCalcFields = [](Dataset &ds) {
        // Any destid other than 1 and 2 is shown as Clients, the same rule by which
        // ReadEmailRecipients chooses its group, so the grid names the people who would get the
        // mail.
        const int dest = ds.FieldByName(QStringLiteral("destid")).AsInteger();
        ds.FieldByName(QStringLiteral("destname"))
            .SetValue(dest == 1   ? EmailText(13602, "Vendors")
                      : dest == 2 ? EmailText(13603, "Workers")
                                  : EmailText(13601, "Clients"));
    };
    qryEmailMsgs->OnNewRecord = [](Dataset &ds) {
        // A new message starts out for clients (destid 0) and without receipts. The flags are the
        // texts "0" and "1", as actSendExecute compares them; sdate stays unset until a run has
        // delivered something.
        ds.FieldByName(QStringLiteral("cdate")).SetValue(QDateTime::currentDateTime());
        ds.FieldByName(QStringLiteral("destid")).SetValue(0);
        ds.FieldByName(QStringLiteral("readreceipt")).SetValue(QStringLiteral("0"));
        ds.FieldByName(QStringLiteral("deliveryreceipt")).SetValue(QStringLiteral("0"));
    };

    grdMessageList = NewDatasetGrid(this, "grdMessageList", qryEmailMsgs,
                                    {{QStringLiteral("destname"), EmailText(13604, "Recipients")},
                                     {QStringLiteral("cdate"), EmailText(13605, "Creation Date")},
                                     {QStringLiteral("sdate"), EmailText(13606, "Sent Date")},
                                     {QStringLiteral("subject"), EmailText(13607, "Subject")}},
                                    m_access);
    PostFromGrid(grdMessageList, qryEmailMsgs, true);

    auto *editor = NewKeltroPanel(this, "pnlEditor", "editor");
    auto *sendTo = new TDBDropDownList(editor);
    sendTo->setObjectName(QStringLiteral("cbxSendTo"));
    // The entries stand in the order of the destid codes, 0 clients, 1 vendors, 2 workers; a
    // different order would no longer agree with OnCalcFields and ReadEmailRecipients.
    sendTo->addItems({EmailText(13601, "Clients"), EmailText(13602, "Vendors"), EmailText(13603, "Workers")});
    sendTo->SetDataSource(qryEmailMsgs);
    sendTo->SetDataField(QStringLiteral("destid"));
    cbxSendTo = sendTo;
    edtSubject = new QLineEdit(editor);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    BindEdit(edtSubject, qryEmailMsgs, QStringLiteral("subject"));
    memMessage = new QPlainTextEdit(editor);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    BindMemo(memMessage, qryEmailMsgs, QStringLiteral("body"));
    chkReadReceipt = new QCheckBox(EmailText(13610, "Request a read receipt"), editor);
    chkReadReceipt->setObjectName(QStringLiteral("chkReadReceipt"));
    BindCheck(chkReadReceipt, qryEmailMsgs, QStringLiteral("readreceipt"));
    chkDeliveryReceipt = new QCheckBox(EmailText(13611, "Request a delivery receipt"), editor);
    chkDeliveryReceipt->setObjectName(QStringLiteral("chkDeliveryReceipt"));
    BindCheck(chkDeliveryReceipt, qryEmailMsgs, QStringLiteral("deliveryreceipt"));
    auto *form = new QFormLayout(editor);
    form->addRow(NewLabel(editor, "lblSendTo", EmailText(13608, "Send To")), cbxSendTo);
    form->addRow(NewLabel(editor, "lblSubject", EmailText(13607, "Subject")), edtSubject);
    form->addRow(NewLabel(editor, "lblMessage", EmailText(13609, "Message")), memMessage);
    form->addRow(chkReadReceipt);
    form->addRow(chkDeliveryReceipt);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(grdMessageList);
    Splitter1->addWidget(editor);
    // Only the editor has a stretch factor, so extra height goes to the message text and the list
    // keeps its size.
    Splitter1->setStretchFactor(1, 1);

    auto *buttons =
        NewButtonBar(this, "pnlButtons", {&btnSend, &btnNew, &btnSave, &btnDelete},
                     {{"btnSend", "Send"}, {"btnNew", "New"}, {"btnSave", "Save"}, {"btnDelete", "Delete"}});
    btnSend->setText(EmailText(13612, "Send"));
    btnNew->setText(EmailText(13613, "New"));
    btnSave->setText(EmailText(13614, "Save"));
    btnDelete->setText(EmailText(13615, "Delete"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(buttons);

    actSend = AddPageCommand(this, "actSend", btnSend, [this] { actSendExecute(); });
    AddNewAndSaveCommands(this, qryEmailMsgs, btnNew, btnSave, actNew, actSave);
    actDelete = AddPageCommand(this, "actDelete", btnDelete, [this] { actDeleteExecute(); });

    // Opening, adding or deleting rows changes whether Send and Delete make sense; the direct call
    // below sets the state before the first such change.
    OnRowsChanged(qryEmailMsgs, this, [this] { UpdateCommands(); });
    UpdateCommands();
}

TfrmEmailSender::~TfrmEmailSender()
{
    // The message on its way is finished; no other starts.
    m_stop = true;
    // The worker writes m_result and reads m_stop, both members of this page, so it must have
    // ended before they go. The thread has no parent and is deleted by hand.
    if (m_run) {
        m_run->wait();
        delete m_run;
    }
    // The members and the child widgets are destroyed only after this body, so the grid lets go of
    // the dataset while both still exist.
    grdMessageList->SetDataSet(nullptr);
}

void TfrmEmailSender::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdMessageList}, EmailSection);
    if (MemIni) {
        // The splitter has its real height only once the layout is worked out, and the sum below
        // depends on it.
        layout()->activate();
        const int height = MemIni->ReadInteger(EmailSection, MessageListHeight, grdMessageList->height());
        // The editor gets what the list and the handle leave: with a splitter of 600, a list of
        // 200 and a handle of 5 that is 395. At least 1 is passed, since a size of 0 would hide
        // the editor when the stored height exceeds the window.
        Splitter1->setSizes({height, qMax(1, Splitter1->height() - height - Splitter1->handleWidth())});
    }
    // The first showing opens the list; each later one reads it again, so changes made elsewhere
    // in the meantime appear.
    RunPageCommand([this] { qryEmailMsgs->Active() ? qryEmailMsgs->Refresh() : qryEmailMsgs->Open(); });
}

void TfrmEmailSender::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdMessageList}, EmailSection);
    // The page itself is already hidden here, so isVisible() would be false. isVisibleTo asks
    // whether the list would show if the page did, and only then is its height worth keeping.
    if (MemIni && grdMessageList->isVisibleTo(this))
        MemIni->WriteInteger(EmailSection, MessageListHeight, Splitter1->sizes().constFirst());
    // A pending edit that cannot be saved stays on the page for the user to mend.
    RunPageCommand([this] { PostIfEditing(*qryEmailMsgs); });
}

void TfrmEmailSender::actSendExecute()
{
    Dataset &ds = *qryEmailMsgs;
    // Checks m_run itself and not just the disabled command, because a second run would overwrite
    // m_run, m_result and m_skipped while the first still uses them.
    if (m_run || !ds.Active() || ds.IsEmpty()) return;
    const TMailSettings settings = TMailSettings::Current();
    // Sender name, sender address and server are all required; without one of them nothing is
    // saved or sent.
    if (settings.FromName.isEmpty() || settings.FromAddress.isEmpty() || settings.SMTPServer.isEmpty()) {
        ShowError(AppError(
            EmailText(630,
                      "Please define email parameters in menu Configuration \u2013 Preferences \u2013 Email"),
            630));
        return;
    }
    // Posting comes before any field is read, so the mail matches the stored row and emailmsgid
    // belongs to a saved message.
    PostIfEditing(ds);
    const TEmailDraft draft{ds.FieldByName(QStringLiteral("subject")).AsString(),
                            ds.FieldByName(QStringLiteral("body")).AsString(),
                            ds.FieldByName(QStringLiteral("readreceipt")).AsString() == QLatin1String("1"),
                            ds.FieldByName(QStringLiteral("deliveryreceipt")).AsString() ==
                                QLatin1String("1")};
    // A draft that could reach nobody is turned down before the recipients are read.
    if (const QString refusal = CheckEmailDraft(draft); !refusal.isEmpty()) {
        ShowError(AppError(refusal, 13616));
        return;
    }
    const int messageId = ds.FieldByName(QStringLiteral("emailmsgid")).AsInteger();
    const int destId = ds.FieldByName(QStringLiteral("destid")).AsInteger();
    const QList<TEmailRecipient> recipients = ReadEmailRecipients(frmDM->co, destId);
    m_recipients = recipients.size();
    // Read now with the recipients, since the database is used on this thread only; finishRun
    // names these people at the end.
    m_skipped = ReadEmailSkipped(frmDM->co, destId);

    m_stop = false;
    m_result = {};
    // Settings, draft and recipients are captured by value, so the user may edit or move to
    // another message while the run goes on without changing what is sent.
    m_run = QThread::create([this, settings, draft, recipients] {
        m_result = SendEmailRun(
            settings, draft, recipients,
            [this](const QString &Recipient) {
                // This callback runs on the worker thread, while widgets belong to the
                // user-interface thread. The text is therefore queued to the page, with its own
                // copy of Recipient because the reference need not outlive the call.
                QMetaObject::invokeMethod(
                    this,
                    [Recipient] { ShowStatus(EmailText(631, "Sent to") + QLatin1Char(' ') + Recipient); },
                    Qt::QueuedConnection);
            },
            &m_stop);
    });
    // Connected before the start, so that even a run that ends at once is noticed. The key is
    // captured here because another row may be selected by the time finishRun is called.
    connect(m_run, &QThread::finished, this, [this, messageId] { finishRun(messageId); });
    // m_run is already set, which is what turns Send off.
    UpdateCommands();
    m_run->start();
}

void TfrmEmailSender::finishRun(int MessageId)
{
    // The finished signal is sent shortly before the thread has really ended; deleting a QThread
    // that still runs would abort the program.
    m_run->wait();
    delete std::exchange(m_run, nullptr);
    // m_run is null again by now, so Send comes back on before any message box opens.
    UpdateCommands();
    const QString sent = EmailText(631, "Sent to") + QLatin1Char(' ') + QString::number(m_result.Sent) +
                         QLatin1Char(' ') + EmailText(633, "recipients") + QLatin1Char('.');
    // A failure to store the date is shown, but the outcome of the run is still reported after it.
    // If the message was deleted during the run, the update simply matches no row.
    try {
        // The message counts as sent once the server took it for someone.
        if (m_result.Sent > 0) {
            frmDM->co.Run(QStringLiteral("update EmailMsg set sdate = ? where emailmsgid = ?"),
                          {QDateTime::currentDateTime(), MessageId});
            qryEmailMsgs->Refresh();
        }
    } catch (const AppError &e) {
        ShowError(e);
    }
    // "Done!" only when every address took the mail; otherwise the count says how many of the recipients got
    // it, and one message names the others: the refused with the server's reason, then those without an
    // address. Those alone are named in a plain message.
    if (!m_result.Error.isEmpty())
        ShowError(
            AppError(EmailText(13618, "The mail could not go on. %1").arg(sent), 13618, m_result.Error));
    else if (m_result.Failures.isEmpty())
        ShowStatus(EmailText(472, "Done!") + QLatin1Char(' ') + sent);
    else
        ShowStatus(EmailText(13621, "Sent to %1 of %2 recipients; the others did not get the mail.")
                       .arg(m_result.Sent)
                       .arg(m_recipients + m_skipped.size()));
    // With 10 addresses, one of them refused, and 2 people without an address, the status bar says
    // 9 of 12, and this list names the one refusal first and then the two.
    QStringList missed;
    if (!m_result.Failures.isEmpty())
        missed << EmailText(13619, "These addresses did not get the mail:") << m_result.Failures;
    if (!m_skipped.isEmpty())
        missed << EmailText(13622, "These recipients have no e-mail address and got no mail:") << m_skipped;
    if (!m_result.Failures.isEmpty())
        ShowError(AppError(missed.join(QLatin1Char('\n')), 13619));
    else if (!missed.isEmpty())
        ShowMessage(missed.join(QLatin1Char('\n')));
    Q_EMIT RunFinished();
}

void TfrmEmailSender::actDeleteExecute()
{
    Dataset &ds = *qryEmailMsgs;
    if (!ds.Active() || ds.IsEmpty()) return;
    if (!AskYesNo(EmailText(629, "Are you sure you want to delete this message?"))) return;
    // Runs only after the user agreed: a row still being edited is posted first, so that Delete
    // works on a stored row.
    PostIfEditing(ds);
    ds.Delete();
}

void TfrmEmailSender::UpdateCommands()
{
    // Delete needs just a row, while Send also needs that no run is under way. Whatever changes
    // m_run has to call this again.
    const bool rows = qryEmailMsgs->Active() && !qryEmailMsgs->IsEmpty();
    actDelete->setEnabled(rows);
    actSend->setEnabled(rows && !m_run);
}
