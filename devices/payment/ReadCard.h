#pragma once
#include "foundation/controls/POSDlg.h"

class QLabel;
class QLineEdit;
class TCardReaderDevice;
struct TMSRData;

// "Reading Card": waits for a swipe. With a card reader (Reader) the dialog takes it with its own handlers
// once shown and gives it back to the handlers below when it is destroyed; a swipe fills CardTrans and closes
// with OK. Without one, a reader that types into the input box is read: the box's text between "%" and "?"
// is the track. "Manual Entry" (the default button) closes with OK, "Cancel" with Cancel. The box hides what
// it holds and is wiped when the dialog goes.
class TfrmReadCard : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmReadCard(TCardReaderDevice *Reader, QWidget *parent = nullptr);
    ~TfrmReadCard() override;

    QLabel *lblHeader, *lblInfo, *lblError;
    QLineEdit *edtInput;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CardRead(const TMSRData &Data);
    void ReadError(int ResultCode, int ResultCodeExtended);
    void InputChanged(const QString &Text);

    TCardReaderDevice *m_reader;
    bool m_pushed = false;
};

// The text after the first "%" up to the next "?" (the rest without one); empty without a "%".
QString WedgeTrack(const QString &Input);

// Reads the card for CardTrans: true with a track; "Manual Entry" without one gives the card-entry dialog's
// answer; Cancel false. The card reader of the settings' MSRLDN is used when one is named.
bool ReadCardDialog();
