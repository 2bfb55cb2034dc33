#pragma once
#include <QString>
#include <memory>

class Connection;
class QDateTime;

// The worker activity log: one WorkerLog row per order event (TWorkerLogEvent) that the settings choose
// (UseWorkerLogging and the ","-separated event numbers of WorkerLogggingEvents), with the worker and the
// workstation of the moment. A row is written on the connection as it stands, so inside the caller's unit of
// work it stands or falls with the operation it records. Database errors reach the caller.
class TWorkerLog
{
public:
    explicit TWorkerLog(Connection &co) : m_co(co) {}

    // Writes the event when logging is on and its number is one of the chosen tokens exactly (no blanks
    // trimmed); Msg is cut to its first 255 characters.
    void LogEvent(int EventType, const QString &Msg);
    // The same for an event that happened At (an operation that took the time once for all it writes).
    void LogEvent(int EventType, const QString &Msg, const QDateTime &At);

private:
    Connection &m_co;
};

// The program's log, made last by the main window's creation and freed last by its destruction.
extern std::unique_ptr<TWorkerLog> WorkerLogger;

// The "Choose Events" dialog: the events ticked that CurrentList holds; on OK the ticked numbers in the
// dialog's order joined by ",", on Cancel CurrentList.
QString ChooseWorkerLogEvents(const QString &CurrentList);
