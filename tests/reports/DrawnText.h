#pragma once
#include "reports/engine/LayoutRender.h"
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

// The millimetres that Text takes in the font of the drawn object O, with the half millimetre the painter keeps
// free on either side: a text fits its box when this is at most the box's width.
inline double DrawnTextWidth(const TDrawnObject &O, const QString &Text)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(O.Object->FontSize);
    font.setBold(O.Object->Bold);
    font.setItalic(O.Object->Italic);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    return QFontMetricsF(font).horizontalAdvance(Text) * 25.4 / dpi + 1.0;
}

inline double DrawnTextWidth(const TDrawnObject &O)
{
    return DrawnTextWidth(O, O.Text);
}
