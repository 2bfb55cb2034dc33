#pragma once
#include "reports/engine/Report.h"

// "Transfer Slip": the slip SlipId with its locations, status and dates, its items and its notes. Every
// database value enters the page escaped.
class TTransferSlip : public TReport
{
public:
    int SlipId = 0; // TSlip.tslipid, set by the caller

    void Create() override;
    void BuildBody() override;
};

// Registers the class by its name and its printout (TTransferSlipDocuments).
void RegisterTransferSlip();
