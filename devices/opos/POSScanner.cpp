/*
 * Passes each label from the scanner's control to the current data handler, with the control's
 * decoding turned on.
 */
#include "devices/opos/POSScanner.h"

TPOSScanner::TPOSScanner() : TPOSInputDevice(OposDevices::BarcodeScanner) {}

void TPOSScanner::Opened(TOposScanner &Control)
{
    QObject::connect(&Control, &TOposControl::DataEvent, &Control,
                     [this, &Control] { Deliver(m_handlers.Data, Control.ScanDataLabel); });
    Control.DecodeData = true;
}
