/*
 * Checks how a panel places its child controls and how it paints a gradient with a slope. The
 * arithmetic is tested first on plain values, through ArrangeSizedControls and SlopeParts, and
 * then on real panels by reading child positions and grabbed pixels. The panel tests reuse numbers
 * from the tables, so a failure in both points to the arithmetic and a failure in the panel alone
 * to its wiring.
 */
#include "foundation/controls/KeltroPanel.h"
#include <QWidget>
#include <gtest/gtest.h>

TEST(ControlsSizing, PlacesVisibleChildrenByLayout)
{
    // Each control is 100 by 23 in a width of 400. From right to left the last control ends at 390
    // and the others stand 105 apart: 290, 185, 80. The sizing holds the horizontal spacing and
    // then the vertical one, so {3, 7} gives x = 3 and 3 + 100 + 3 = 106 at y = 7. A position of
    // (-1, -1) is the starting value and means the control was not moved.
    struct Case
    {
        const char *name;
        TControlsSizing sizing;
        QList<bool> visible;
        QList<QPoint> expected;
    } cases[] = {
        {"right_to_left", {cslRightToLeft, 5, 5}, {true, true, true}, {{80, 5}, {185, 5}, {290, 5}}},
        {"right_to_left_third_hidden",
         {cslRightToLeft, 5, 5},
         {true, true, false},
         {{185, 5}, {290, 5}, {-1, -1}}},
        {"left_to_right", {cslLeftToRight, 5, 5}, {true, true, true}, {{5, 5}, {110, 5}, {215, 5}}},
        {"left_to_right_first_hidden",
         {cslLeftToRight, 3, 7},
         {false, true, true},
         {{-1, -1}, {3, 7}, {106, 7}}},
        // Rows are apart by the horizontal spacing.
        {"top_to_bottom", {cslTopToBottom, 3, 7}, {true, true, true}, {{3, 7}, {3, 33}, {3, 59}}},
        {"bottom_to_top_moves_nothing",
         {cslBottomToTop, 5, 5},
         {true, true, true},
         {{-1, -1}, {-1, -1}, {-1, -1}}},
        {"none_moves_nothing", {cslNone, 5, 5}, {true, true, true}, {{-1, -1}, {-1, -1}, {-1, -1}}},
    };
    for (const Case &c : cases) {
        QList<TSizedControl> controls;
        for (bool visible : c.visible)
            controls.append({QSize(100, 23), visible, QPoint(-1, -1)});
        ArrangeSizedControls(controls, c.sizing, 400);
        for (qsizetype i = 0; i < controls.size(); ++i)
            EXPECT_EQ(controls[i].Pos, c.expected[i]) << c.name << " control " << i;
    }
}

TEST(ControlsSizing, PanelRepacksItsButtonsWhenOneIsHidden)
{
    TKeltroPanel panel;
    panel.resize(400, 33);
    QWidget *buttons[3];
    for (QWidget *&b : buttons) {
        b = new QWidget(&panel);
        b->resize(100, 23);
    }
    panel.SetControlsSizing({cslRightToLeft, 5, 5});
    panel.show();
    EXPECT_EQ(buttons[0]->pos(), QPoint(80, 5));
    EXPECT_EQ(buttons[1]->pos(), QPoint(185, 5));
    EXPECT_EQ(buttons[2]->pos(), QPoint(290, 5));
    // Positions are read straight after hide() without running the event loop, so the panel has to
    // repack within the call.
    buttons[2]->hide();
    EXPECT_EQ(buttons[0]->pos(), QPoint(185, 5));
    EXPECT_EQ(buttons[1]->pos(), QPoint(290, 5));
    buttons[2]->show();
    buttons[2]->resize(50, 23);
    // The right edge stays at 390, so the narrower button starts at 340, and the first one at 340
    // - 2 * 105 = 130.
    EXPECT_EQ(buttons[2]->pos(), QPoint(340, 5));
    EXPECT_EQ(buttons[0]->pos(), QPoint(130, 5));
}

TEST(GradientPanel, SlopeSplitsTheSpanIntoGradientBandAndGradient)
{
    // The expected values are three start and end pairs: gradient, band, gradient. The split lies
    // one past the rounded share: 30 percent of 40 is 12, giving 13, and 25 percent of 50 is 12.5,
    // rounded to 12, also giving 13. A band of 4 around 21 runs from 19 to 23, and a size of 5
    // gives the same band.
    struct Case
    {
        const char *name;
        int start, end, position, size;
        TSlopeParts expected;
    } cases[] = {
        {"no_slope_is_one_gradient", 0, 40, 100, 4, {0, 40, 40, 40, 40, 40}},
        {"size_1_has_no_band", 0, 40, 30, 1, {0, 13, 13, 13, 13, 40}},
        {"size_4_band_around_p", 0, 40, 50, 4, {0, 19, 19, 23, 23, 40}},
        {"size_5_band_is_even", 0, 40, 50, 5, {0, 19, 19, 23, 23, 40}},
        {"half_rounds_to_even", 0, 50, 25, 1, {0, 13, 13, 13, 13, 50}},
        {"offset_start", 10, 50, 30, 1, {10, 23, 23, 23, 23, 50}},
        {"slope_at_0", 0, 40, 0, 2, {0, 0, 0, 2, 2, 40}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SlopeParts(c.start, c.end, c.position, c.size), c.expected) << c.name;
}

TEST(GradientPanel, OutOfRangeSlopeValuesAreIgnored)
{
    TKeltroPanel panel;
    panel.SetSlopePosition(30);
    panel.SetSlopePosition(150);
    panel.SetSlopePosition(-1);
    EXPECT_EQ(panel.SlopePosition(), 30);
    panel.SetSlopeSize(4);
    panel.SetSlopeSize(0);
    EXPECT_EQ(panel.SlopeSize(), 4);
}

TEST(GradientPanel, TopBottomGradientRunsFromStartToMiddleToEndColour)
{
    TKeltroPanel panel;
    panel.resize(10, 40);
    panel.SetGradientStyle(gsTopBottom);
    panel.SetStartColor(QColor(0, 0, 0));
    panel.SetColor(QColor(200, 100, 0));
    panel.SetEndColor(QColor(0, 0, 250));
    const QImage whole = panel.grab().toImage();
    EXPECT_EQ(whole.pixelColor(5, 0), QColor(0, 0, 0));
    // The last row is band 30 of 32 (the last band is empty): 30/31 of the way, and EndColor plays no part.
    EXPECT_EQ(whole.pixelColor(5, 39), QColor(193, 96, 0));
    // As in the table, 30 percent of 40 rows splits at row 13: start colour to panel colour above
    // it, panel colour to end colour from there on.
    panel.SetSlopePosition(30);
    panel.SetSlopeSize(1);
    const QImage sloped = panel.grab().toImage();
    // Over 13 rows bands 0 to 2 all start on row 0 and the later band wins; likewise at row 13.
    EXPECT_EQ(sloped.pixelColor(5, 0), QColor(12, 6, 0));
    // This is band 1 of the second gradient, 1/31 of the way, with fractions cut off: 200 - 200/31
    // = 193.5 gives 193, and 250/31 = 8.06 gives 8.
    EXPECT_EQ(sloped.pixelColor(5, 13), QColor(193, 96, 8));
    EXPECT_EQ(sloped.pixelColor(5, 39).blue(), 241) << "last band of the second gradient";
}
