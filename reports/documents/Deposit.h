#pragma once
#include "reports/documents/CustomerReport.h"

// The receipt of a client deposit: the user's deposit template with the deposit, its client and worker, and
// one copy of the section between "<payments>" and "</payments>" per payment of the deposit.
class TDeposit : public TCustomerReport
{
public:
    int DepositId = 0;    // the CADeposit row
    QString TemplateText; // the user's deposit template; filled in place

    void Create() override;
    void BuildBody() override;
};
