#pragma once
#include <QColor>
#include <QString>

// Colour helpers of the control kit. An invalid QColor stands for "no colour"; system colours are taken from
// the application's palette at the moment they are named.

// Lightens (positive Percent) or darkens the colour: each of red, green and blue moves by
// round(Percent * 256 / 100), halves to even, and is kept within 0..255.
QColor AdjustColor(const QColor &Color, int Percent);

// A colour stored as a number: $00BBGGRR (blue in the high byte), or a system colour index with the high byte
// set ($FF00000F is the button face).
QColor ColorFromValue(qint64 Value);

// Reads a colour as theme files write it, letter case ignored: "#rrggbb", a system colour name ("btnface",
// "highlight" ...) or a named colour ("navy", "moneygreen" ...). Any other text gives black.
// Throws EConvertError for a "#" text with a character that is not a hexadecimal digit.
QColor ColorFromName(const QString &Text);
