#pragma once
#include "foundation/controls/POSDlg.h"

class QLineEdit;

// "Enter Card Data": the card number and the expiry's month and year typed by hand (digits only; a click opens
// the on-screen keyboard). OK refuses a card that cannot be sent (CheckCardEntry) with its message and stays
// open; an accepted card goes to CardTrans with ExpDate month + "/" + year. Created for one use.
class TfrmEnterCardData : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmEnterCardData(QWidget *parent = nullptr);
    ~TfrmEnterCardData() override;

    QLineEdit *edtAccountNo, *edtMonth, *edtYear;

public Q_SLOTS:
    void done(int Result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Why a typed card cannot be sent: a number not of 12 to 19 digits, of a length its issuer does not give
// (Visa 13, 16 or 19, American Express 15, Mastercard 16) or failing its Luhn check digit, a month outside 01
// to 12 (one digit is taken as 01 to 09), a year not of two digits. Empty when it can be sent.
QString CheckCardEntry(const QString &Number, const QString &Month, const QString &Year);
// The month with two digits ("7" gives "07").
QString CardEntryMonth(const QString &Month);

// True when the dialog closed with OK.
bool EnterCardDataDialog();
