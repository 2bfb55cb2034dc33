#pragma once
#include "foundation/text/Money.h"
#include <QVariant>

// Values of a row read with Connection::Run, as the order and stock logic takes them.

// A DECIMAL column (which the driver hands over as a double) as money; null is 0.
inline Money MoneyValue(const QVariant &v)
{
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble());
}

// A flag column: the character '1' is set, anything else (null included) is not. The driver pads a CHAR(1)
// of a UTF8 database to the four bytes a character may take.
inline bool FlagValue(const QVariant &v)
{
    return v.toString().trimmed() == QLatin1String("1");
}
