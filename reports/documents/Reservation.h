#pragma once
#include "reports/documents/CustomerReport.h"

// The printout of a reservation: the client, the reservation's codes and dates, its rooms priced step by
// step (a night for a room type charged daily, the whole stay for one charged at check-out) with a column
// per enabled tax, the grand total and the notes. Reads the header on the data module's qryBatch and the
// rooms on qryBatch2.
class TReservation : public TCustomerReport
{
public:
    int StayResId = 0; // set by the caller

    void Create() override;
    void BuildBody() override;
    // Appends the priced room rows of the reservation and the total row.
    void BuildReservationLines(int StayResId);

private:
    TTemplateEngine m_rows;
};
