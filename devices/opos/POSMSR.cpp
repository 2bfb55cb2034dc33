/*
 * Passes swipes and read errors from the card reader's control to the current handlers through
 * Deliver, which re-arms the data events first.
 */
#include "devices/opos/POSMSR.h"

TPOSMSR::TPOSMSR() : TPOSInputDevice(OposDevices::MSR) {}

void TPOSMSR::Opened(TOposMSR &Control)
{
    // m_handlers is read at each event, so a pushed handler acts without reconnecting.
    QObject::connect(&Control, &TOposControl::DataEvent, &Control,
                     [this, &Control] { Deliver(m_handlers.Data, Control.Card); });
    QObject::connect(&Control, &TOposControl::ErrorEvent, &Control,
                     [this](int ResultCode, int ResultCodeExtended, int ErrorLocus) {
                         Deliver(m_handlers.Error, ResultCode, ResultCodeExtended, ErrorLocus);
                     });
    Control.DecodeData = true;
    Control.ParseDecodeData = true;
    Control.SetDataEventEnabled(true);
}
