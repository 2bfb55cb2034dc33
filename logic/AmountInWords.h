#pragma once
#include "foundation/text/Money.h"
#include <QString>

// An amount spelt out for bills and invoices. The whole units are spelt in words, thousands, millions and
// beyond in groups of three digits in the same style; the fraction is written in digits (in words in
// Arabic). A negative amount is spelt as its magnitude preceded by "minus" ("menos", "سالب").

// English: "<words>  dinars, 500 fils" for the property country 117 (fils are thousandths), else
// "<words>  , 56" without unit words; 0 gives the empty text.
QString AmountInWordsEnglish(Money Value);
// Spanish: the words followed by "con 7 centavos" (WithCentavos; nothing for no centavos) or by "07/100".
QString AmountInWordsSpanish(bool WithCentavos, Money Value);

// The words of N mod 10000 in Arabic, units before tens, joined by " و "; 0 and negative numbers give the
// empty text.
QString NumberInWordsArabic(int N);
// Arabic: the whole part followed by " دينار ", then " و " and the thousandths in words followed by " فلس"
// (the thousandths rounded half to even); from 10,000 up the thousands are counted in the same words.
QString AmountInWordsArabic(Money Value);
