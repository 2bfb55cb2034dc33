#pragma once
#include "reports/engine/LayoutRender.h"

class Connection;

// A vendor document (layout frxVOrder) under Title (its kind's name): the property's logo, name and address,
// date, code, the vendor, one line per document line, the totals with a row per charged tax, the notes and
// page numbers. Database errors reach the caller.
TRenderedLayout RenderVOrderLayout(Connection &Co, int VOrderId, const QString &Title,
                                   const QDateTime &PrintDate = {});

// Registers the preview of vendor documents (TPurchaseDocuments).
void RegisterPurchaseDocuments();
