/*
 * Produces the physical inventory in two forms from a dataset the caller owns: an HTML table with
 * selectable columns, and a printed sheet rendered from one of four layouts. TPhysInvPrintouts
 * offers both through the document service, handing the HTML form to TPhysInv and the sheet to
 * RenderPhysInvSheet. Both forms run through the dataset and then put it back on the row where it
 * stood.
 */
#include "reports/inventory/PhysInvReports.h"
#include "data/Dataset.h"
#include "data/controls/PageCommands.h"
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/LayoutPreview.h"

namespace {

// Each pair is a field name and its caption. The position counts: PhysInvCell picks formats by it,
// and the flags in Shown follow the same order.
const char *const PhysInvReportColumns[][2] = {{"code", "Code"},          {"barcode", "Barcode"},
                                               {"name", "Name"},          {"physqty", "Physical Qty"},
                                               {"onhqty", "On Hand Qty"}, {"physdiff", "Difference"},
                                               {"unitname", "Unit"},      {"avgonhcost", "Average Cost"}};

// The text of a row's column: quantities and the cost in their formats, empty when not set.
QString PhysInvCell(Dataset &Rows, int Column)
{
    const Field f = Rows.FieldByName(QLatin1String(PhysInvReportColumns[Column][0]));
    if (f.IsNull()) return {};
    // Columns 3 to 5 are the physical, on hand and difference quantities; column 7 is the average
    // cost.
    if (Column >= 3 && Column <= 5) return QuantityText(f.AsFloat()); // one format down the column
    if (Column == 7) return FormatMoney(f.AsMoney());
    return f.AsString();
}

// Choice is used directly as the index, so it must be from 0 to 3.
const char *const PhysInvSheetLayouts[] = {"frxPhysInv", "frxPhysInvOnHand", "frxPhysInvDiff",
                                           "frxPhysInvCost"};

class TPhysInvPrintouts : public TPhysInvDocuments
{
public:
    void PreviewPhysInvSheet(int Choice, Dataset &Rows, const QString &Title) override
    {
        PreviewLayout(RenderPhysInvSheet(Choice, Rows, Title));
    }
    QString PhysInvHtml(Dataset &Rows, const std::array<bool, 8> &Shown) override
    {
        // The report only borrows the rows, and both they and the column flags have to be set
        // before the HTML is asked for.
        auto report = NewReport<TPhysInv>();
        report->Rows = &Rows;
        report->Shown = Shown;
        return report->GetHTML();
    }
};

} // namespace

void TPhysInv::Create()
{
    TReport::Create();
    Title = QStringLiteral("Physical Inventory");
    ShowDateForm = false;
}

void TPhysInv::BuildBody()
{
    TReport::BuildBody();
    // Covers a report created without a dataset as well as one that is closed or has no rows.
    if (!Rows || !Rows->Active() || Rows->IsEmpty()) {
        AddBody(QStringLiteral("<p>No data</p>"));
        return;
    }
    QString rowTemplate = QStringLiteral("<tr>"), header = QStringLiteral("<tr>");
    for (int c = 0; c < 8; ++c) {
        if (!Shown[size_t(c)]) continue;
        // The field name doubles as the tag in the template, for example {$code}, and the loop
        // over the rows fills it by the same name. Both loops test Shown, so that tags and values
        // match.
        rowTemplate += QStringLiteral("<td>{$%1}</td>").arg(QLatin1String(PhysInvReportColumns[c][0]));
        header += QStringLiteral("<th>%1</th>").arg(QLatin1String(PhysInvReportColumns[c][1]));
    }
    rowTemplate += QStringLiteral("</tr>");
    header += QStringLiteral("</tr>");
    AddBody(QStringLiteral("<table>") + header);
    TTemplateEngine row(rowTemplate);
    // Remembered before the fetch and the loop move the caller's dataset, and restored after the
    // last row.
    const int current = Rows->CurrentRow();
    Rows->FetchAll();
    for (Rows->First(); !Rows->Eof(); Rows->Next()) {
        // The one template object serves all rows, so the values of the previous row are cleared
        // first.
        row.Reset();
        for (int c = 0; c < 8; ++c)
            if (Shown[size_t(c)])
                row.Assign(QLatin1String(PhysInvReportColumns[c][0]), HtmlEscape(PhysInvCell(*Rows, c)));
        QString text;
        row.GetResult(text);
        AddBody(text);
    }
    Rows->SetCurrentRow(current);
    AddBody(QStringLiteral("</table>"));
}

TRenderedLayout RenderPhysInvSheet(int Choice, Dataset &Rows, const QString &Title,
                                   const QDateTime &PrintDate)
{
    TLayout layout = LoadLayout(QLatin1String(PhysInvSheetLayouts[Choice]));
    FillReportLogoAndName(layout);
    // A layout without this object is printed without the title.
    if (TLayoutObject *title = layout.FindObject(QStringLiteral("mTitle"))) {
        title->Text = Title;
        title->Literal = true;
    }
    // The decimals are set on the layout before the renderer is made from it.
    ApplyMoneyDecimals(layout);
    ApplyQuantityDecimals(layout);
    const int current = Rows.CurrentRow();
    TLayoutRenderer renderer(layout);
    renderer.SetDataset(QStringLiteral("frDBDataSet"), &Rows);
    renderer.PrintDate = PrintDate;
    TRenderedLayout rendered = renderer.Render();
    Rows.SetCurrentRow(current);
    return rendered;
}

void RegisterPhysInvDocuments()
{
    RegisterReportClass<TPhysInv>(QStringLiteral("TPhysInv"));
    // Static because the service is registered by pointer and has to outlive this function.
    static TPhysInvPrintouts printouts;
    Services::Register<TPhysInvDocuments>(&printouts);
}
