#pragma once
#include "foundation/text/Money.h"
#include <QString>

// An amount written in a test as its text: M("2.50").
inline Money M(const char *Text)
{
    return Money::fromText(QString::fromLatin1(Text));
}
