/*
 * Sends the card in CardTrans to the payment gateway while a window shows the progress. The
 * constructor starts a timer that calls Exchange once, which goes on to Authorize or, without a
 * connection, to Offline. While m_busy is set the window cannot be cancelled or closed; an
 * approval closes it with OK, and all other outcomes end in Failed, which brings up Cancel.
 */
#include "devices/payment/ProcessCard.h"
#include "data/Prefs.h"
#include "data/services/CompanionLib.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/CompanionNet.h"
#include "devices/payment/CardTransData.h"
#include "devices/payment/XMLTrans.h"
#include "devices/payment/CardWindows.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>


TfrmProcessCard::TfrmProcessCard(QWidget *parent) : TfrmPOSDlg(parent)
{
    lblHeader = SetCardWindowCaption(*this, "frmProcessCard", QStringLiteral("Processing Card"));
    lblInfo = new QLabel(TranslateText(768, QStringLiteral("Wait until the card will be processed...")),
                         pnlDetails);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lstStatus = new QListWidget(pnlDetails);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    lstStatus->setSelectionMode(QAbstractItemView::NoSelection);
    lstStatus->setFocusPolicy(Qt::NoFocus);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(lblInfo);
    details->addWidget(lstStatus, 1);
    // OK is not shown again: an approval accepts the dialog by itself.
    btnOK->hide();
    btnCancel->hide();
    resize(420, 260);

    // Set before the window appears, so it cannot be dismissed in the second before the exchange
    // starts. The delay lets the window be painted first, and with this as receiver the timer does
    // nothing if the dialog is gone by then.
    m_busy = true;
    QTimer::singleShot(1000, this, &TfrmProcessCard::Exchange);
}

QStringList TfrmProcessCard::StatusLines() const
{
    QStringList lines;
    for (int i = 0; i < lstStatus->count(); ++i)
        lines.append(lstStatus->item(i)->text());
    return lines;
}

// The Escape key comes through here as well, so hiding Cancel alone would not keep the window
// open.
void TfrmProcessCard::reject()
{
    if (!m_busy) TfrmPOSDlg::reject();
}

void TfrmProcessCard::closeEvent(QCloseEvent *event)
{
    if (m_busy)
        event->ignore();
    else
        TfrmPOSDlg::closeEvent(event);
}

void TfrmProcessCard::AddLine(const QString &Line)
{
    lstStatus->addItem(Line);
    lstStatus->scrollToBottom();
    // Painted at once, because the exchange runs on without returning to the event loop, and the
    // line would otherwise appear late.
    lstStatus->repaint();
}

void TfrmProcessCard::Failed()
{
    m_busy = false;
    btnCancel->show();
}

void TfrmProcessCard::Exchange()
{
    try {
        if (IsInternetConnected())
            Authorize();
        else
            Offline();
    } catch (const AppError &e) {
        // The error may come before or after Authorize's own call, so EndCardExchange can run
        // twice for one card.
        EndCardExchange();
        // Before the error box, so the window can already be left when the box is closed.
        Failed();
        ShowError(e);
    }
}

void TfrmProcessCard::Offline()
{
    AddLine(TranslateText(776, QStringLiteral("Error")) + QStringLiteral(": ") +
            TranslateText(777, QStringLiteral("computer is not connected to Internet.")));
    if (Prefs->CCAcceptOffline) {
        // Encoded before EndCardExchange, after which this window no longer uses the card's data.
        // Even when it has been saved, the dialog does not end with OK.
        CardTrans.MediaInfo = EncodeCardInfo();
        AddLine(TranslateText(14602, QStringLiteral("Credit card information was saved for later processing.")));
    }
    EndCardExchange();
    Failed();
}

void TfrmProcessCard::Authorize()
{
    AddLine(TranslateText(778, QStringLiteral("Sending card data to card processor...")));
    TAuthorizeNet gateway;
    gateway.BuildAuthorizeNetRequest(CardTrans);
    // The request moves into body, and the gateway's text and the exchange are ended before the
    // sending, which may take long.
    QByteArray body = gateway.GetRequest().toUtf8();
    gateway.ClearRequest();
    EndCardExchange();
    const TCompanionResult result =
        WhilePainting([&] { return Services::Get<TCompanionLib>().PostRequest(Prefs->CCPOSTtoURL, body); });
    // Comes before the result is looked at, so the bytes are overwritten on the way to the throw
    // below too.
    body.fill('\0');
    if (!result.Ok)
        throw AppError(TranslateText(14603, QStringLiteral("The card could not be processed.")), 14603,
                       result.Error);
    gateway.SetResponse(QString::fromUtf8(result.Response));
    // "1" is an approval and "2" a refusal; any other code, or none, is shown as an error.
    const QString code = gateway.GetTagValue(QStringLiteral("responseCode"));
    if (code == QLatin1String("1")) {
        AddLine(TranslateText(779, QStringLiteral("Card was successfully processed.")));
        CardTrans.AuthCode = gateway.GetTagValue(QStringLiteral("authCode"));
        CardTrans.TransId = gateway.GetTagValue(QStringLiteral("transId"));
        // Cleared before accept, so that closeEvent does not ignore a close on the way out. The
        // codes are stored by then for the caller to read.
        m_busy = false;
        accept();
        return;
    }
    AddLine(code == QLatin1String("2") ? TranslateText(780, QStringLiteral("Card was declined."))
                                       : TranslateText(781, QStringLiteral("Error during card processing.")));
    AddLine(TranslateText(782, QStringLiteral("Reason code")) + QStringLiteral(": ") +
            gateway.GetTagValue(QStringLiteral("errorCode")));
    AddLine(TranslateText(783, QStringLiteral("Reason text")) + QStringLiteral(": ") +
            gateway.GetTagValue(QStringLiteral("errorText")));
    // A declined card is not an exception: the window stays with its reason lines until the user
    // presses Cancel.
    Failed();
}
