#pragma once
#include "data/DM.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "logic/ClientAccount.h"
#include "logic/PaymentValues.h"
#include <QStringList>
#include <vector>

// The payment window of a deposit as a test scripts it: each payment of Payments is written as the window
// writes it (a deposit payment and its account move, on the stay it was given), then OK (true) or Cancel as
// Answer says.
class FakeDepositPayment : public TTakePaymentService
{
public:
    FakeDepositPayment() { Services::Register<TTakePaymentService>(this); }
    ~FakeDepositPayment() override { Services::Register<TTakePaymentService>(nullptr); }

    bool ShowTakePayment(int OrderId, int ClientId, int Kind, int StayId) override
    {
        Calls << QStringLiteral("ShowTakePayment %1").arg(Kind);
        ShownStay = StayId;
        PaymentTotalNet = Money();
        for (Money paid : Payments) {
            frmDM->co.Run(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, "
                                         "change, workerid, status) values (?, 2, 1, ?, ?, 0, 1, 0)"),
                          {OrderId, QVariant::fromValue(paid), QVariant::fromValue(paid)});
            AddClientAccountMove(ClientId, TAccountMoveType::amDeposit, OrderId, StayId, -paid);
            PaymentTotalNet += paid;
        }
        if (Fails) throw AppError(QStringLiteral("The card terminal is offline."));
        return Answer;
    }
    std::vector<Money> Payments;
    bool Answer = true, Fails = false;
    int ShownStay = -1;
    QStringList Calls;
};
