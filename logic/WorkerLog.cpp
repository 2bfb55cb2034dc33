/*
 * Writes chosen order events to the WorkerLog table and lets the user choose which ones are
 * logged. Both sides use the same comma-separated list of event numbers: the dialog function ticks
 * and returns it, and LogEvent looks each event up in it before inserting. The worker and
 * workstation come from the login's global values at the moment of the insert.
 */
#include "logic/WorkerLog.h"
#include "data/CodedColumns.h"
#include "data/Connection.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "foundation/controls/ChooseMultiItems.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/WorkStation.h"
#include <QDateTime>

std::unique_ptr<TWorkerLog> WorkerLogger;

void TWorkerLog::LogEvent(int EventType, const QString &Msg)
{
    LogEvent(EventType, Msg, QDateTime::currentDateTime());
}

void TWorkerLog::LogEvent(int EventType, const QString &Msg, const QDateTime &At)
{
    constexpr int MaxMsgLength = 255;
    // The null test comes first, so an event raised while no settings are loaded is dropped
    // without an error.
    if (!Prefs || !Prefs->UseWorkerLogging ||
        !IsInDelimitedList(Prefs->WorkerLogggingEvents, QString::number(EventType), QStringLiteral(",")))
        return;
    m_co.Run(QStringLiteral("insert into WorkerLog (eventtype, sdate, msg, workerid, workstationid) "
                            "values (?, ?, ?, ?, ?)"),
             {EventType, At, Msg.left(MaxMsgLength), CurrentWorkerID,
              CurrentWorkStationID});
}

QString ChooseWorkerLogEvents(const QString &CurrentList)
{
    using enum TWorkerLogEvent;
    const QString tab = QStringLiteral("\t");
    QString items;
    for (TWorkerLogEvent event : {weOrderCreated, weOrderClosed, weOrderDeleted, weOrderItemAdded,
                                  weOrderItemRemoved, weQuoteCreated, weQuoteDeleted, weQuoteItemAdded,
                                  weQuoteItemRemoved}) {
        const QString number = QString::number(int(event));
        const bool ticked = IsInDelimitedList(CurrentList, number, QStringLiteral(","));
        // Each event adds three fields, its text, its number and true or false, each ended by a
        // tab, the last one included.
        items += CodedDisplayText(*CodedTextOf<TWorkerLogEvent>(int(event))) + tab + number + tab +
                 (ticked ? QStringLiteral("true") : QStringLiteral("false")) + tab;
    }
    return ChooseMultiItemsFromList(TranslateText(11910, QStringLiteral("Choose Events")), items, CurrentList);
}
