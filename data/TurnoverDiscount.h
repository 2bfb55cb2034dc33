#pragma once
#include "foundation/text/Money.h"
#include <QList>
#include <QString>

// One step of the turnover discount: a client whose turnover is strictly above Threshold gets Percent.
struct TTDPair
{
    Money Threshold;
    double Percent = 0;
};

// The turnover-discount list of the settings, in the order entered (not sorted).
class TTurnoverDiscount
{
public:
    void AddPair(Money Threshold, double Percent);
    // Appends a pair as typed: the threshold read tolerantly (ParseFloatText), the percent strictly with the
    // user's decimal separator (EConvertError when it is no number); an empty text gives 0.
    void AddPairText(const QString &ThresholdText, const QString &PercentText);
    // Appends the pairs of the text form: fields separated by ";", threshold and percent by turns, numbers
    // with "." as decimal separator; an empty field gives 0, and an odd last field a pair with percent 0.
    // A field that is no number raises EConvertError.
    void LoadFromText(const QString &Text);
    // "threshold;percent" per pair, joined by ";"; an empty list gives the empty text.
    QString SaveToText() const;
    // The percent of the last pair, in list order, whose threshold the turnover is strictly above; else 0.
    double DiscountFor(Money Turnover) const;
    int PairCount() const { return int(m_pairs.size()); }
    Money GetThreshold(int Index) const { return m_pairs.at(Index).Threshold; }
    double GetPercent(int Index) const { return m_pairs.at(Index).Percent; }
    void ClearPairs() { m_pairs.clear(); }

private:
    QList<TTDPair> m_pairs;
};
