/*
 * Exercises the on-screen keyboard: what its keys write into different kinds of fields, how Shift,
 * Clear and Enter behave, where the window is placed, and how its captions follow the language.
 * Keys are found by caption and clicked with the mouse, and the text then appears in the control
 * last given to SetTarget. Placement is tested apart from any window through TouchPanelPos, which
 * works from plain rectangles. The final test runs the whole path through ShowTouchPanel, which is
 * governed by two global switches and leaves its window in the global frmTouchPanel.
 */
#include "foundation/controls/TouchPanel.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/Translator.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A shown keyboard writing into a line edit of a shown window.
struct TouchPanelFixture : ::testing::Test
{
    QWidget window;
    // Owned by window. The panel is a separate top-level window and reaches the edit only through
    // SetTarget.
    QLineEdit *edit = new QLineEdit(&window);
    TfrmTouchPanel panel;

    void SetUp() override
    {
        window.show();
        panel.SetTarget(edit);
        panel.SetPage(tpDigits);
        panel.show();
    }
    // The key with this caption on the page shown.
    TKeltroButton *Key(const QString &Caption)
    {
        // Only the page on show is searched, so asking for a key also checks that the right page
        // is up and that its captions have the expected case.
        for (TKeltroButton *key : panel.pgcKeys->currentWidget()->findChildren<TKeltroButton *>())
            if (key->Caption() == Caption) return key;
        ADD_FAILURE() << "no key " << Caption.toStdString();
        return nullptr;
    }
    // A key that is not found has already been recorded as a failure by Key, and the test goes on
    // without the click.
    void Tap(const QString &Caption)
    {
        if (TKeltroButton *key = Key(Caption)) QTest::mouseClick(key, Qt::LeftButton);
    }
};

} // namespace

// Because Tap searches by the caption shown, tapping "A" works only while Shift is on, and tapping
// "b" afterwards only if the captions have gone back to lower case. The text "Ab ;" therefore
// checks both the writing and the labels.
TEST_F(TouchPanelFixture, ShiftWritesTheNextLetterOnlyInUpperCase)
{
    Tap("ABC...");
    ASSERT_EQ(panel.Page(), tpChars);
    Tap("Shift");
    EXPECT_TRUE(panel.Shift());
    EXPECT_NE(Key("Q"), nullptr) << "letter keys show upper case";
    Tap("A");
    EXPECT_FALSE(panel.Shift());
    Tap("b");
    Tap(" ");
    Tap(";");
    EXPECT_EQ(edit->text(), "Ab ;");
    Tap("123...");
    Tap("7");
    Tap("-");
    EXPECT_EQ(edit->text(), "Ab ;7-");
    Tap("Clear");
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(panel.isVisible()) << "Clear keeps the keyboard open";
}

TEST_F(TouchPanelFixture, KeysAppendToEditsCombosAndMemosAndLeaveOtherControls)
{
    // These controls are locals with window as parent. They are destroyed at the end of the test,
    // before the fixture's window, and take themselves off its list of children.
    QComboBox combo(&window);
    combo.setEditable(true);
    combo.setEditText("x");
    QPlainTextEdit memo(&window);
    // The text ends in an empty second line, which is where the 5 has to land.
    memo.setPlainText("line\n");
    QWidget other(&window);

    edit->setText("12");
    edit->setCursorPosition(0);
    // QLineEdit emits textEdited for changes made by the user but not for setText, so a count of 1
    // shows that the key did not simply replace the text from code.
    QSignalSpy edited(edit, &QLineEdit::textEdited);
    Tap("3");
    EXPECT_EQ(edit->text(), "123") << "appended at the end, whatever the caret";
    EXPECT_EQ(edited.count(), 1) << "a bound field sees the change as the user's";
    panel.SetTarget(&combo);
    Tap("4");
    EXPECT_EQ(combo.currentText(), "x4");
    panel.SetTarget(&memo);
    Tap("5");
    EXPECT_EQ(memo.toPlainText(), "line\n5");
    Tap("Clear");
    EXPECT_EQ(memo.toPlainText(), "");
    panel.SetTarget(&other);
    Tap("6"); // nothing to write into
    EXPECT_EQ(edit->text(), "123");
}

TEST(TouchPanel, DecimalKeyWritesTheWorkstationsSeparator)
{
    // A default-constructed QLocale is a copy of the current default. The old default comes back
    // right after the panel is built, before any check can end the test early; the comma seen
    // later was thus fixed during construction.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QLineEdit edit;
    TfrmTouchPanel panel;
    QLocale::setDefault(saved);
    panel.SetTarget(&edit);
    panel.SetPage(tpDigits);
    panel.show();
    auto *decimal = panel.findChild<TKeltroButton *>("btnDecimal");
    ASSERT_NE(decimal, nullptr);
    EXPECT_EQ(decimal->Caption(), ",");
    QTest::mouseClick(panel.findChild<TKeltroButton *>("btnDecimal"), Qt::LeftButton);
    EXPECT_EQ(edit.text(), ",");
}

TEST_F(TouchPanelFixture, EnterGivesTheFieldItsKeyOnlyAndCloses)
{
    // The window's Default button must not answer the key the keyboard gives the field.
    TKeltroButton ok(&window);
    // A Default button normally answers Enter in its window. okClicks staying at 0 shows that the
    // key reached the field alone.
    ok.SetDefault(true);
    ok.show();
    int okClicks = 0;
    QObject::connect(&ok, &QAbstractButton::clicked, [&] { ++okClicks; });
    QSignalSpy returns(edit, &QLineEdit::returnPressed);
    edit->setFocus();
    // Without focus on the edit the Enter check would prove little, so the test stops here if
    // focusing failed.
    ASSERT_EQ(window.focusWidget(), edit);

    Tap("Enter");
    EXPECT_EQ(returns.count(), 1);
    EXPECT_EQ(okClicks, 0);
    EXPECT_FALSE(panel.isVisible());
    // Closing by Enter still reports mrCancel; the text is already in the field by then.
    EXPECT_EQ(panel.result(), mrCancel);

    // A memo gets no key: its text stays as it is.
    QPlainTextEdit memo(&window);
    memo.setPlainText("a");
    panel.SetTarget(&memo);
    panel.show();
    Tap("Enter");
    EXPECT_EQ(memo.toPlainText(), "a");
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(TouchPanelFixture, WindowFitsThePagesKeys)
{
    // The sums give 267 x 442 for the digits and 874 x 377 for the letters, the same sizes the
    // placement test below uses as pad and chars.
    EXPECT_EQ(panel.size(), QSize(172 + 80 + 15, 341 + 61 + 40));
    Tap("ABC...");
    EXPECT_EQ(panel.size(), QSize(720 + 142 + 12, 276 + 61 + 40));
    EXPECT_EQ(panel.btnSpace->width(), 449);
    EXPECT_EQ(panel.btnSpace->y(), 276);
}

// The pad goes 50 pixels to the right of the field if it fits, otherwise 50 to its left, and moves
// up if it would pass the bottom. The letters are centred, (1024 - 874) / 2 = 75, and sit at the
// edge away from the field: 385 is below the middle of 384, so they go to the top, while 384
// itself still counts as the upper half.
TEST(TouchPanel, PlacementBesideTheField)
{
    const QRect work(0, 0, 1024, 768);
    const QSize pad(267, 442), chars(874, 377);
    // pos is the field's top left corner and keyboard the size of the window to place. The field's
    // width is 150 in each row and is passed by the loops.
    struct Case
    {
        const char *name;
        TTouchPage page;
        QPoint pos;
        QSize keyboard;
        QPoint expected;
    } cases[] = {
        {"pad_right_of_field", tpDigits, {100, 200}, pad, {100 + 150 + 50, 200}},
        {"pad_left_of_field_near_right_edge", tpDigits, {700, 200}, pad, {700 - 267 - 50, 200}},
        {"pad_just_fits_on_the_right", tpDigits, {1024 - 267 - 50 - 150, 0}, pad, {1024 - 267, 0}},
        {"pad_moved_up_at_the_bottom", tpDigits, {100, 500}, pad, {300, 768 - 442}},
        {"letters_at_top_for_lower_half", tpChars, {100, 385}, chars, {75, 0}},
        {"letters_at_bottom_for_upper_half", tpChars, {100, 384}, chars, {75, 768 - 377}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TouchPanelPos(c.page, c.pos, 150, c.keyboard, work), c.expected) << c.name;
    // Halves go to the even neighbour: the middle of 601 is 300, and (1023 - 874) / 2 gives 74.
    EXPECT_EQ(TouchPanelPos(tpChars, {0, 301}, 10, chars, QRect(0, 0, 1023, 601)), QPoint(74, 0));
    // The other rounding direction: (1025 - 874) / 2 is 75.5 and goes to the even 76. A field at
    // 300 is not below the middle, so the keyboard stands at the bottom.
    EXPECT_EQ(TouchPanelPos(tpChars, {0, 300}, 10, chars, QRect(0, 0, 1025, 601)), QPoint(76, 601 - 377));
    // A work area that does not start at the screen's corner (a panel on the left and at the top, a second
    // screen): the same placements, moved with the area.
    const QPoint shift(1920 + 40, 30);
    // Field and area move by the same offset, so each expected position must move by it as well; a
    // calculation that took 0 for the area's left or top edge would fail here.
    const QRect moved(shift, work.size());
    for (const Case &c : cases)
        EXPECT_EQ(TouchPanelPos(c.page, c.pos + shift, 150, c.keyboard, moved), c.expected + shift) << c.name;
}

// The caption and the Clear and Enter keys take the language's numbered texts, again at a language switch.
TEST(TouchPanel, CaptionAndKeysGoThroughTheTranslator)
{
    QTemporaryDir dir;
    // The translator is given the relative name "Language", which is looked up under AppFolder;
    // the trailing slash is part of the value.
    AppFolder = dir.path() + "/";
    ASSERT_TRUE(QDir(dir.path()).mkpath("Language"));
    const auto write = [&](const char *name, const QByteArray &texts) {
        QFile file(dir.filePath(QStringLiteral("Language/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(texts);
    };
    write("A.lng", "[Strings]\nLanguageName=Alpha\n3311=Clavier\n3312=Effacer\n3313=Entrer\n");
    write("B.lng", "[Strings]\nLanguageName=Beta\n3311=Tastatur\n3312=Leeren\n3313=Eingabe\n");
    // Declared before the panel, so that a language is chosen when the panel is built and the
    // translator outlives it.
    TagTranslator translator;
    translator.SetDirectory("Language");
    translator.SetLanguage("Alpha");
    TfrmTouchPanel panel;
    EXPECT_EQ(panel.windowTitle(), "Clavier");
    EXPECT_EQ(panel.btnClear->Caption(), "Effacer");
    EXPECT_EQ(panel.btnEnter->Caption(), "Entrer");
    translator.SetLanguage("Beta");
    EXPECT_EQ(panel.windowTitle(), "Tastatur");
    // Backspace and Enter2 are checked here in place of Clear and Enter: they show the same texts
    // 3312 and 3313, so both pairs are covered.
    EXPECT_EQ(panel.btnBackspace->Caption(), "Leeren");
    EXPECT_EQ(panel.btnEnter2->Caption(), "Eingabe");
}

TEST(TouchPanel, ShowsModallyOnlyWhenBothSwitchesAreOn)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    const QRect work = window.screen()->availableGeometry();
    // The field ends about 90 pixels from the right edge of the work area, too little for 50
    // pixels of distance plus the 267 of the digits, which forces the placement on the left.
    window.setGeometry(work.width() - 200, 50, 180, 60);
    edit->setGeometry(10, 10, 100, 24);
    window.show();

    UseTouchScreen = false;
    UseTouchPanel = true;
    ShowTouchPanel(edit);
    EXPECT_EQ(frmTouchPanel, nullptr) << "no touch screen, no keyboard";

    UseTouchScreen = true;
    QPoint placed;
    // ShowTouchPanel does not return until the keyboard closes, so the taps are prepared
    // beforehand. The position is noted while the window is open, and the click on Enter ends the
    // modal loop.
    OnNextModal([&](QWidget *modal) {
        ASSERT_EQ(modal, frmTouchPanel);
        placed = modal->pos();
        for (const char *caption : {"4", "2"})
            for (TKeltroButton *key : frmTouchPanel->shtDigits->findChildren<TKeltroButton *>())
                if (key->Caption() == QLatin1String(caption)) QTest::mouseClick(key, Qt::LeftButton);
        QTest::mouseClick(frmTouchPanel->btnEnter, Qt::LeftButton);
    });
    ShowTouchPanel(edit);
    EXPECT_EQ(edit->text(), "42");
    // A field near the right edge gets the pad on its left, 50 pixels away.
    const QPoint field = GetControlScreenPos(edit);
    EXPECT_EQ(placed, QPoint(field.x() - frmTouchPanel->width() - 50, field.y()));
    // The window outlives the call and is kept in the global. Deleting it and clearing the pointer
    // gives other tests the same empty start that the first check here relies on.
    delete frmTouchPanel;
    frmTouchPanel = nullptr;
}
