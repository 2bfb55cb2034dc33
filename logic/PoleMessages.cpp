/*
 * Turns an event code of the order flow into text for the customer display and for the order
 * screen's flagged text. ShowPoleMessage finds the event in qryPoleEvent, then walks the rows of
 * tblPoleMsg, or falls back to DefaultText when there are none. The amounts come from one
 * TPoleFigures snapshot per call, so the rows of an event agree with each other. OpenDisplay and
 * TClosingDisplay bracket the use of the device, which stays connected just for one event.
 */
#include "logic/PoleMessages.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include "logic/PaymentValues.h"
#include "logic/Templates.h"
#include <QDateTime>

namespace {

// The figures of the order screen (0 while it is not part of the program) and of the payment window.
struct TPoleFigures
{
    Money Total, TotalPaid = PaymentTotalPaid, TotalChange = PaymentTotalChange, TotalNet = PaymentTotalNet,
                 Paid = PaymentPaid, Change = PaymentChange, Net = PaymentNet, AmountDue = PaymentAmountDue;

    // The member initializers have already copied the payment globals when this body runs; just
    // the order total has to be asked from a service that may be absent.
    TPoleFigures()
    {
        if (auto *screen = Services::Slot<TOrderScreen>()) Total = screen->OrderTotal();
    }
};

// The first pair whose name matches wins. A tag the caller did not pass gives an empty text, so
// the built-in item message then keeps only the blank between price and name.
QString TagValue(const TPoleTags &Tags, const QString &Name)
{
    for (const auto &[name, value] : Tags)
        if (name.compare(Name, Qt::CaseInsensitive) == 0) return value;
    return QString();
}

QString JoinAmounts(std::initializer_list<Money> Amounts)
{
    QStringList texts;
    for (Money amount : Amounts)
        texts.append(FormatMoneyWithSymbol(amount));
    return texts.join(QLatin1Char(' '));
}

// Event codes are compared with their exact case. An event without a built-in text gives an empty
// string, which ShowPoleMessage still passes on to the display and the echo.
QString DefaultText(const QString &EventCode, const TPoleTags &Tags, const TPoleFigures &f)
{
    if (EventCode == QLatin1String("OnNewOrder")) return TranslateText(11911, QStringLiteral("Welcome"));
    if (EventCode == QLatin1String("OnAddItemToOrder"))
        return TagValue(Tags, QStringLiteral("<itemprice>")) + QLatin1Char(' ') +
               TagValue(Tags, QStringLiteral("<itemname>"));
    if (EventCode == QLatin1String("OnShowPaymentWindow") || EventCode == QLatin1String("OnPrintBill"))
        return FormatMoneyWithSymbol(f.Total);
    if (EventCode == QLatin1String("OnAddPayment")) return JoinAmounts({f.Paid, f.Change, f.AmountDue});
    if (EventCode == QLatin1String("OnClosePaymentWindow"))
        return JoinAmounts({f.Total, f.TotalPaid, f.TotalChange});
    return QString();
}

// The order of the replacements matters: the caller's tags come after the amounts, so a "<total>"
// inside an item name is not filled in, while a "<greeting>" inside one is, because the greeting
// comes last.
void FillTags(QString &Text, const TPoleTags &Tags, const TPoleFigures &f)
{
    // The clock is read once, so that date, time and greeting of a row belong to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    ReplaceTag(Text, QStringLiteral("<date>"), FormatDateTime(QLatin1String(ShortDateFormat), now));
    ReplaceTag(Text, QStringLiteral("<time>"), FormatDateTime(QLatin1String(LongTimeFormat), now));
    const std::pair<const char *, Money> amounts[] = {
        {"<total>", f.Total},       {"<totalpaid>", f.TotalPaid}, {"<totalchange>", f.TotalChange},
        {"<totalnet>", f.TotalNet}, {"<paid>", f.Paid},           {"<change>", f.Change},
        {"<net>", f.Net},           {"<amountdue>", f.AmountDue}};
    for (const auto &[tag, amount] : amounts)
        ReplaceTag(Text, QLatin1String(tag), FormatMoneyWithSymbol(amount));
    for (const auto &[name, value] : Tags)
        ReplaceTag(Text, name, value);
    ReplaceTag(Text, QStringLiteral("<greeting>"), PoleGreeting(now.time()));
}

// Closes the display opened for one event when the event is over; nothing without one.
struct TClosingDisplay
{
    TDeviceServices *display;
    // Runs on each way out of ShowPoleMessage once the display is open: the early return for
    // built-in texts, the end of the loop, or an exception while a row is read.
    ~TClosingDisplay()
    {
        if (display) display->Disconnect();
    }
};

// The display with this event's settings, opened and cleared; nullptr when it cannot be opened.
TDeviceServices *OpenDisplay()
{
    auto *display = Services::Slot<TDeviceServices>();
    QString failure;
    // The ways to fail end in one text, and an empty text means the display is open. An AppError
    // is turned into a trace line here, so a broken display does not stop the sale; other
    // exception types pass through.
    try {
        if (!display)
            failure = QStringLiteral("this program has no POS devices");
        else if (!display->ConnectPole(PoleConMethod, PoleLDN, PoleCOMPort, PoleCommandGroup))
            failure = QStringLiteral("it did not connect");
    } catch (const AppError &e) {
        failure = e.fullText();
    }
    if (failure.isEmpty()) return display;
    DebugTrace(QStringLiteral("The customer display could not be opened: %1").arg(failure));
    return nullptr;
}

} // namespace

QString PoleGreeting(const QTime &Time)
{
    // The lower bound is exclusive: 05:00:00 itself falls through to the evening text, 05:00:01
    // gets the morning one, and 12:00:00 the afternoon one.
    if (Time > QTime(5, 0) && Time < QTime(12, 0))
        return TranslateText(11912, QStringLiteral("Good morning!"));
    if (Time >= QTime(12, 0) && Time < QTime(18, 0))
        return TranslateText(11913, QStringLiteral("Good afternoon!"));
    return TranslateText(11914, QStringLiteral("Good evening!"));
}

bool PoleMessagesShown()
{
    return UsePole || PoleOnFlagged;
}

void ShowPoleMessage(const QString &EventCode, const TPoleTags &Tags)
{
    if (!PoleMessagesShown()) return;
    Dataset &qryPoleEvent = *frmDM->qryPoleEvent;
    Dataset &tblPoleMsg = *frmDM->tblPoleMsg;
    if (!qryPoleEvent.Active()) qryPoleEvent.Open();
    // Both event checks come before the device is touched, so an unknown or switched-off event
    // does not open or clear the display.
    if (!qryPoleEvent.Locate(QStringLiteral("code"), EventCode)) return;
    if (qryPoleEvent.FieldByName(QStringLiteral("useevent")).AsString() != QLatin1String("1")) return;
    if (!tblPoleMsg.Active()) tblPoleMsg.Open();

    TDeviceServices *display = nullptr;
    // With just PoleOnFlagged set, the device is not asked for: display stays null and the code
    // below feeds the echo alone.
    if (UsePole && !(display = OpenDisplay())) return;
    const TClosingDisplay closing{display};
    if (display) display->ClearPoleText();
    TOrderScreen *screen = PoleOnFlagged ? Services::Slot<TOrderScreen>() : nullptr;
    const TPoleFigures figures;

    if (tblPoleMsg.IsEmpty()) {
        const QString text = DefaultText(EventCode, Tags, figures);
        if (display) display->DisplayText(text, false);
        if (screen) screen->SetFlaggedText(text);
        return;
    }
    for (tblPoleMsg.First(); !tblPoleMsg.Eof(); tblPoleMsg.Next()) {
        QString text = tblPoleMsg.FieldByName(QStringLiteral("ptext")).AsString();
        FillTags(text, Tags, figures);
        const bool blinking =
            tblPoleMsg.FieldByName(QStringLiteral("blink")).AsString() == QLatin1String("1");
        const Field row = tblPoleMsg.FieldByName(QStringLiteral("cursorrow"));
        const Field column = tblPoleMsg.FieldByName(QStringLiteral("cursorcolumn"));
        if (display) {
            // The test is on null, not on the number, so a stored position of 0 is still passed on
            // as a position.
            if (row.IsNull() || column.IsNull())
                display->DisplayText(text, blinking);
            else
                display->DisplayTextAt(row.AsInteger(), column.AsInteger(), text, blinking);
        }
        if (screen) screen->SetFlaggedText(text);
    }
}
