#pragma once
#include "foundation/controls/POSDlg.h"
#include "foundation/text/Money.h"

class QLineEdit;

// "Change Price" of one order line. With UseBarcodeReader, a typed or scanned text of more than 12
// characters is read as a price or weight code on the item's catalogue price.
class TfrmAskForPrice : public TfrmPOSDlg
{
    Q_OBJECT
public:
    TfrmAskForPrice(Money LinePrice, Money CataloguePrice, QWidget *parent = nullptr);

    QLineEdit *edtPrice;
    // The price typed; set once the dialog closed with OK.
    Money Price() const { return m_price; }
    // OK only with a box that reads as an amount; its error is shown otherwise.
    void done(int Result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void userEdited(const QString &Text);

    Money m_cataloguePrice, m_price;
};

// The dialog on the line's price; on OK the typed price is written and the result is true.
bool AskLinePrice(int MenuItemId);
