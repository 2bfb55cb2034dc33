/*
 * Looks up coded texts here, so CodedColumns.h needs no translator header.
 */
#include "data/CodedColumns.h"
#include "foundation/text/Translator.h"

QString CodedDisplayText(int textNo, const char *text)
{
    return textNo == 0 ? QString::fromLatin1(text) : TranslateText(textNo, QLatin1String(text));
}
