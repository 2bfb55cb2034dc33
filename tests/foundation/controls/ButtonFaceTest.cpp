/*
 * Checks the drawing arithmetic of the button face: gradient bands, corner colours, glyph frames,
 * state colours, placement, caption cutting and presets. Several tests run a table of named cases
 * through one free function and compare exactly, so truncation is part of what they fix. A default
 * TButtonFace of 100 x 23 is the usual starting point for the expected pixels. Only the last test
 * paints, into an image, and finds the glyph by its colour.
 */
#include "foundation/controls/KeltroButtonFace.h"
#include "foundation/controls/KeltroButtonUtils.h"
#include <QPainter>
#include <gtest/gtest.h>

TEST(GradientBands, ThirtyTwoBandsWithTruncatedSteps)
{
    // Steps of exactly 1, 2 and 3 per band over 62 rows: band i starts at 2i and is 3 rows long.
    const QList<TGradientBand> bands = GradientBands(QColor(0, 0, 0), QColor(31, 62, 93), 0, 62);
    ASSERT_EQ(bands.size(), 32);
    EXPECT_EQ(bands[0], (TGradientBand{0, 3, QColor(0, 0, 0)}));
    EXPECT_EQ(bands[10], (TGradientBand{20, 23, QColor(10, 20, 30)}));
    // 60 + 3 would be 63, so the end of the span limits this band to two rows.
    EXPECT_EQ(bands[30], (TGradientBand{60, 62, QColor(30, 60, 90)})) << "cut at the end";
    EXPECT_EQ(bands[31].From, 62);
    EXPECT_EQ(bands[31].To, 62) << "the last band is empty";

    // A span shorter than 31: bands of one row, several starting on the same row (the later one wins).
    const QList<TGradientBand> short_ = GradientBands(QColor(255, 0, 0), QColor(0, 0, 0), 5, 15);
    // Band 3 starts at 5 + 30 / 31 = 5 and band 4 at 5 + 40 / 31 = 6. A step truncated before
    // multiplying would be 0 rows and keep the bands on row 5.
    EXPECT_EQ(short_[3], (TGradientBand{5, 6, QColor(230, 0, 0)})) << "255 - 3 * 255 / 31 = 230.3";
    EXPECT_EQ(short_[4].From, 6);
    EXPECT_EQ(short_[30], (TGradientBand{14, 15, QColor(8, 0, 0)}));
}

TEST(RoundedShape, CornerSegmentColourRunsAlongTheArcThenInward)
{
    // The blend from a to b runs over radius - 1 segments, then towards f over depth - 1 passes.
    // Segment 3 of 10 is 3/9 of the way to b, so (30, 60, 3); pass 2 goes 2/9 further towards 200,
    // and 67.8, 91.1 and 46.8 are cut to (67, 91, 46). A radius or depth of 1 would make a divisor
    // 0, so the colour stays unmoved.
    const QColor a(0, 0, 0), b(90, 180, 9), f(200, 200, 200);
    struct Case
    {
        const char *name;
        int radius, depth, segment, pass;
        QColor expected;
    } cases[] = {
        {"first_segment_outer_pass", 10, 10, 0, 0, a},
        {"last_segment_outer_pass", 10, 10, 9, 0, b},
        {"innermost_pass_is_face", 10, 10, 4, 9, f},
        {"third_segment", 10, 10, 3, 0, QColor(30, 60, 3)},
        {"third_segment_pass_2", 10, 10, 3, 2, QColor(67, 91, 46)},
        {"radius_1_keeps_first", 1, 10, 0, 0, a},
        {"depth_1_has_no_inward_step", 10, 1, 9, 0, b},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CornerSegmentColor(a, b, f, c.radius, c.depth, c.segment, c.pass), c.expected) << c.name;
}

TEST(ButtonFace, GlyphFrameFollowsStateAndFrameCount)
{
    // Frames stand in the order normal, disabled, pressed, highlighted. Disabled outranks pressed,
    // pressed outranks highlighted, and a state whose frame the glyph lacks falls back to frame 0.
    struct Case
    {
        const char *name;
        int frames;
        bool enabled, highlighted, pressed;
        int expected;
    } cases[] = {
        {"disabled", 4, false, true, true, 1},
        {"normal", 4, true, false, false, 0},
        {"two_frames_pressed", 2, true, false, true, 0},
        {"two_frames_highlighted", 2, true, true, false, 0},
        {"three_frames_highlighted", 3, true, true, false, 0},
        {"three_frames_pressed", 3, true, false, true, 2},
        {"four_frames_highlighted", 4, true, true, false, 3},
        {"four_frames_pressed_and_highlighted", 4, true, true, true, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GlyphFrameIndex(c.frames, c.enabled, c.highlighted, c.pressed), c.expected) << c.name;
}

TEST(ButtonFace, StateColourBlendsHotTrackByFadeLevel)
{
    // FadeLevel counts eighths of the way from Color to HotTrackColor, so level 1 gives (10, 20,
    // 30). A valid ColorWhenDown replaces the blend while pressed; disabled overrides both.
    struct Case
    {
        const char *name;
        int fade;
        bool enabled, pressed;
        QColor colorWhenDown;
        QColor expected;
    } cases[] = {
        {"no_fade", 0, true, false, QColor(), QColor(0, 0, 0)},
        {"full_fade", 8, true, false, QColor(), QColor(80, 160, 240)},
        {"half", 4, true, false, QColor(), QColor(40, 80, 120)},
        {"one_eighth", 1, true, false, QColor(), QColor(10, 20, 30)},
        {"disabled_ignores_hot_track", 8, false, false, QColor(), QColor(0, 0, 0)},
        {"pressed_takes_color_when_down", 8, true, true, QColor(1, 2, 3), QColor(1, 2, 3)},
        {"pressed_without_color_when_down", 4, true, true, QColor(), QColor(40, 80, 120)},
        {"disabled_is_never_pressed", 0, false, true, QColor(1, 2, 3), QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        TButtonFace face;
        face.Color = QColor(0, 0, 0);
        face.HotTrackColor = QColor(80, 160, 240);
        face.FadeLevel = c.fade;
        face.Enabled = c.enabled;
        face.Pressed = c.pressed;
        face.ColorWhenDown = c.colorWhenDown;
        EXPECT_EQ(ButtonStateColor(face), c.expected) << c.name;
    }
}

// Margin and gap are 4 each. With the glyph at the left the caption gets 4 + 16 + 4 = 24 to 96,
// but the glyph follows the measured text: the block of 16 + 4 + 40 starts at (100 - 60) / 2 = 20
// when centred and at 96 - 60 = 36 when right-aligned.
TEST(ButtonFace, PlacesCaptionAndGlyphByLayoutAlignmentAndShift)
{
    // A 100 x 23 face, a 16 x 16 glyph frame, a caption measuring 40 x 13.
    struct Case
    {
        const char *name;
        TKeltroButtonStyle style;
        // Above or below the text, the glyph is aligned on its own. The pair may start above the
        // face: -5 is (23 - 16 - 4 - 13) / 2, and the second part follows without the gap, at -5 +
        // 16 = 11 or -5 + 13 = 8.
        TKeltroButtonLayout layout;
        TAlignment alignment;
        bool wordWrap;
        // Moves caption and glyph right and down alike, except in bsShape, where the glyph stays
        // and the caption rectangle still ends at the face's edges: 1 + 99 = 100, 6 + 17 = 23.
        int shift;
        QRect caption;
        QPoint glyph;
    } cases[] = {
        {"left_center", bsNormal, blGlyphLeft, taCenter, false, 0, {24, 5, 72, 13}, {20, 3}},
        {"left_right", bsNormal, blGlyphLeft, taRightJustify, false, 0, {24, 5, 72, 13}, {36, 3}},
        {"left_left", bsNormal, blGlyphLeft, taLeftJustify, false, 0, {24, 5, 72, 13}, {4, 3}},
        {"left_wordwrap_ignores_alignment",
         bsNormal,
         blGlyphLeft,
         taCenter,
         true,
         0,
         {24, 5, 72, 13},
         {4, 3}},
        {"left_pressed_shifts", bsNormal, blGlyphLeft, taCenter, false, 1, {25, 6, 72, 13}, {21, 4}},
        {"right_center_pressed", bsNormal, blGlyphRight, taCenter, false, 1, {5, 6, 72, 13}, {65, 4}},
        {"right_right", bsNormal, blGlyphRight, taRightJustify, false, 0, {4, 5, 72, 13}, {80, 3}},
        {"right_wordwrap", bsNormal, blGlyphRight, taRightJustify, true, 0, {4, 5, 72, 13}, {48, 3}},
        {"top_center", bsNormal, blGlyphTop, taCenter, false, 0, {4, 11, 92, 13}, {42, -5}},
        {"bottom_left", bsNormal, blGlyphBottom, taLeftJustify, false, 0, {4, -5, 92, 13}, {4, 8}},
        {"bottom_right", bsNormal, blGlyphBottom, taRightJustify, false, 0, {4, -5, 92, 13}, {80, 8}},
        {"shape_centres_both", bsShape, blGlyphLeft, taLeftJustify, false, 1, {1, 6, 99, 17}, {42, 3}},
    };
    for (const Case &c : cases) {
        TButtonFace face;
        face.Style = c.style;
        face.Layout = c.layout;
        face.Alignment = c.alignment;
        face.WordWrap = c.wordWrap;
        face.Caption = QStringLiteral("Caption");
        const TButtonPlacement place = PlaceButtonContent(face, 16, 16, 40, 13, c.shift);
        EXPECT_EQ(place.CaptionRect, c.caption) << c.name;
        EXPECT_EQ(place.GlyphPos, c.glyph) << c.name;
    }
}

TEST(ButtonFace, EmptyCaptionCentresTheGlyphAlone)
{
    TButtonFace face;
    // Without text the gap must drop out too: (100 - 16) / 2 = 42, where 16 + 4 would give 40.
    const TButtonPlacement place = PlaceButtonContent(face, 16, 16, 0, 0, 0);
    EXPECT_EQ(place.GlyphPos, QPoint(42, 3));
}

TEST(ButtonFace, AvailableWidthAndCaptionCutting)
{
    TButtonFace face;
    // Two margins of 4 leave 92; a glyph beside the text takes its width and the gap, 92 - 16 - 4
    // = 72.
    EXPECT_EQ(AvailableTextWidth(face, 0), 92);
    EXPECT_EQ(AvailableTextWidth(face, 16), 72);
    face.Layout = blGlyphTop;
    EXPECT_EQ(AvailableTextWidth(face, 16), 92) << "a glyph above the text takes no width";
    face.Layout = blGlyphLeft;
    face.Style = bsShape;
    EXPECT_EQ(AvailableTextWidth(face, 16), 92);
    face.Width = 10;
    face.Style = bsNormal;
    EXPECT_EQ(AvailableTextWidth(face, 16), 0) << "never negative";

    const auto tenPerLetter = [](const QString &t) { return int(t.size()) * 10; };
    EXPECT_EQ(FitCaption(QStringLiteral("Abcdef"), 35, tenPerLetter), QStringLiteral("Abc"));
    EXPECT_EQ(FitCaption(QStringLiteral("Abc"), 30, tenPerLetter), QStringLiteral("Abc"));
    EXPECT_EQ(FitCaption(QStringLiteral("Abc"), 5, tenPerLetter), QString());
    for (int available = 0; available <= 70; ++available)
        EXPECT_EQ(FitCaption(QStringLiteral("Abcdef"), available, tenPerLetter).size(),
                  std::min(available / 10, 6))
            << available;

    // A caption of 32,000 characters from a language file: the characters measured stay a small multiple of
    // its length (cutting one character at a time measured about half a billion).
    const QString huge(32000, QLatin1Char('x'));
    // Sums the lengths of all texts measured. The limit is 64,000 characters, and one look at the
    // full caption already uses half of it.
    qint64 measured = 0;
    const auto counting = [&](const QString &t) {
        measured += t.size();
        return int(t.size()) * 10;
    };
    EXPECT_EQ(FitCaption(huge, 95, counting), QString(9, QLatin1Char('x')));
    EXPECT_LT(measured, 2 * huge.size());
}

TEST(ButtonFace, ColourPresetsSetTheWholeLook)
{
    const TColorStylePreset gold = GetColorStylePreset(lcsGold);
    ASSERT_TRUE(gold.Valid);
    EXPECT_EQ(gold.Color, QColor(0xC0, 0xC0, 0x00));
    EXPECT_EQ(gold.HotTrackColor, QColor(0xDF, 0xDF, 0x00));
    // An invalid colour here leaves a pressed button with the blend of Color and HotTrackColor.
    EXPECT_FALSE(gold.ColorWhenDown.isValid());
    EXPECT_EQ(gold.Style, bsModern);

    const TColorStylePreset navy = GetColorStylePreset(lcsNavy);
    EXPECT_EQ(navy.Color, QColor(0x00, 0x30, 0x60));
    EXPECT_EQ(navy.ColorWhenDown, QColor(0x29, 0x65, 0xAD));
    EXPECT_EQ(navy.FontColor, QColor(Qt::white));
    EXPECT_EQ(navy.Style, bsRuled);

    const TColorStylePreset xp = GetColorStylePreset(lcsUltraFlatXP);
    EXPECT_TRUE(xp.Flat);
    EXPECT_EQ(xp.ShadowColor, QColor(0x85, 0x92, 0xB5));
    EXPECT_FALSE(GetColorStylePreset(lcsCustom).Valid);
}

TEST(ButtonFace, PressedFaceShiftsTheContentExceptBoldPress)
{
    // A one-frame red glyph; its bottom-left pixel gives the transparent colour.
    QImage glyph(4, 4, QImage::Format_RGB32);
    glyph.fill(Qt::red);
    glyph.setPixelColor(0, 3, Qt::magenta);
    const auto glyphColumn = [&](TKeltroButtonStyle style, bool pressed, bool enabled = true) {
        TButtonFace face;
        face.Style = style;
        // With all face colours white, red can only come from the glyph.
        face.Color = face.LightColor = face.ShadowColor = Qt::white;
        face.Glyph = glyph;
        face.NumGlyphs = 1;
        face.Pressed = pressed;
        face.Enabled = enabled;
        QImage image(face.Width, face.Height, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintButtonFace(painter, face);
        painter.end();
        // The glyph starts at row (23 - 4) / 2 = 9, or 10 when shifted, so row 11 crosses it
        // either way and misses its last row with the transparent corner.
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, 11) == QColor(Qt::red)) return x;
        return -1;
    };
    const int released = glyphColumn(bsNormal, false);
    EXPECT_EQ(released, 48) << "(100 - 4) / 2";
    EXPECT_EQ(glyphColumn(bsNormal, true), released + 1);
    EXPECT_EQ(glyphColumn(bsModern, true), released + 1);
    EXPECT_EQ(glyphColumn(bsBoldPress, true), released);
    EXPECT_EQ(glyphColumn(bsNormal, true, false), released) << "a disabled button is never pressed";
}
