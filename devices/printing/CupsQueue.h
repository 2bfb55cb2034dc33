#pragma once
#include <QByteArray>
#include <QString>

// The printers of this computer are the queues of the CUPS server that libcups finds (the system's, or the
// one CUPS_SERVER names). Each call raises AppError with a message the user can act on when the queue does
// not take the job; a job the server accepted is printed by the server.

// True when the server knows a queue of that name.
bool CupsQueueExists(const QString &Queue);
// Raises "Printer not found" for an unknown queue, and an error naming the queue when it is stopped or
// rejects jobs (a job there would wait unseen).
void CheckCupsQueue(const QString &Queue);
// One job of one document: Format is a MIME type ("application/vnd.cups-raw" for bytes the printer takes as
// they stand, "application/pdf" for a rendered page). Raises when the job is refused or cut short.
void SubmitCupsJob(const QString &Queue, const QString &Title, const char *Format, const QByteArray &Data);

inline constexpr const char *CupsRawFormat = "application/vnd.cups-raw";
inline constexpr const char *CupsPdfFormat = "application/pdf";
