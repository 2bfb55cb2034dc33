#pragma once
#include <QString>

// The words of the stay and reservation status codes, shown as they stand (not translated).

// 1 "Checked In", 2 "Canceled", any other value "Active".
void ReservationStatusLabel(int Status, QString &Text);
// 1 "Checked Out", 2 "Canceled", any other value "Checked In".
void StayStatusLabel(int Status, QString &Text);
