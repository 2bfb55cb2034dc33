#pragma once
#include "foundation/text/Money.h"
#include <QString>
#include <functional>
#include <memory>

// The device server of the "SlpFp" fiscal printer: the members the driver calls of the vendor's automation
// object "SlpFp.Exchange", as an interface of our own. A method result other than 0 is a failure, whose
// ErrorCode and ErrorMessage the server then holds.
class TSplFpExchange
{
public:
    virtual ~TSplFpExchange() = default;
    virtual void SetAdmPassword(const QString &Value) = 0;
    virtual void SetPassword(const QString &Value) = 0;
    virtual void SetPort(const QString &Value) = 0;
    virtual int ErrorCode() const = 0;
    virtual QString ErrorMessage() const = 0;
    virtual int OpenPort() = 0;
    virtual int CheckItem(const QString &Name, int Quantity, Money Price, int Discount, int Section,
                          bool FirstItem) = 0;
    virtual int RestoreStock(const QString &Name, int Quantity, Money Price, int Discount, int Section) = 0;
    virtual int CheckClose(int Payment, int PaymentType, Money Discount) = 0;
    virtual int StocksXReport() = 0;
    virtual int StocksZReport() = 0;
    virtual int OpenMoneyBox() = 0;
    virtual int DoneServer() = 0;
};

// Makes the device server; raises AppError when it cannot be reached.
using TSplFpServerFactory = std::function<std::unique_ptr<TSplFpExchange>()>;

// The server of this computer. The only one this program has says plainly that the device server is not
// available; a test puts its own in place (an empty function brings that one back).
std::unique_ptr<TSplFpExchange> CreateSplFpExchange();
void RegisterSplFpServer(TSplFpServerFactory Factory);
