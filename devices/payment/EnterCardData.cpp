/*
 * Takes a card number and expiry typed by hand, checks them and hands them on in the shared
 * CardTrans. Typed keys pass through eventFilter on their way to the three boxes; OK ends in done,
 * which runs CheckCardEntry over the texts and writes CardTrans only when no refusal comes back.
 * The checks build on each other: the later ones count on the number being digits only. When the
 * dialog is destroyed, the boxes' texts are wiped, so CardTrans is where the caller finds the
 * card.
 */
#include "devices/payment/EnterCardData.h"
#include "data/services/Prompt.h"
#include "devices/payment/CardTransData.h"
#include "devices/payment/CardWindows.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The pattern alone accepts an empty text; it is Min that refuses it, so callers pass at least 1.
bool allDigits(const QString &Text, int Min, int Max)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    return Text.size() >= Min && Text.size() <= Max && digits.match(Text).hasMatch();
}

// The Luhn check: every second digit from the right doubled (less 9 above 9), the sum a multiple of 10.
bool luhnValid(const QString &Digits)
{
    // Worked on "59": the 9 at i = 0 is the check digit and stays, the 5 at i = 1 becomes 10 and
    // then 1, and the sum 10 passes.
    int sum = 0;
    for (qsizetype i = 0; i < Digits.size(); ++i) {
        int digit = Digits[Digits.size() - 1 - i].digitValue();
        if (i % 2 == 1 && (digit *= 2) > 9) digit -= 9;
        sum += digit;
    }
    return sum % 10 == 0;
}

// Whether the number has a length that cards of its issuer have; numbers of other issuers may have 12 to 19.
bool lengthFitsIssuer(const QString &Number)
{
    // A row with fewer than three lengths is filled up with 0, which equals no length here,
    // because allDigits has already asked for at least 12 digits.
    const struct
    {
        int from, to; // the number's first six digits
        int lengths[3];
    } issuers[] = {
        {400000, 499999, {13, 16, 19}},                         // Visa
        {340000, 349999, {15}},                                 // American Express
        {370000, 379999, {15}},         {510000, 559999, {16}}, // Mastercard
        {222100, 272099, {16}},
    };
    // The ranges do not overlap, so the first match decides. A number starting 411111 falls in the
    // first row and passes with 16 digits but not with 15.
    const int prefix = Number.left(6).toInt();
    for (const auto &issuer : issuers)
        if (prefix >= issuer.from && prefix <= issuer.to)
            return std::find(std::begin(issuer.lengths), std::end(issuer.lengths), int(Number.size())) !=
                   std::end(issuer.lengths);
    return true;
}

} // namespace

// The first failed check gives the message, so a user with several mistakes sees them one at a
// time. The digits test must stay first: the issuer and Luhn checks convert characters without
// testing them.
QString CheckCardEntry(const QString &Number, const QString &Month, const QString &Year)
{
    if (!allDigits(Number, 12, 19))
        return TranslateText(14604, QStringLiteral("The card number must have 12 to 19 digits."));
    if (!lengthFitsIssuer(Number))
        return TranslateText(16660,
                             QStringLiteral("The card number does not have as many digits as a card of its "
                                            "kind."));
    if (!luhnValid(Number))
        return TranslateText(16661,
                             QStringLiteral("The card number is mistyped: its check digit does not match."));
    // The length test refuses an empty month, the value test "0", "00" and "13".
    if (!allDigits(Month, 1, 2) || Month.toInt() < 1 || Month.toInt() > 12)
        return TranslateText(14605, QStringLiteral("The month of the expiration date must be 01 to 12."));
    if (!allDigits(Year, 2, 2))
        return TranslateText(14609, QStringLiteral("The year of the expiration date must have two digits."));
    return {};
}

// Only pads: "12" stays as it is, and an empty text would become "00", so the month must have
// passed CheckCardEntry before.
QString CardEntryMonth(const QString &Month)
{
    return Month.rightJustified(2, QLatin1Char('0'));
}

TfrmEnterCardData::TfrmEnterCardData(QWidget *parent) : TfrmPOSDlg(parent)
{
    SetCardWindowCaption(*this, "frmEnterCardData", QStringLiteral("Enter Card Data"));

    const auto box = [this](const char *Name, int Length) {
        auto *edit = new QLineEdit(pnlDetails);
        edit->setObjectName(QLatin1String(Name));
        edit->setMaxLength(Length);
        edit->installEventFilter(this);
        return edit;
    };
    const auto label = [this](const char *Name, const QString &Caption) {
        auto *text = new QLabel(Caption, pnlDetails);
        text->setObjectName(QLatin1String(Name));
        return text;
    };
    // The limits 19, 2 and 2 are the upper bounds in CheckCardEntry; change them together.
    edtAccountNo = box("edtAccountNo", 19);
    edtMonth = box("edtMonth", 2);
    edtYear = box("edtYear", 2);
    auto *grid = new QGridLayout(pnlDetails);
    grid->addWidget(label("lblAccountNo", QStringLiteral("Account Number")), 0, 0, 1, 2);
    grid->addWidget(edtAccountNo, 1, 0, 1, 2);
    grid->addWidget(label("lblExpDate", QStringLiteral("Expiration Date")), 2, 0, 1, 2);
    grid->addWidget(label("lblMonth", QStringLiteral("Month")), 3, 0);
    grid->addWidget(label("lblYear", QStringLiteral("Year")), 3, 1);
    grid->addWidget(edtMonth, 4, 0);
    grid->addWidget(edtYear, 4, 1);
    grid->setRowStretch(5, 1);
    resize(320, 240);
}

TfrmEnterCardData::~TfrmEnterCardData()
{
    // The boxes' texts are card data.
    for (QLineEdit *edit : {edtAccountNo, edtMonth, edtYear}) {
        QString text = edit->text();
        // QString copies share one buffer, so the box lets go of it first: a write to a copy that
        // is still shared goes to a new buffer and leaves the old characters in memory.
        edit->clear();
        WipeText(text);
    }
}

bool TfrmEnterCardData::eventFilter(QObject *watched, QEvent *event)
{
    // The click is not consumed, so the box still gets it and takes the focus. The cast holds
    // because the filter is installed here on line edits only.
    if (event->type() == QEvent::MouseButtonPress && isVisible()) ShowTouchPanel(static_cast<QWidget *>(watched));
    if (event->type() == QEvent::KeyPress) {
        // Returning true swallows the key. The paste shortcut has no printable text and passes,
        // which is why CheckCardEntry tests for digits again.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys without text (arrows, Tab, Delete) pass; Backspace and the digits are typed.
        if (text.size() == 1 && text[0].isPrint() && !(text[0] >= u'0' && text[0] <= u'9')) return true;
    }
    return TfrmPOSDlg::eventFilter(watched, event);
}

// Returning without calling the base keeps the dialog open with what was typed. Results other than
// mrOk skip the check and leave CardTrans untouched.
void TfrmEnterCardData::done(int Result)
{
    if (Result == mrOk) {
        const QString refusal = CheckCardEntry(edtAccountNo->text(), edtMonth->text(), edtYear->text());
        if (!refusal.isEmpty()) {
            ShowError(AppError(refusal));
            return;
        }
        CardTrans.AccountNo = edtAccountNo->text();
        // Month "7" and year "31" give "07/31".
        CardTrans.ExpDate = CardEntryMonth(edtMonth->text()) + QLatin1Char('/') + edtYear->text();
    }
    TfrmPOSDlg::done(Result);
}

bool EnterCardDataDialog()
{
    TfrmEnterCardData dialog;
    return dialog.exec() == mrOk;
}
