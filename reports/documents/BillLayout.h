#pragma once
#include "reports/engine/LayoutRender.h"

class QFont;
class QImage;

// The bill report as a layout, for its preview: the logo, when there is one, then the bill's lines (CR LF or
// LF) one text each in a fixed-pitch face of the bill font's size, so columns laid out in characters stay
// columns, on as many A4 pages as they take.
TRenderedLayout RenderBillLayout(const QString &Text, const QFont &Font, const QImage &Logo);

// Registers the bill report's preview (TBillPreview).
void RegisterBillPreview();
