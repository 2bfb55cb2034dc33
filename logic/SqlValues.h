#pragma once
#include "foundation/text/Money.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

// Values of a row read with Connection::Run, as the order and stock logic takes them.

// A DECIMAL column as money, as the driver hands it over (a double) or a dataset holds it (Money); null is 0.
inline Money MoneyValue(const QVariant &v)
{
    if (v.isNull()) return Money();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}

// A flag column: the character '1' is set, anything else (null included) is not. The driver pads a CHAR(1)
// of a UTF8 database to the four bytes a character may take.
inline bool FlagValue(const QVariant &v)
{
    return v.toString().trimmed() == QLatin1String("1");
}

// The values of the query's current row, column by column: a row read again gives the same list only when
// none of its values changed.
inline QStringList RowValues(const QSqlQuery &q)
{
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i)
        values << (q.isNull(i) ? QStringLiteral("null") : q.value(i).toString());
    return values;
}
