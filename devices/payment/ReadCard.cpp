/*
 * Gets a card's track into the shared CardTrans and reports whether there is one. ReadCardDialog
 * picks the source and runs the dialog. A reader device delivers through handlers pushed on show,
 * while without one each change of the input box is parsed by WedgeTrack. The outcome is judged
 * from CardTrans.Track after the dialog is gone, so CardTrans must be cleared before the call, or
 * an earlier track would count as this swipe.
 */
#include "devices/payment/ReadCard.h"
#include "data/Prefs.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "devices/payment/CardTransData.h"
#include "devices/payment/EnterCardData.h"
#include "devices/payment/CardWindows.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/text/Translator.h"
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

QString WedgeTrack(const QString &Input)
{
    const qsizetype start = Input.indexOf(QLatin1Char('%'));
    if (start < 0) return {};
    const qsizetype end = Input.indexOf(QLatin1Char('?'), start + 1);
    // For "x%AB?9", start is 1 and end is 4, so two characters from index 2 give "AB"; "%AB" gives
    // "AB" too.
    return end < 0 ? Input.mid(start + 1) : Input.mid(start + 1, end - start - 1);
}

TfrmReadCard::TfrmReadCard(TCardReaderDevice *Reader, QWidget *parent) : TfrmPOSDlg(parent), m_reader(Reader)
{
    lblHeader = SetCardWindowCaption(*this, "frmReadCard", QStringLiteral("Reading Card"));
    lblInfo = new QLabel(TranslateText(774, QStringLiteral("Swipe a card...")), pnlDetails);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblError = new QLabel(pnlDetails);
    lblError->setObjectName(QStringLiteral("lblError"));
    edtInput = new QLineEdit(pnlDetails);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    edtInput->setEchoMode(QLineEdit::Password);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(lblInfo);
    details->addWidget(lblError);
    details->addWidget(edtInput);
    details->addStretch(1);
    btnOK->setObjectName(QStringLiteral("btnManualEntry"));
    btnOK->setText(QStringLiteral("Manual Entry"));
    resize(360, 200);

    if (!m_reader) connect(edtInput, &QLineEdit::textChanged, this, &TfrmReadCard::InputChanged);
}

TfrmReadCard::~TfrmReadCard()
{
    // The handlers capture this dialog, so they must be off the reader before it is destroyed.
    if (m_pushed) m_reader->PopHandler();
    QString text = edtInput->text();
    // Without the blocker, clear() would fire InputChanged and empty CardTrans.Track, which
    // ReadCardDialog reads after this destructor.
    const QSignalBlocker keepTrack(edtInput);
    edtInput->clear();
    WipeText(text);
}

void TfrmReadCard::showEvent(QShowEvent *event)
{
    TfrmPOSDlg::showEvent(event);
    edtInput->setFocus();
    // A dialog can be shown more than once; one push keeps the destructor's single pop in balance.
    if (!m_reader || m_pushed) return;
    m_pushed = true;
    m_reader->PushHandler([this](const TMSRData &Data) { CardRead(Data); },
                          [this](int ResultCode, int ResultCodeExtended, int) {
                              ReadError(ResultCode, ResultCodeExtended);
                          });
}

void TfrmReadCard::CardRead(const TMSRData &Data)
{
    CardTrans.Track = Data.Track1Data;
    CardTrans.AccountNo = Data.AccountNumber;
    CardTrans.ExpDate = Data.ExpirationDate;
    done(mrOk);
}

void TfrmReadCard::ReadError(int ResultCode, int ResultCodeExtended)
{
    lblError->setText(TranslateText(791, QStringLiteral("Error reading card.")) + QLatin1Char(' ') +
                      TranslateText(792, QStringLiteral("Error code")) + QStringLiteral(": ") +
                      QString::number(ResultCode) + QLatin1Char(',') + QString::number(ResultCodeExtended));
    lblInfo->setText(TranslateText(793, QStringLiteral("Try to swipe the card again...")));
}

void TfrmReadCard::InputChanged(const QString &Text)
{
    // Runs on every change, so a half-typed track is replaced as it grows, and deleting the "%"
    // leaves it empty.
    WipeText(CardTrans.Track);
    CardTrans.Track = WedgeTrack(Text);
}

bool ReadCardDialog()
{
    TCardReaderDevice *reader = Prefs->MSRLDN.isEmpty() ? nullptr : &Services::Get<TScanDeviceServices>().CardReader();
    int result;
    {
        // The inner scope destroys the dialog, and so releases the reader, before the card-entry
        // dialog can open.
        TfrmReadCard dialog(reader);
        result = dialog.exec();
    }
    if (result != mrOk) return false;
    if (!CardTrans.Track.isEmpty()) return true;
    return EnterCardDataDialog();
}
