#pragma once
#include "reports/engine/LayoutRender.h"

class Connection;

// The built-in folio (layout frxFolio), for a property that keeps no folio template: the property's logo,
// name and address, the guest, the stay, one line per account row of the stay with the items of each sales
// order under it, the totals and the footer; a tax column only for a tax that is charged. PrintDate is the
// folio's date (now when not valid). Database errors reach the caller.
TRenderedLayout RenderFolioLayout(Connection &Co, int StayId, const QDateTime &PrintDate = {});
