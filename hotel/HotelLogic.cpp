/*
 * Turns the status codes of reservations and stays into words, replacing whatever Text held.
 */
#include "hotel/HotelLogic.h"

void ReservationStatusLabel(int Status, QString &Text)
{
    switch (Status) {
    case 1:
        Text = QStringLiteral("Checked In");
        break;
    case 2:
        Text = QStringLiteral("Canceled");
        break;
    default:
        Text = QStringLiteral("Active");
        break;
    }
}

// Code 1 is an arrival for a reservation but a departure here, so the two functions are not
// interchangeable.
void StayStatusLabel(int Status, QString &Text)
{
    switch (Status) {
    case 1:
        Text = QStringLiteral("Checked Out");
        break;
    case 2:
        Text = QStringLiteral("Canceled");
        break;
    default:
        Text = QStringLiteral("Checked In");
        break;
    }
}
