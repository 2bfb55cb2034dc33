#pragma once
#include <QList>
#include <QPair>
#include <QString>

class QTime;

// The customer-display messages: what each event of the order and payment flow (TPoleEvent) shows on the
// pole display and, with PoleOnFlagged, as the order screen's flagged text. The texts are data (PoleEvent and
// its PoleMsg rows, with tags); an event without rows shows its built-in text.

// Name=value pairs of a caller's own tags, such as {"<itemname>", "Wine"}, replaced in list order.
using TPoleTags = QList<QPair<QString, QString>>;

// "Good morning!" after 05:00:00 and before 12:00:00, "Good afternoon!" from 12:00:00 to before 18:00:00,
// else "Good evening!".
QString PoleGreeting(const QTime &Time);

// True when customer-display messages are shown at all (UsePole or PoleOnFlagged): callers skip gathering the
// tags of a message that nobody sees.
bool PoleMessagesShown();
// Shows the messages of the event when it is used. The display (UsePole) is given its settings, opened,
// cleared and closed around the event; one that cannot be opened shows nothing, the echo neither, and the
// flow goes on (the failure goes to the trace). A row with both cursorrow and cursorcolumn is written at that
// position; each row replaces the echo, so the last one stays.
void ShowPoleMessage(const QString &EventCode, const TPoleTags &Tags = {});
