#pragma once
#include <QByteArray>
#include <QString>

// The printers of this computer are the queues of the CUPS server that libcups finds (the system's, or the
// one CUPS_SERVER names). Each call raises AppError with a message the user can act on when the queue does
// not take the job. A job counts as printed once the server completed it: one it stops, cancels or aborts, or
// that is not completed within the installation's PrintJobTimeout (seconds, 30 by default), fails with the
// queue's reason and is cancelled.

// True when the server knows a queue of that name.
bool CupsQueueExists(const QString &Queue);
// Raises "Printer not found" for an unknown queue, and an error naming the queue when it is stopped or
// rejects jobs (a job there would wait unseen).
void CheckCupsQueue(const QString &Queue);
// One job of one document: Format is a MIME type ("application/vnd.cups-raw" for bytes the printer takes as
// they stand, "application/pdf" for a rendered page). Returns once the job is printed; raises when it is
// refused, cut short or not printed.
void SubmitCupsJob(const QString &Queue, const QString &Title, const char *Format, const QByteArray &Data);

inline constexpr const char *CupsRawFormat = "application/vnd.cups-raw";
inline constexpr const char *CupsPdfFormat = "application/pdf";
