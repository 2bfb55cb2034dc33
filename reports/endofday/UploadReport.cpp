/*
 * Uploads the daily sales text to one or two configured FTP servers while a small dialog shows the
 * server's replies. Showing the dialog schedules uploadAll, which calls upload for each target and
 * then closes the window. The Cancel button and the running transfer share m_cancelled: the
 * transfer's callbacks process events, so a click is noticed between steps.
 */
#include "reports/endofday/UploadReport.h"
#include "data/Prefs.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/FtpLogin.h"
#include "reports/endofday/DailySales.h"
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TfrmUploadReport::TfrmUploadReport(Connection &co, int ZSiteId, QWidget *parent)
    : QDialog(parent), m_co(co), m_zsiteId(ZSiteId)
{
    setObjectName(QStringLiteral("frmUploadReport"));
    setWindowTitle(QStringLiteral("Daily Sales Upload"));
    lblStatus = new QLabel(QStringLiteral("---"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    btnCancel = NewKeltroButton(this, "btnCancel", QStringLiteral("Cancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus, 1);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    connect(btnCancel, &QAbstractButton::clicked, this, [this] {
        // The flag is what stops the transfer; reject alone would only close the window.
        m_cancelled = true;
        reject();
    });
    resize(420, 140);
}

void TfrmUploadReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started) return;
    m_started = true;
    // A zero timer lets the show event finish and the dialog's event loop start before the long
    // upload begins. The m_started flag keeps a second show from starting another.
    QTimer::singleShot(0, this, &TfrmUploadReport::uploadAll);
}

void TfrmUploadReport::uploadAll()
{
    m_succeeded = upload(0);
    // upload(1) stands first so that the second server is tried even when the first failed. The
    // result is true only if both succeeded: a failure followed by a success gives false.
    if (!m_cancelled && !Prefs->GetFTPServer(1).FTPSite.isEmpty()) m_succeeded = upload(1) && m_succeeded;
    if (!m_cancelled) accept();
}

bool TfrmUploadReport::upload(int Target)
{
    const TFTPServer &server = Prefs->GetFTPServer(Target);
    btnCancel->setText(TranslateText(18142, QStringLiteral("Cancel")));
    try {
        const int port = StrToInt(server.FTPPort);
        // The date tags are expanded in a copy, so the stored setting keeps its tags for the next
        // day.
        QString name = server.FTPFileName;
        ExpandDateTags(name);
        const QByteArray text = DailySalesText(m_co, m_zsiteId, server.FTPReportType).toUtf8();
        const TCompanionResult result = FtpUploadText(
            server.FTPSite, port, server.FTPPassive, server.FTPUserName, server.FTPUserPassword,
            server.FTPRemoteFolder + name, text,
            [this](const QString &Reply) {
                lblStatus->setText(Reply);
                QApplication::processEvents();
            },
            // The dialog answers its Cancel button while the transfer runs.
            [this] {
                QApplication::processEvents();
                return m_cancelled;
            });
        // Checked before the result, so a transfer the user stopped is not shown as an error.
        if (m_cancelled) return false;
        if (!result.Ok) throw AppError(result.Error);
        ShowMessage(TranslateText(18143, QStringLiteral("File has been uploaded")));
        return true;
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
}

bool UploadDailySales(Connection &co, int ZSiteId)
{
    TfrmUploadReport dialog(co, ZSiteId, QApplication::activeWindow());
    dialog.exec();
    // The dialog is accepted after a failed upload too, so the outcome comes from Succeeded and
    // not from exec.
    return dialog.Succeeded();
}
