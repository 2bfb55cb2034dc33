/*
 * Turns the text of a bill into a ready page layout and hands it to the layout preview.
 * RenderBillLayout stacks the logo and then the text lines from the top margin down, starting a
 * new page when the next object would cross the bottom margin. The preview service only passes its
 * arguments through, and RegisterBillPreview makes it available to the rest of the program.
 */
#include "reports/documents/BillLayout.h"
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include "devices/printing/POSPrinter.h"
#include "reports/engine/LayoutPreview.h"
#include <QFont>
#include <QImage>
#include <algorithm>

namespace {

// An inch is 25.4 mm and 72 points, so one point is about 0.353 mm.
constexpr double BillMmPerPoint = 25.4 / 72;

} // namespace

TRenderedLayout RenderBillLayout(const QString &Text, const QFont &Font, const QImage &Logo)
{
    TLayout page;
    page.Name = QStringLiteral("frBill");
    TRenderedLayout report;
    report.Name = page.Name;
    report.PageSize = page.PageSize;
    report.PageWidth = page.PageWidth();
    report.PageHeight = page.PageHeight();
    report.PageCount = 1;

    TLayoutObject line;
    line.Name = QStringLiteral("mMain");
    // A font sized in pixels reports a point size of -1; 9 points are used then, so heights and
    // widths stay positive.
    line.FontSize = Font.pointSizeF() > 0 ? Font.pointSizeF() : 9;
    line.Bold = Font.bold();
    line.FixedPitch = true;
    line.Literal = true;
    // Line spacing is 1.2 times the font size: 9 points give about 3.8 mm.
    line.H = line.FontSize * BillMmPerPoint * 1.2;
    line.W = report.PageWidth - page.MarginLeft - page.MarginRight;
    const QStringList lines = BillTextLines(Text);
    double top = page.MarginTop;
    // Puts one object at the current height and moves down by its height. Calls must come in
    // reading order, because the page count and the height carry over from one call to the next.
    const auto place = [&](const QSharedPointer<const TLayoutObject> &Object, const QString &Shown) {
        // The second test keeps an object taller than the page from leaving an empty page before
        // it: at the top margin it is placed anyway.
        if (top + Object->H > report.PageHeight - page.MarginBottom && top > page.MarginTop) {
            ++report.PageCount;
            top = page.MarginTop;
        }
        TDrawnObject drawn;
        drawn.Page = report.PageCount;
        drawn.BandInstance = int(report.Objects.size()) + 1;
        drawn.Band = QStringLiteral("MasterData1");
        drawn.Object = Object;
        drawn.Box = QRectF(page.MarginLeft, top, Object->W, Object->H);
        drawn.Text = Shown;
        report.Objects.append(drawn);
        top += Object->H;
    };
    if (!Logo.isNull()) {
        // As wide as the longest line (the printer's paper), its proportions kept.
        qsizetype chars = 0;
        for (const QString &text : lines)
            chars = std::max(chars, text.size());
        TLayoutObject logo;
        logo.Name = QStringLiteral("mHotelLogo");
        logo.Type = TObjectType::Picture;
        logo.Picture = Logo;
        // A character is taken as 0.6 of the font size wide: 40 characters at 9 points give about
        // 76 mm. At least 10 characters are counted, so a bill with short or no lines keeps a
        // visible logo, and the printable width is the upper limit.
        logo.W = std::min(line.W, std::max<qsizetype>(chars, 10) * line.FontSize * BillMmPerPoint * 0.6);
        logo.H = logo.W * Logo.height() / std::max(1, Logo.width());
        place(QSharedPointer<const TLayoutObject>::create(logo), QString());
    }
    // All lines share one layout object, since they differ only in the text and box kept in each
    // drawn object.
    const auto shared = QSharedPointer<const TLayoutObject>::create(line);
    for (const QString &text : lines)
        place(shared, text);
    return report;
}

namespace {

class TBillPreviewService : public TBillPreview
{
public:
    void PreviewBill(const QString &Text, const QFont &Font, const QImage &Logo) override
    {
        PreviewLayout(RenderBillLayout(Text, Font, Logo));
    }
};

} // namespace

void RegisterBillPreview()
{
    // Static, because the registered pointer must stay valid after this function returns.
    static TBillPreviewService preview;
    Services::Register<TBillPreview>(&preview);
}
