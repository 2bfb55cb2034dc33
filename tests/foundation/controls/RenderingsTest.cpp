// Renders each control of the kit offscreen in its main states and writes the pictures as PNG files into
// <build>/tests/renderings, so that a person can look at them.
#include "foundation/controls/DataSetAccess.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/KeltroThemesMan.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// One picture of a gallery and the text drawn above it. The pictures may differ in size, as
// Gallery fits its grid to the largest.
struct Cell
{
    QString label;
    QImage image;
};

// The cells in rows of the given number of columns, each under its label, on a light grey ground.
QImage Gallery(const QList<Cell> &cells, int columns)
{
    int cellW = 0, cellH = 0;
    for (const Cell &c : cells) {
        cellW = std::max(cellW, c.image.width());
        cellH = std::max(cellH, c.image.height());
    }
    // The extra width is 8 pixels on either side. The extra height is 4 above the label, 18 from
    // the label's top to the picture, and 2 below.
    cellW += 16;
    cellH += 24;
    // Rounds up so that a last row that is only partly filled still gets its space: 20 cells in 6
    // columns need (20 + 5) / 6 = 4 rows. The number of columns must not be zero.
    const int rows = int((cells.size() + columns - 1) / columns);
    QImage gallery(columns * cellW, rows * cellH, QImage::Format_ARGB32);
    gallery.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter painter(&gallery);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // Cells fill the grid row by row: with 5 columns, cell 7 lands in column 2 of row 1,
        // counting from 0.
        const QPoint at(int(i % columns) * cellW + 8, int(i / columns) * cellH + 4);
        painter.setPen(Qt::black);
        painter.drawText(QRect(at, QSize(cellW - 8, 16)), Qt::AlignLeft | Qt::AlignVCenter, cells[i].label);
        painter.drawImage(at + QPoint(0, 18), cells[i].image);
    }
    return gallery;
}

// Counts the different pixel values, alpha included, by visiting each pixel. A null image has no
// pixels and gives 0.
int DistinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// Returns void because the ASSERT macros need it. A failed assertion leaves only this function, so
// the calling test goes on to its next picture.
void Save(const QString &name, const QImage &image)
{
    const QString dir = TestBinDir() + QStringLiteral("/renderings");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QLatin1Char('/') + name;
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    // The file is read back from disk, so this checks what was really written. A file that cannot
    // be read gives 0 colours and fails too, and a picture needs at least 9 to pass.
    EXPECT_GT(DistinctColours(QImage(path)), 8) << name.toStdString() << " looks blank";
}

// Paints a face without a widget, so that hot, fading and pressed states can be set directly in
// the struct, with no mouse or timer involved. The picture takes its size from the face.
QImage PaintFace(const TButtonFace &face)
{
    QImage image(face.Width, face.Height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so whatever the face leaves unpainted would otherwise
    // show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintButtonFace(painter, face);
    return image;
}

} // namespace

TEST(Renderings, ButtonStylesStatesPresetsAndKinds)
{
    // Indexed by the style's enum value, so the names must stay in the order of the enum, starting
    // at 0.
    const char *styleNames[] = {"bsNormal", "bsBoldPress", "bsModern", "bsOld",
                                "bsShape",  "bsRuled",     "bsTool"};
    QList<Cell> cells;
    for (int style = bsNormal; style <= bsTool; ++style) {
        TKeltroButton button;
        button.resize(110, style == bsTool ? 40 : 27);
        button.SetKind(bkOK);
        button.SetCaption(QStringLiteral("&Save"));
        button.SetStyle(TKeltroButtonStyle(style));
        button.SetHotTrackColor(QColor(0xFF, 0xE0, 0xA0));
        button.SetColorWhenDown(QColor(0xC0, 0xC0, 0xC0));
        const QString name = QString::fromLatin1(styleNames[style]);
        cells.append({name + QStringLiteral(" normal"), button.grab().toImage()});
        // The face is a copy taken from the button, and the changes to it add up: the pressed
        // picture is still highlighted and has the fade level 4 of the picture before it.
        TButtonFace face = button.Face();
        face.Highlighted = true;
        face.FadeLevel = 8;
        cells.append({name + QStringLiteral(" hot"), PaintFace(face)});
        face.FadeLevel = 4;
        cells.append({name + QStringLiteral(" fading"), PaintFace(face)});
        face.Pressed = true;
        cells.append({name + QStringLiteral(" pressed"), PaintFace(face)});
        // The normal and disabled states are grabbed from the real widget, unlike the three
        // between them.
        button.setEnabled(false);
        cells.append({name + QStringLiteral(" disabled"), button.grab().toImage()});
    }
    // Five columns match the five pictures per style, which gives each style its own row. A
    // further state needs a further column.
    Save(QStringLiteral("button-styles.png"), Gallery(cells, 5));

    cells.clear();
    // Here the index is preset - 1, as the presets are numbered from 1. The order must again
    // follow the enum.
    const char *presetNames[] = {"lcsGold",       "lcsChrome",      "lcsBlue", "lcsRed",     "lcsUltraFlat1",
                                 "lcsUltraFlat2", "lcsUltraFlatXP", "lcsAqua", "lcsDefault", "lcsNavy"};
    for (int preset = lcsGold; preset <= lcsNavy; ++preset) {
        TKeltroButton button;
        button.SetCaption(QStringLiteral("Preset"));
        button.SetColorStyle(TKeltroColorStyle(preset));
        TButtonFace face = button.Face();
        cells.append({QString::fromLatin1(presetNames[preset - 1]), PaintFace(face)});
        face.Highlighted = true;
        face.FadeLevel = 8;
        cells.append({QStringLiteral("hot"), PaintFace(face)});
    }
    // Each preset adds a plain and a hot picture, so six columns hold three presets side by side.
    Save(QStringLiteral("button-presets.png"), Gallery(cells, 6));

    cells.clear();
    for (int kind = bkOK; kind <= bkAll; ++kind) {
        TKeltroButton button;
        button.SetKind(TKeltroButtonKind(kind));
        // The label is read back from the button, so it shows the caption that goes with the kind.
        cells.append({button.Caption(), button.grab().toImage()});
    }
    const char *layoutNames[] = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
    for (int layout = blGlyphLeft; layout <= blGlyphBottom; ++layout) {
        TKeltroButton button;
        // Relies on the top and bottom layouts coming after left and right in the enum. With the
        // glyph above or below the caption, the button needs more height.
        button.resize(100, layout >= blGlyphTop ? 44 : 27);
        button.SetKind(bkRetry);
        button.SetLayout(TKeltroButtonLayout(layout));
        cells.append({QString::fromLatin1(layoutNames[layout]), button.grab().toImage()});
    }
    TKeltroButton dropDown;
    QMenu menu;
    dropDown.SetCaption(QStringLiteral("More"));
    dropDown.SetPopupMenu(&menu);
    cells.append({QStringLiteral("drop-down"), dropDown.grab().toImage()});
    TKeltroButton longCaption;
    longCaption.SetCaption(QStringLiteral("A caption far too long for the button"));
    cells.append({QStringLiteral("cut caption"), longCaption.grab().toImage()});
    // The same button is pictured twice, first cut off at its default size, then taller and with
    // word wrap.
    longCaption.resize(100, 40);
    longCaption.SetWordWrap(true);
    cells.append({QStringLiteral("word wrap"), longCaption.grab().toImage()});
    Save(QStringLiteral("button-kinds.png"), Gallery(cells, 6));
}

TEST(Renderings, PanelGradientsAndButtonBar)
{
    QList<Cell> cells;
    // Each call builds its own panel with common colours and keeps only the picture. The setUp
    // function runs after those defaults, so its settings win, and before the grab, so they are
    // visible. The label serves as the panel's caption as well.
    const auto render = [&](const QString &label, const std::function<void(TKeltroPanel &)> &setUp) {
        TKeltroPanel panel;
        panel.resize(360, 60);
        panel.SetColor(QColor(0x40, 0x70, 0xB0));
        panel.SetStartColor(QColor(0xE0, 0xF0, 0xFF));
        panel.SetEndColor(QColor(0x10, 0x20, 0x50));
        panel.SetCaption(label);
        setUp(panel);
        panel.show();
        cells.append({label, panel.grab().toImage()});
    };
    render(QStringLiteral("gsNone, sunken frame"), [](TKeltroPanel &p) {
        p.SetColor(QColor(0xF0, 0xE0, 0xC0));
        p.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    });
    render(QStringLiteral("gsTopBottom"), [](TKeltroPanel &p) { p.SetGradientStyle(gsTopBottom); });
    render(QStringLiteral("gsTopBottom, slope 40, band 6"), [](TKeltroPanel &p) {
        p.SetGradientStyle(gsTopBottom);
        p.SetSlopePosition(40);
        p.SetSlopeSize(6);
    });
    render(QStringLiteral("gsLeftRight, slope 70"), [](TKeltroPanel &p) {
        p.SetGradientStyle(gsLeftRight);
        p.SetSlopePosition(70);
        p.SetSlopeSize(1);
    });
    render(QStringLiteral("button bar right to left, one hidden"), [](TKeltroPanel &p) {
        p.SetGradientStyle(gsTopBottom);
        p.SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (const char *caption : {"OK", "Hidden", "Cancel"}) {
            // The panel is the parent and deletes the buttons when render returns.
            auto *b = new TKeltroButton(&p);
            b->SetCaption(QString::fromLatin1(caption));
            b->SetStyle(bsModern);
            // The middle button is hidden before the sizing is set, so the picture should show OK
            // and Cancel side by side without a gap.
            b->setVisible(QLatin1String(caption) != QLatin1String("Hidden"));
        }
        p.SetControlsSizing({cslRightToLeft, 5, 5});
    });
    Save(QStringLiteral("panels.png"), Gallery(cells, 1));
}

namespace {

// Payment options with a key, a name, a tile colour ($00BBGGRR) and a note.
void FillPayOptions(QStandardItemModel &model)
{
    // The list views look fields up by these header texts, so a renamed header also has to be
    // changed where the fields are set.
    model.setHorizontalHeaderLabels({"payoptionid", "name", "color", "note"});
    // The low byte is red: 0x3CB371 means red 0x71, green 0xB3, blue 0x3C.
    const std::tuple<int, const char *, int, const char *> rows[] = {
        {1, "Cash", 0x3CB371, "drawer"},
        {2, "Visa card", 0xE16941, "terminal"},
        {3, "Room charge", 0x2A8AE8, "folio"},
        {4, "Gift card with a long name", 0x7A3DB8, "balance"},
        {5, "Voucher", 0x808080, "paper"}};
    for (const auto &[id, name, color, note] : rows)
        model.appendRow({new QStandardItem(QString::number(id)), new QStandardItem(QString::fromLatin1(name)),
                         new QStandardItem(QString::number(color)),
                         new QStandardItem(QString::fromLatin1(note))});
}

} // namespace

TEST(Renderings, GridSortedWithAHiddenColumn)
{
    QStandardItemModel model;
    FillPayOptions(model);
    TModelDataSet dataSet(&model);
    TKeltroDBGrid grid;
    grid.SetDataSet(&dataSet);
    grid.resize(420, 200);
    // Column 2 is the colour, whose raw number would mean nothing to a person looking at the
    // picture.
    grid.setColumnHidden(2, true);
    // One click on the name title is enough for the descending order that is expected below.
    grid.TitleClick(1);
    grid.setCurrentIndex(model.index(2, 1));
    grid.show();
    const QImage image = grid.grab().toImage();
    EXPECT_EQ(grid.GetOrderByClause(), QStringLiteral("ORDER BY name desc"));
    Save(QStringLiteral("grid.png"), image);
}

TEST(Renderings, ListViewTilesAndReport)
{
    QStandardItemModel model;
    FillPayOptions(model);
    TModelDataSet dataSet(&model);
    QList<Cell> cells;
    TKeltroDBListView tiles;
    tiles.SetDataSet(&dataSet);
    tiles.ValueField = QStringLiteral("payoptionid");
    tiles.IconCaptionField = QStringLiteral("name");
    tiles.ColorField = QStringLiteral("color");
    tiles.SetIconWidth(120);
    tiles.resize(420, 180);
    // The fields and the tile width are set before this call, which builds the tiles from them.
    tiles.LoadFromDataSet();
    // This is a key and not a position, and it can only match once the items are loaded. Key 3
    // happens to be the third row.
    tiles.SetSelectedValue(3);
    tiles.show();
    cells.append({QStringLiteral("icons, 120 x 65, third selected"), tiles.grab().toImage()});

    // Uses the same data set as the tiles, this time as a table. The caption fills the first
    // column and the note the second, matching the two headings.
    TKeltroDBListView report;
    report.SetDataSet(&dataSet);
    report.ValueField = QStringLiteral("payoptionid");
    report.IconCaptionField = QStringLiteral("name");
    report.SetViewStyle(vsReport);
    report.SetColumns({"Payment option", "Note"});
    report.ReportFields = QStringLiteral("note");
    report.resize(420, 180);
    report.LoadFromDataSet();
    report.ReportView()->setColumnWidth(0, 220);
    report.show();
    cells.append({QStringLiteral("report"), report.grab().toImage()});
    Save(QStringLiteral("listview.png"), Gallery(cells, 1));
}

TEST(Renderings, WindowInTheShippedTheme)
{
    TKeltroThemesMan man(QByteArray{});
    man.SetDirectory(ProgramDir() + QStringLiteral("/Themes"));
    // Stops the test when no theme was found, since theme 0 is chosen further down.
    ASSERT_FALSE(man.ThemesList().isEmpty());
    QWidget window;
    window.resize(420, 220);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adds a panel of fixed height below the earlier ones, so the order of the calls is the order
    // from top to bottom. The window owns the panels. The role doubles as the caption, which makes
    // each area recognisable in the picture; the two button bars clear it again.
    const auto panel = [&](const char *role, int height) {
        auto *p = new TKeltroPanel(&window);
        p->SetRole(QString::fromLatin1(role));
        p->SetCaption(QString::fromLatin1(role));
        p->setFixedHeight(height);
        layout->addWidget(p);
        return p;
    };
    panel("header", 40);
    TKeltroPanel *tools = panel("topbuttons", 50);
    tools->SetCaption(QString());
    for (const char *caption : {"&New", "&Edit", "&Delete"}) {
        // The buttons are children of the bar and get no position here, as SetControlsSizing below
        // lays them out from the left.
        auto *b = new TKeltroButton(tools);
        b->SetRole(QStringLiteral("maintool"));
        b->resize(100, 40);
        b->SetCaption(QString::fromLatin1(caption));
    }
    tools->SetControlsSizing({cslLeftToRight, 5, 5});
    panel("details", 60);
    TKeltroPanel *bottom = panel("bottombuttons", 34);
    bottom->SetCaption(QString());
    // These two keep their default size and caption, and are laid out from the right.
    for (TKeltroButtonKind kind : {bkOK, bkCancel}) {
        auto *b = new TKeltroButton(bottom);
        b->SetKind(kind);
    }
    bottom->SetControlsSizing({cslRightToLeft, 5, 5});
    // The theme is chosen once the panels and buttons exist and have their roles, and before the
    // window is shown and grabbed.
    man.SetThemeIndex(0);
    window.show();
    Save(QStringLiteral("themed-window.png"), window.grab().toImage());
}
