#pragma once
#include "reports/documents/CustomerReport.h"

class Dataset;

// The guest folio of a stay: the user's folio template with the stay, its client and one copy of the
// section between "<charges>" and "</charges>" per account row of the stay, then the totals.
class TFolio : public TCustomerReport
{
public:
    int StayId = 0;
    QString TemplateText;            // the user's folio template; filled in place
    Dataset *ChargesData = nullptr;  // the stay's account rows (NewStayAccountDataset); not owned, reopened here

    void Create() override;
    void BuildBody() override;
};
