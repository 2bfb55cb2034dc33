/*
 * Keeps the steps of the turnover discount, converts them to and from text, and finds the percent
 * for a turnover. Typed pairs and stored text both end in AddPair, which neither sorts nor checks
 * them.
 */
#include "data/TurnoverDiscount.h"
#include "foundation/text/TextHelpers.h"
#include <QStringList>

namespace {

double fieldValue(const QString &Field)
{
    return Field.trimmed().isEmpty() ? 0.0 : StrToFloatDot(Field);
}

} // namespace

void TTurnoverDiscount::AddPair(Money Threshold, double Percent)
{
    m_pairs.append({Threshold, Percent});
}

void TTurnoverDiscount::AddPairText(const QString &ThresholdText, const QString &PercentText)
{
    const double percent = PercentText.trimmed().isEmpty() ? 0.0 : StrToFloat(PercentText);
    AddPair(Money::fromDouble(ParseFloatText(ThresholdText)), percent);
}

void TTurnoverDiscount::LoadFromText(const QString &Text)
{
    QString rest = Text;
    QString threshold, percent;
    while (!rest.isEmpty()) {
        SplitAtDelimiter(rest, QStringLiteral(";"), threshold);
        SplitAtDelimiter(rest, QStringLiteral(";"), percent);
        AddPair(Money::fromDouble(fieldValue(threshold)), fieldValue(percent));
    }
}

QString TTurnoverDiscount::SaveToText() const
{
    QStringList fields;
    for (const TTDPair &pair : m_pairs)
        fields << pair.Threshold.toText() << FloatToStrDot(pair.Percent);
    return fields.join(QLatin1Char(';'));
}

double TTurnoverDiscount::DiscountFor(Money Turnover) const
{
    double percent = 0;
    // The loop runs to the end, so a later match replaces an earlier one: with 100;5;500;10 a
    // turnover of 600 gives 10 and exactly 500 gives 5, but with 500;10;100;5 the 600 gives 5.
    for (const TTDPair &pair : m_pairs)
        if (Turnover > pair.Threshold) percent = pair.Percent;
    return percent;
}
