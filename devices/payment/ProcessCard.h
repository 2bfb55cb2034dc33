#pragma once
#include "foundation/controls/POSDlg.h"

class QLabel;
class QListWidget;

// "Processing Card": one second after it opens, the card of CardTrans goes to the XML card gateway; each step
// adds a status line. Approval fills AuthCode and TransId and closes with OK; a decline or an error shows
// "Cancel". The window keeps painting while the gateway answers and cannot be closed meanwhile; the companion
// library's time limits end a silent gateway. Whatever the outcome, the card's data is wiped at the end of
// the exchange (EndCardExchange); with CCAcceptOffline an offline computer keeps it enciphered in
// CardTrans.MediaInfo first.
class TfrmProcessCard : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmProcessCard(QWidget *parent = nullptr);

    QLabel *lblHeader, *lblInfo;
    QListWidget *lstStatus;

    // The status lines shown so far.
    QStringList StatusLines() const;
    bool Busy() const { return m_busy; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Exchange();
    void Offline();
    void Authorize();
    void AddLine(const QString &Line);
    void Failed();

    bool m_busy = false;
};
