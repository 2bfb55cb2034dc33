#pragma once
#include "devices/payment/XMLTrans.h"
#include <functional>
#include <memory>

// The card-processing service's control on this computer: the two calls the NETePay client makes of it. Each
// returns the service's response XML; a control that cannot reach the service raises AppError.
class TDsiPdcxControl
{
public:
    virtual ~TDsiPdcxControl() = default;
    // The host configuration (HostList: the service's hosts).
    virtual QString ServerIPConfig(const QString &HostList, int ProcessControl) = 0;
    // One command (the XML of a TStream).
    virtual QString ProcessTransaction(const QString &XmlCommand, int ProcessControl,
                                       const QString &ClientServerPassword, const QString &UserTrace) = 0;
};

// Makes the control of a new NETePay client. The program's own says that the service is not available here;
// tests put a scripted one in its place (and nullptr back).
using TDsiPdcxFactory = std::function<std::unique_ptr<TDsiPdcxControl>()>;
void SetDsiPdcxFactory(TDsiPdcxFactory Factory);

// The NETePay client (setting CCGateway other than 0): the service reads the card on its secure device.
class TNETePay : public TXMLTrans
{
public:
    TNETePay();
    ~TNETePay() override;

    // Common fields of every command, then the command as a TStream.
    void AddCommonTags();
    void WrapTStream(const QString &Name);
    // Sends the request as command Name; the response is kept, the sequence counter rises and the response is
    // checked (CheckResponse). Errors of the control raise AppError.
    void SendCommand(const QString &Name);
    // CmdStatus of the response is "Approved" or "Success".
    bool IsApproved() const;
    // Unless approved: an error box with the response's TextResponse.
    void CheckResponse() const;
    bool InitSecureDevice();
    // A sale of CardTrans's Amount for its OrderId; approved: account, expiry and reference in CardTrans.
    bool Sale();

    int SequenceNo() const { return m_sequenceNo; }

private:
    int m_sequenceNo = 0;
    static constexpr int ProcessControl = 1;
    std::unique_ptr<TDsiPdcxControl> m_control;
};

