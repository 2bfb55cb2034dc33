#pragma once
#include <QDate>
#include <QString>

struct TOrderTotals;

// The header of the order on the order screen, as the screen's fields hold it.
struct TOrderHeader
{
    int OrderId = 0;
    int TableId = 0;
    QString Persons;      // as typed
    QString Chit;         // as typed
    QDate DueDate;        // written with UseDueDates
    int PriceLevelId = 0; // written with UsePriceLevels
    int WaitressId = 0;
    int OrderTypeId = 0;
    int TicketStatus = 0;
    int ClientTypeId = 0;
    int ClientTypeNo = 0;
    int OrderDiscId = 0;
};

// The order last saved by UpdateAll; choosing a table goes back to it.
extern int LastOrderId;

// Writes the header and the totals to the order row in one statement: persons 1 when the box holds no number,
// the chit trimmed, the tax rates of the settings, the discount rate as a percent. Raises the database error.
void UpdateOrder(const TOrderHeader &Header, const TOrderTotals &Totals);

// The order row holds another value than UpdateOrder would write: a row that holds them all is not written
// again.
bool OrderRowDiffers(const TOrderHeader &Header, const TOrderTotals &Totals);

// Computes the totals of the order's lines as stored now, with its stored discount, and writes them to the
// order row alone (not the header). For an order changed away from the order screen.
void StoreOrderTotals(int OrderId);
// Writes those totals to the order row alone.
void StoreOrderTotals(int OrderId, const TOrderTotals &Totals);

// The order screen's save before a command leaves the order: for an open order UpdateOrder, then LastOrderId.
// A failed save is shown with the database's message and gives false, so the command stops.
bool UpdateAll(bool IsOrderOpen, const TOrderHeader &Header, const TOrderTotals &Totals);
