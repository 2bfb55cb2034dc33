/*
 * Sends card commands as XML to the card-processing service through an exchangeable control and
 * reads the answers. A command starts with AddCommonTags, adds its own tags and ends in
 * SendCommand, which wraps the request, sends it, keeps the response and reports a refusal.
 * Request and response are held in the base class, so one client handles one command at a time.
 * Sale takes order and amount from the shared CardTrans and writes the card's data back there.
 */
#include "devices/payment/NETePay.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/services/Prompt.h"
#include "devices/payment/CardTransData.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/WorkStation.h"

namespace {

// The only backend here: no card-processing service runs on this system.
class TUnavailableDsiPdcx : public TDsiPdcxControl
{
public:
    QString ServerIPConfig(const QString &, int) override { throw unavailable(); }
    QString ProcessTransaction(const QString &, int, const QString &, const QString &) override
    {
        throw unavailable();
    }

private:
    static AppError unavailable()
    {
        return AppError(TranslateText(14600, QStringLiteral("The card-processing service is not available on "
                                                            "this computer.")),
                        14600);
    }
};

// A local static is made on first use, so the factory can be set even while other static objects
// are being built.
TDsiPdcxFactory &factory()
{
    static TDsiPdcxFactory made;
    return made;
}

} // namespace

// Affects only clients made afterwards; an existing one keeps the control it was built with.
void SetDsiPdcxFactory(TDsiPdcxFactory Factory)
{
    factory() = std::move(Factory);
}

TNETePay::TNETePay()
    : m_control(factory() ? factory()() : std::unique_ptr<TDsiPdcxControl>(new TUnavailableDsiPdcx))
{
}

TNETePay::~TNETePay() = default;

void TNETePay::AddCommonTags()
{
    // Drops the previous command's tags, so a command's own tags must be added after this method,
    // not before.
    ClearRequest();
    AddTag(QStringLiteral("MerchantID"), Prefs->CCMerchantID);
    AddTag(QStringLiteral("TerminalID"), Prefs->CCTerminalID);
    AddTag(QStringLiteral("OperatorID"), QString::number(CurrentWorkerID));
    AddTag(QStringLiteral("SecureDevice"), Prefs->CCSecureDevice);
    AddTag(QStringLiteral("ComPort"), QString::number(Prefs->CCCOMPort));
    // Padded with zeros to eight places: 7 is sent as "00000007".
    AddTag(QStringLiteral("SequenceNo"), QStringLiteral("%1").arg(m_sequenceNo, 8, 10, QLatin1Char('0')));
    AddTag(QStringLiteral("TerminalName"), QString::number(CurrentWorkStationID));
}

// Encloses all that has been added so far, so it runs once per command and last: a sale ends up as
// TStream, in it Transaction, in it the tags.
void TNETePay::WrapTStream(const QString &Name)
{
    SetRequest(QStringLiteral("<?xml version=\"1.0\"?>") +
               MakeGroup(QStringLiteral("TStream"), MakeGroup(Name, GetRequest())));
}

void TNETePay::SendCommand(const QString &Name)
{
    WrapTStream(Name);
    SetResponse(m_control->ProcessTransaction(GetRequest(), ProcessControl, Prefs->CCClientServerPassword,
                                              QString()));
    // Counted before the check, so a refused command uses up its number too. If the control
    // throws, the number is not used up and the old response stays.
    ++m_sequenceNo;
    CheckResponse();
}

bool TNETePay::IsApproved() const
{
    const QString status = GetTagValue(QStringLiteral("CmdStatus"));
    return status == QLatin1String("Approved") || status == QLatin1String("Success");
}

// Only tells the user; it neither throws nor returns a result, so callers ask IsApproved
// afterwards.
void TNETePay::CheckResponse() const
{
    if (IsApproved()) return;
    ShowError(AppError(TranslateText(14601, QStringLiteral("NETePay error:\n")) +
                           GetTagValue(QStringLiteral("TextResponse")),
                       14601));
}

bool TNETePay::InitSecureDevice()
{
    // The hosts are set up first, and the device is not addressed if that is refused. This call
    // does not pass through SendCommand, so it has no sequence number.
    SetResponse(m_control->ServerIPConfig(Prefs->CCHostList, ProcessControl));
    CheckResponse();
    if (!IsApproved()) return false;
    AddCommonTags();
    AddTag(QStringLiteral("TranCode"), QStringLiteral("SecureDeviceInit"));
    AddTag(QStringLiteral("TranType"), QStringLiteral("Setup"));
    AddTag(QStringLiteral("PadType"), Prefs->CCPadType);
    SendCommand(QStringLiteral("Admin"));
    return IsApproved();
}

// OrderId and Amount must be in CardTrans beforehand. The order number serves as both invoice and
// reference number.
bool TNETePay::Sale()
{
    AddCommonTags();
    AddTag(QStringLiteral("TranCode"), QStringLiteral("Sale"));
    AddTag(QStringLiteral("TranType"), QStringLiteral("Credit"));
    AddTag(QStringLiteral("InvoiceNo"), QString::number(CardTrans.OrderId));
    AddTag(QStringLiteral("RefNo"), QString::number(CardTrans.OrderId));
    // No card number is sent: this fixed word takes its place, as the service reads the card on
    // its device.
    AddGroup(QStringLiteral("Account"), MakeTag(QStringLiteral("AcctNo"), QStringLiteral("SecureDevice")));
    // A point and two decimals in any locale.
    AddGroup(QStringLiteral("Amount"), MakeTag(QStringLiteral("Purchase"), CardTrans.Amount.toText(2)));
    SendCommand(QStringLiteral("Transaction"));
    if (!IsApproved()) return false;
    // Written only after approval, so a refused sale leaves CardTrans as it was. The RefNo of the
    // answer is kept as the transaction id.
    CardTrans.AccountNo = GetTagValue(QStringLiteral("AcctNo"));
    CardTrans.ExpDate = GetTagValue(QStringLiteral("ExpDate"));
    CardTrans.TransId = GetTagValue(QStringLiteral("RefNo"));
    return true;
}
