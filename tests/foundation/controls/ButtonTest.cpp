/*
 * Exercises TKeltroButton with Qt events and direct calls. The keyboard tests share a window with
 * a Default and a Cancel button and count clicks while the focus moves between widgets. The others
 * build their own button and check what a click sets off, and how kinds, presets, fading and
 * captions change its state. Tests that depend on focus, shortcuts or fading first wait until the
 * window is active or exposed.
 */
#include "foundation/controls/KeltroButton.h"
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A shown window with an edit, a radio button, a plain push button and a Default and a Cancel button.
struct DialogKeysFixture : ::testing::Test
{
    // A plain QWidget, so QDialog's own handling of Enter and Esc cannot produce the clicks
    // counted here. It owns the child widgets below.
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);
    QRadioButton *radio = new QRadioButton(QStringLiteral("r"), &window);
    QPushButton *push = new QPushButton(QStringLiteral("p"), &window);
    TKeltroButton *ok = new TKeltroButton(&window);
    TKeltroButton *cancel = new TKeltroButton(&window);
    int okClicks = 0, cancelClicks = 0;

    void SetUp() override
    {
        ok->SetDefault(true);
        cancel->SetCancel(true);
        QObject::connect(ok, &QAbstractButton::clicked, [this] { ++okClicks; });
        QObject::connect(cancel, &QAbstractButton::clicked, [this] { ++cancelClicks; });
        window.show();
        QApplication::setActiveWindow(&window);
        // Keyboard focus needs an active window; a failed assertion here keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void press(QWidget *focused, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focus has to move first, since it decides which button answers the key.
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key(key), modifiers);
    }
};

void Enter(TKeltroButton &b)
{
    // sendEvent returns after the event is handled, so callers can check the state at once.
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &e);
}

void Leave(TKeltroButton &b)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&b, &e);
}

} // namespace

TEST_F(DialogKeysFixture, EnterClicksTheDefaultButtonUnlessAPushButtonHasTheFocus)
{
    press(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks, 1) << "from an edit";
    press(radio, Qt::Key_Enter);
    EXPECT_EQ(okClicks, 2) << "from a radio button";
    press(push, Qt::Key_Return);
    EXPECT_EQ(okClicks, 2) << "a focused push button keeps the key";
    press(cancel, Qt::Key_Return);
    EXPECT_EQ(okClicks, 2);
    EXPECT_EQ(cancelClicks, 1) << "a focused kit button clicks itself";
}

TEST_F(DialogKeysFixture, EscClicksTheCancelButtonOnlyWithoutModifiers)
{
    press(edit, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(cancelClicks, 0);
    press(edit, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(cancelClicks, 0);
    press(edit, Qt::Key_Escape);
    EXPECT_EQ(cancelClicks, 1);
    cancel->setEnabled(false);
    press(edit, Qt::Key_Escape);
    EXPECT_EQ(cancelClicks, 1) << "a disabled Cancel button does not act";
}

TEST_F(DialogKeysFixture, HiddenDefaultButtonTakesEnterWithoutClicking)
{
    ok->hide();
    press(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks, 0);
    // The key must not leave the hidden button in its pressed state.
    EXPECT_FALSE(ok->Pressed());
}

TEST(KeltroButton, MouseClickRunsOnClickModalResultAndAction)
{
    QDialog dialog;
    auto *button = new TKeltroButton(&dialog);
    // Declared after the dialog and so destroyed before it: the button outlives its action here.
    QAction action(QStringLiteral("Save"));
    int clicks = 0, triggers = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    QObject::connect(&action, &QAction::triggered, [&] { ++triggers; });
    button->SetAction(&action);
    button->SetModalResult(6);
    dialog.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(dialog.result(), 6);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(button->Caption(), QStringLiteral("Save")) << "the caption follows the action";

    // Disabling the action disables the button, so Click() must leave both counters at 1.
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(triggers, 1);
}

TEST(KeltroButton, DropDownOpensAfterTheResultIsSetAndBeforeTheDialogCloses)
{
    QDialog dialog;
    auto *button = new TKeltroButton(&dialog);
    QMenu menu;
    menu.addAction(QStringLiteral("one"));
    button->SetPopupMenu(&menu);
    button->SetModalResult(1);
    dialog.show();
    // Stays -1 if the menu never opens.
    int resultWhileOpen = -1;
    bool visibleWhileOpen = false;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        resultWhileOpen = dialog.result();
        visibleWhileOpen = dialog.isVisible();
        // aboutToShow comes before the menu is on screen, so closing it is left to the event loop.
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    button->Click();
    EXPECT_EQ(resultWhileOpen, 1);
    EXPECT_TRUE(visibleWhileOpen);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(KeltroButton, AcceleratorClicks)
{
    QWidget window;
    auto *button = new TKeltroButton(&window);
    button->SetCaption(QStringLiteral("&Save"));
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The key goes to the window, not the button: the ampersand makes Alt+S a shortcut, which
    // needs the window to be active.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST(KeltroButton, KindSetsGlyphCaptionAndModalResult)
{
    TKeltroButton button;
    button.SetKind(bkOK);
    EXPECT_EQ(button.Kind(), bkOK);
    EXPECT_EQ(button.ModalResult(), 1);
    EXPECT_EQ(button.NumGlyphs(), 2);
    // Two frames side by side, each 18 x 18.
    EXPECT_EQ(button.Glyph().size(), QSize(36, 18));
    EXPECT_EQ(button.Caption(), QStringLiteral("OK"));
    button.SetKind(bkAll);
    EXPECT_EQ(button.Glyph().size(), QSize(36, 19));
    EXPECT_EQ(button.ModalResult(), 8);
    button.SetModalResult(2);
    EXPECT_EQ(button.Kind(), bkCustom) << "a modal result of its own makes the kind custom";
    // The kind is already custom, so a stock kind is set again to show that a new glyph alone
    // resets it.
    button.SetKind(bkNo);
    button.SetGlyph(QImage(48, 16, QImage::Format_RGB32));
    EXPECT_EQ(button.Kind(), bkCustom);
    // The frame count follows from the size: 48 / 16 = 3 square frames.
    EXPECT_EQ(button.NumGlyphs(), 3);
    button.SetGlyph(QImage());
    EXPECT_EQ(button.NumGlyphs(), 0);
}

TEST(KeltroButton, HighlightFadesOutInStepsAfterTheMouseLeaves)
{
    QWidget window;
    TKeltroButton *button = new TKeltroButton(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    Enter(*button);
    EXPECT_TRUE(button->Hot());
    EXPECT_EQ(button->FadeLevel(), 8);
    Leave(*button);
    EXPECT_EQ(button->FadeLevel(), 0) << "without SlowDecease the highlight goes at once";

    button->SetSlowDecease(true);
    Enter(*button);
    Leave(*button);
    EXPECT_FALSE(button->Hot());
    EXPECT_EQ(button->FadeLevel(), 8);
    // The level falls by a timer, so the wait has to run the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(button->FadeLevel() < 8, 1000);
    const int during = button->FadeLevel();
    EXPECT_GT(during, 0);
    Enter(*button);
    EXPECT_EQ(button->FadeLevel(), 8) << "re-entering restores the full highlight";
    // No Leave follows this Enter, yet the level is expected to go down to 0. The second wait also
    // lets the fade finish before SlowDecease is switched off.
    QTRY_VERIFY_WITH_TIMEOUT(button->FadeLevel() < 8, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(button->FadeLevel(), 0, 2000);

    button->SetSlowDecease(false);
    Enter(*button);
    Leave(*button);
    EXPECT_EQ(button->FadeLevel(), 0);
}

TEST(KeltroButton, ColorStylePresetWritesColoursAndStyle)
{
    TKeltroButton button;
    button.SetColorStyle(lcsNavy);
    EXPECT_EQ(button.Style(), bsRuled);
    EXPECT_EQ(button.Color(), QColor(0x00, 0x30, 0x60));
    EXPECT_EQ(button.FontColor(), QColor(Qt::white));
    // Red differs from the navy preset, so a colour written by lcsCustom would show.
    button.SetColor(Qt::red);
    button.SetColorStyle(lcsCustom);
    EXPECT_EQ(button.Color(), QColor(Qt::red)) << "custom changes nothing";
}

// A button in a layout is never narrower than its one-line caption ("New Reservation", "Open Cash Drawer");
// short captions keep the usual width, and a word-wrapped caption leaves the width to its owner.
TEST(KeltroButton, CaptionFitsInALayout)
{
    QWidget bar;
    auto *row = new QHBoxLayout(&bar);
    auto *longer = new TKeltroButton(&bar);
    longer->setText(QStringLiteral("Open Cash Drawer and more"));
    auto *shorter = new TKeltroButton(&bar);
    shorter->setText(QStringLiteral("OK"));
    row->addWidget(longer);
    row->addWidget(shorter);
    // Too narrow for both buttons, which pushes the layout to their minimum widths.
    bar.resize(50, 30);
    bar.show();
    // Delivers pending layout requests now, so the widths are settled when read.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GE(longer->width(), longer->fontMetrics().horizontalAdvance(longer->text()) + 24);
    EXPECT_EQ(shorter->sizeHint(), QSize(100, 23));
    longer->SetWordWrap(true);
    EXPECT_EQ(longer->sizeHint(), QSize(100, 23));
}
