/*
 * Renders a vendor document and offers its preview as a service. The layout is changed first, then
 * the document, its lines and its vendor are queried and given to the renderer by name.
 * RegisterPurchaseDocuments makes the preview reachable through Services, and that preview calls
 * RenderVOrderLayout on the data module's connection.
 */
#include "reports/documents/VOrderLayout.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/LayoutPreview.h"
#include <QObject>

TRenderedLayout RenderVOrderLayout(Connection &Co, int VOrderId, const QString &Title,
                                   const QDateTime &PrintDate)
{
    TLayout layout = LoadLayout(QStringLiteral("frxVOrder"));
    if (TLayoutObject *title = layout.FindObject(QStringLiteral("mTitle"))) {
        title->Text = Title;
        title->Literal = true;
    }
    FillReportLogoAndName(layout);
    FillReportPropertyInfo(layout);
    FillReportDocProduced(layout);
    ApplyMoneyDecimals(layout);
    ApplyQuantityDecimals(layout);
    FillReportTaxLabels(layout, false);

    QObject owner;
    auto *order = new Dataset(Co, &owner);
    order->SetSQL(QStringLiteral("select * from VOrder where vorderid=:vorderid"));
    order->ParamByName(QStringLiteral("vorderid")).SetValue(VOrderId);
    order->Open();
    auto *items = new Dataset(Co, &owner);
    // The database works out each line's extended cost, so 3 at 2.50 gives 7.50; the inner join
    // leaves out a line whose item does not exist.
    items->SetSQL(QStringLiteral("select l.*, i.name, l.qty * l.cost as extcost from VOItem l join Item i on "
                                 "i.itemid = l.itemid where l.vorderid=:vorderid order by l.voitemid"));
    items->ParamByName(QStringLiteral("vorderid")).SetValue(VOrderId);
    items->Open();
    auto *vendor = new Dataset(Co, &owner);
    vendor->SetSQL(QStringLiteral("select * from Vendor where vendorid=:vendorid"));
    // Needs the order already open: the vendor's id is read once from its row.
    vendor->ParamByName(QStringLiteral("vendorid"))
        .SetValue(order->FieldByName(QStringLiteral("vendorid")).Value());
    vendor->Open();

    TLayoutRenderer renderer(layout);
    renderer.SetDataset(QStringLiteral("VOrder"), order);
    renderer.SetDataset(QStringLiteral("VOItems"), items);
    renderer.SetDataset(QStringLiteral("Vendor"), vendor);
    renderer.PrintDate = PrintDate;
    return renderer.Render();
}

namespace {

class TPurchaseDocumentPreview : public TPurchaseDocuments
{
public:
    void PreviewVOrderLayout(int VOrderId, const QString &Title) override
    {
        PreviewLayout(RenderVOrderLayout(frmDM->co, VOrderId, Title));
    }
};

} // namespace

void RegisterPurchaseDocuments()
{
    // Static, because Services is given its address and the object has to outlive this call.
    static TPurchaseDocumentPreview documents;
    Services::Register<TPurchaseDocuments>(&documents);
}
