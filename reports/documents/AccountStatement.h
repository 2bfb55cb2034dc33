#pragma once
#include "foundation/text/Money.h"
#include "reports/documents/CustomerReport.h"

// The statement of a client's account: the summary with the ageing of its invoices, its stays with account
// rows and its outstanding invoices, and the total amount due.
class TAccountStatement : public TCustomerReport
{
public:
    void Create() override;
    void BuildBody() override;

private:
    // Each adds its table (or "No data") and gives the sum of its "Amount Due" column.
    Money AddStays();
    Money AddInvoices();
};
