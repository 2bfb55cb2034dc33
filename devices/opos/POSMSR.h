/*
 * Joins the card reader interface to the shared device base: the overrides forward to
 * TPOSInputDevice, and both handlers travel as one value, so that a push or pop swaps them
 * together.
 */
#pragma once
#include "data/services/DeviceServices.h"
#include "devices/opos/POSInputDevice.h"

namespace POSMSRDetail {
// One level of the handler stack. Deliver skips an empty member.
struct Handlers
{
    TCardReaderDevice::DataHandler Data;
    TCardReaderDevice::ErrorHandler Error;
};
} // namespace POSMSRDetail

// The card reader (CardReader): each swipe, field by field, to the data handler; read errors to the error
// handler.
class TPOSMSR : public TCardReaderDevice, public TPOSInputDevice<TOposMSR, POSMSRDetail::Handlers>
{
public:
    TPOSMSR();
    // The qualified name is needed here: a plain SetLDN would call this override again without
    // end.
    void SetLDN(const QString &Name) override { TPOSInputDevice::SetLDN(Name); }
    // Replaces the handler of the current level only; saved levels keep theirs.
    void SetDataHandler(DataHandler Handler) override { m_handlers.Data = std::move(Handler); }
    void SetErrorHandler(ErrorHandler Handler) override { m_handlers.Error = std::move(Handler); }
    void EnableDevice() override { TPOSInputDevice::EnableDevice(); }
    void DisableDevice() override { TPOSInputDevice::DisableDevice(); }
    bool IsReceiving() const override { return TPOSInputDevice::IsReceiving(); }
    void PushHandler(DataHandler Data, ErrorHandler Error) override
    {
        Push({std::move(Data), std::move(Error)});
    }
    void PopHandler() override { Pop(); }

private:
    void Opened(TOposMSR &Control) override;
};
