#pragma once
#include "devices/opos/OposControl.h"
#include <QByteArray>

// The POS printer of the device layer, speaking ESC/POS to its device. Text goes out as it stands (one byte
// per character, so command bytes written into the text reach the printer); within a transaction the output
// is held and sent in one piece when the transaction ends.
class TOposPOSPrinter : public TOposControl
{
    Q_OBJECT
public:
    TOposPOSPrinter();

    static constexpr int StationReceipt = 2;
    static constexpr int TransactionStart = 11;
    static constexpr int TransactionNormal = 12;

    // Every backend of this layer can hold a transaction.
    bool CapTransaction() const { return true; }
    // Result codes of Opos::.
    int PrintNormal(int Station, const QString &Data);
    // 100 cuts fully; less leaves a bridge (a partial cut).
    int CutPaper(int Percentage);
    int TransactionPrint(int Station, int Control);

private:
    int Send(const QByteArray &Bytes);

    bool m_inTransaction = false;
    QByteArray m_held;
};
