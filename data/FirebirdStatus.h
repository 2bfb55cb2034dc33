#pragma once
#include <QString>
#include <ibase.h>

// The messages of a failed call of the Firebird client library, joined by " - ", with Password (when not
// empty) masked: the server repeats parts of the request in its messages.
QString FirebirdStatusText(const ISC_STATUS *Status, const QString &Password);
