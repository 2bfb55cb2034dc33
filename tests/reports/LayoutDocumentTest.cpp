/*
 * Fills a small document layout from the property's settings and checks what would be printed. The
 * JSON is parsed once, the fill functions change the resulting layout in place, and the renderer
 * turns it into drawn objects whose names and texts are compared. The same layout is then filled
 * again under other settings, so the fill functions must work on one they have already changed.
 */
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "reports/engine/Layout.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/LayoutRender.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include <gtest/gtest.h>

namespace {

// A document layout as the windows that print on layouts have them: the property's block, the tax captions
// and the "produced with" line, and no logo.
const char *const DocumentLayout = R"({"name": "frxDocument", "page": {"size": "Letter"}, "bands": [
    {"kind": "title", "height": 40, "objects": [
        {"name": "mHotelName", "x": 0, "y": 0, "w": 100, "h": 8},
        {"name": "mmoPropertyInfo", "x": 0, "y": 10, "w": 100, "h": 25}]},
    {"kind": "summary", "height": 20, "objects": [
        {"name": "lblTax1", "x": 0, "y": 0, "w": 40, "h": 6, "text": "Tax 1"},
        {"name": "mmoTax1", "x": 40, "y": 0, "w": 40, "h": 6, "text": "[Tax1]"},
        {"name": "lblTax2", "x": 0, "y": 6, "w": 40, "h": 6, "text": "Tax 2"},
        {"name": "mmoTax2", "x": 40, "y": 6, "w": 40, "h": 6, "text": "[Tax2]"},
        {"name": "mmoTotalTax2", "x": 80, "y": 6, "w": 40, "h": 6, "text": "[Tax2]"}]},
    {"kind": "pageFooter", "height": 6, "objects": [
        {"name": "mmoDocProduced", "x": 0, "y": 0, "w": 120, "h": 5}]}]})";

class LayoutDocumentTest : public DocumentTestBase
{
};

} // namespace

TEST_P(LayoutDocumentTest, PropertyBlockTaxCaptionsAndProducedLine)
{
    // The property stores only the state's id; the name "Tyrol" in the address block has to come
    // from this row. Matching on the id lets the statement run again on a database that already
    // has it.
    Exec(QStringLiteral(
        "update or insert into state (stateid, name) values (9001, 'Tyrol') matching (stateid)"));
    SetProp("Adr", QStringLiteral("Main street 1"));
    SetProp("ZIP", QStringLiteral("6020"));
    SetProp("City", QStringLiteral("Innsbruck"));
    SetProp("StateId", QStringLiteral("9001"));
    // No fax is set, yet its caption is still expected at the end of the block, with nothing after
    // it.
    SetProp("Phone", QStringLiteral("+43 512 1"));
    // Texts from the settings are shown as they stand, brackets and all.
    PropertyName = QStringLiteral("[Tax1] Inn");
    TaxName2 = QStringLiteral("City tax");
    CalcTax2 = true;
    // Hides the produced line, so mmoDocProduced must be missing from the drawn objects.
    Prefs->ShowDocProduced = false;

    TLayout layout = ParseLayout(DocumentLayout, QStringLiteral("document"));
    FillReportLogoAndName(layout); // no mHotelLogo: skipped
    FillReportPropertyInfo(layout);
    FillReportDocProduced(layout);
    FillReportTaxLabels(layout, false);
    const TRenderedLayout report = TLayoutRenderer(layout).Render();
    QStringList shown;
    // Hidden objects are not drawn, so the list checks visibility as well as text: the first tax's
    // caption and field are missing from it. The [Tax2] fields are there but empty, as the test
    // supplies no value for them.
    for (const TDrawnObject &o : report.Objects)
        shown.append(o.Object->Name + QLatin1Char('=') + o.Text);
    EXPECT_EQ(shown, (QStringList{
                         QStringLiteral("mHotelName=[Tax1] Inn"),
                         QStringLiteral("mmoPropertyInfo=Main street 1\r\n6020 Innsbruck\r\nTyrol\r\nPhone: "
                                        "+43 512 1\r\nFax: "),
                         QStringLiteral("lblTax2=City tax"), QStringLiteral("mmoTax2="),
                         QStringLiteral("mmoTotalTax2=")}));

    // With totals the total fields follow their tax; the produced line shows with its setting.
    Prefs->ShowDocProduced = true;
    // Turned off after a fill that left the total field visible, so the call with totals has to
    // hide it. The checks below read the layout itself, without rendering again.
    CalcTax2 = false;
    FillReportTaxLabels(layout, true);
    FillReportDocProduced(layout);
    EXPECT_FALSE(layout.FindObject(QStringLiteral("mmoTotalTax2"))->Visible);
    EXPECT_EQ(layout.FindObject(QStringLiteral("mmoDocProduced"))->Text,
              QStringLiteral("Document produced with Keltro Hotel Management System"));
    // The first fill had hidden this object, so the function must also switch it back on, not just
    // off.
    EXPECT_TRUE(layout.FindObject(QStringLiteral("mmoDocProduced"))->Visible);
}

INSTANTIATE_TEST_SUITE_P(Db, LayoutDocumentTest, ::testing::Values(Where::Embedded), WhereName);
