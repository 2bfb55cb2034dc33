/*
 * Prints by passing bytes straight to Output or, inside a transaction, by gathering them in m_held
 * until the transaction ends. Text and cuts both go through Send, which keeps them in the order
 * they were requested.
 */
#include "devices/opos/OposPOSPrinter.h"
#include "devices/opos/OposResults.h"

TOposPOSPrinter::TOposPOSPrinter() : TOposControl(QStringLiteral("POSPrinter")) {}

int TOposPOSPrinter::PrintNormal(int Station, const QString &Data)
{
    if (Station != StationReceipt) return Opos::Illegal;
    return Send(Data.toLatin1());
}

int TOposPOSPrinter::CutPaper(int Percentage)
{
    if (Percentage < 0 || Percentage > 100) return Opos::Illegal;
    // GS V 0 is the full cut, GS V 1 the partial one.
    return Send(QByteArray("\x1d\x56", 2) + char(Percentage >= 100 ? 0 : 1));
}

int TOposPOSPrinter::TransactionPrint(int Station, int Control)
{
    if (Station != StationReceipt) return Opos::Illegal;
    if (Control == TransactionStart) {
        if (!DeviceEnabled()) return Opos::Disabled;
        m_inTransaction = true;
        // A second start within a transaction discards what was held so far.
        m_held.clear();
        return Opos::Success;
    }
    if (Control != TransactionNormal || !m_inTransaction) return Opos::Illegal;
    m_inTransaction = false;
    // m_held is emptied before the result is known, so bytes whose output fails are not kept for
    // another try.
    return Output(std::exchange(m_held, QByteArray()));
}

int TOposPOSPrinter::Send(const QByteArray &Bytes)
{
    if (!m_inTransaction) return Output(Bytes);
    // Held bytes do not pass through Run, so its check for an enabled device is made here.
    if (!DeviceEnabled()) return Opos::Disabled;
    m_held += Bytes;
    return Opos::Success;
}
