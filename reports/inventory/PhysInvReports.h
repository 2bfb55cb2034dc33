#pragma once
#include "reports/engine/LayoutRender.h"
#include "reports/engine/Report.h"
#include <array>

class Dataset;

// The physical inventory page as an HTML page: the columns the page's grid shows, in their fixed order.
class TPhysInv : public TReport
{
public:
    void Create() override;
    void BuildBody() override;

    Dataset *Rows = nullptr; // the page's rows
    // code, barcode, name, physqty, onhqty, physdiff, unitname, avgonhcost
    std::array<bool, 8> Shown{true, true, true, true, true, true, true, true};
};

// Count sheet Choice (0 to 3) of the page's rows under Title. PrintDate: now when not valid.
TRenderedLayout RenderPhysInvSheet(int Choice, Dataset &Rows, const QString &Title,
                                   const QDateTime &PrintDate = {});

// Registers TPhysInv by name and the printouts of the physical inventory page (TPhysInvDocuments).
void RegisterPhysInvDocuments();
