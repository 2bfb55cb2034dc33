/*
 * Drives a text formatting bar with simulated clicks, key presses and list choices, then reads the
 * result back from the document of the QTextEdit attached to it. The fixture joins bar and memo in
 * one shown window; a test selects a range, works a control and compares character formats inside
 * and outside that range. Bar and memo share the memo's text cursor and default font, so the state
 * left by one step is the start of the next and the steps of a test cannot be reordered. The last
 * test builds a bar with no memo to check its layout and that clicks are harmless.
 */
#include "foundation/controls/RichEditNav.h"
#include "tests/support/TestSupport.h"
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Both controls are children of window, which deletes them, so the raw pointers need no cleanup.
// GoogleTest builds a new fixture for each test, and no formatting carries over between tests.
struct RichEditNavFixture : ::testing::Test
{
    QWidget window;
    TRichEditNav *nav = new TRichEditNav(&window);
    QTextEdit *memo = new QTextEdit(&window);

    void SetUp() override
    {
        // The memo moves below the bar, which is 25 pixels high, so that the two do not overlap
        // when clicked.
        memo->move(0, 30);
        nav->SetRichEdit(memo);
        memo->setPlainText("abc def");
        window.show();
    }
    // QTextCursor::charFormat describes the character before the position: FormatAt(2) reads the
    // "b" of "abc def" and FormatAt(7) the final "f". Pass the index of the character plus one.
    QTextCharFormat FormatAt(int position)
    {
        QTextCursor cursor(memo->document());
        cursor.setPosition(position);
        return cursor.charFormat();
    }
    void Select(int from, int to)
    {
        QTextCursor cursor(memo->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        // The cursor above is a separate object on the same document; without handing it to the
        // memo, the selection the bar works on would not change.
        memo->setTextCursor(cursor);
    }
};

} // namespace

TEST_F(RichEditNavFixture, StylesGoToTheSelectionOrToTheMemosDefaultAttributes)
{
    Select(0, 3);
    QTest::mouseClick(nav->btnBold, Qt::LeftButton);
    EXPECT_TRUE(nav->btnBold->isChecked());
    EXPECT_EQ(FormatAt(2).fontWeight(), QFont::Bold);
    EXPECT_NE(FormatAt(6).fontWeight(), QFont::Bold);

    // Without a selection the memo's default attributes take the style: the text without a style of its own
    // and the text typed next; the bold selection keeps its own.
    memo->moveCursor(QTextCursor::End);
    // Read before the click, so the check below can tell that only the italic attribute of the
    // default font changed.
    const int size = memo->document()->defaultFont().pointSize();
    QTest::mouseClick(nav->btnItalic, Qt::LeftButton);
    EXPECT_TRUE(memo->document()->defaultFont().italic());
    EXPECT_EQ(memo->document()->defaultFont().pointSize(), size) << "the other attributes stay";
    EXPECT_FALSE(FormatAt(7).hasProperty(QTextFormat::FontItalic)) << "no text got a format of its own";
    EXPECT_EQ(FormatAt(2).fontWeight(), QFont::Bold);
    QTest::keyClicks(memo, "g");
    EXPECT_FALSE(FormatAt(8).hasProperty(QTextFormat::FontItalic));
    // The typed "g" has no italic property of its own, so its font has to be resolved against the
    // document's default font before italic shows.
    EXPECT_TRUE(QFontInfo(FormatAt(8).font().resolve(memo->document()->defaultFont())).italic());

    // Each style toggles on its own: raising bold keeps italic.
    Select(0, 8);
    QTest::mouseClick(nav->btnItalic, Qt::LeftButton); // raised: italic off for the selection
    QTest::mouseClick(nav->btnUnderline, Qt::LeftButton);
    EXPECT_FALSE(FormatAt(8).fontItalic());
    EXPECT_TRUE(FormatAt(8).fontUnderline());
    EXPECT_EQ(FormatAt(2).fontWeight(), QFont::Bold);
    QTest::mouseClick(nav->btnBold, Qt::LeftButton);
    EXPECT_NE(FormatAt(2).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(2).fontUnderline());
}

TEST_F(RichEditNavFixture, EveryChangeOfTheSizeBoxApplies)
{
    Select(0, 3);
    QList<double> applied;
    // The bar was built earlier, and the size is expected to be in the text already when this
    // lambda runs. Typing "12" changes the text twice, first to "1" and then to "12", hence the
    // two sizes recorded.
    QObject::connect(nav->cmbFontSize, &QComboBox::editTextChanged,
                     [&] { applied.append(FormatAt(1).fontPointSize()); });
    QTest::keyClicks(nav->cmbFontSize->lineEdit(), "12");
    EXPECT_EQ(applied, QList<double>({1, 12}));

    // A text that is no whole number is refused with a message; the last size comes back.
    QString message;
    // The handler has to be in place before the key is typed, because the message box would
    // otherwise hold up the test in its own event loop.
    OnNextModal([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) message = box->text();
        modal->close();
    });
    QTest::keyClicks(nav->cmbFontSize->lineEdit(), "a");
    EXPECT_TRUE(message.contains("12a")) << message.toStdString();
    EXPECT_EQ(nav->cmbFontSize->currentText(), "12");
    EXPECT_EQ(FormatAt(1).fontPointSize(), 12);

    // Choosing from the list applies as well.
    nav->cmbFontSize->setCurrentIndex(nav->cmbFontSize->findText("36"));
    EXPECT_EQ(FormatAt(1).fontPointSize(), 36);
}

TEST_F(RichEditNavFixture, FontNameAppliesWhenAnEntryIsChosen)
{
    ASSERT_GT(nav->cmbFontName->count(), 0);
    EXPECT_EQ(nav->cmbFontName->currentIndex(), -1) << "the bar does not read the memo's font";
    Select(4, 7);
    // The last entry is chosen because it exists on any machine with at least one font, whatever
    // the font names are.
    const QString family = nav->cmbFontName->itemText(nav->cmbFontName->count() - 1);
    nav->cmbFontName->setCurrentIndex(nav->cmbFontName->count() - 1);
    // Position 6 lies inside the selection from 4 to 7, position 2 outside it, so the second check
    // catches a font applied to the whole text.
    EXPECT_EQ(FormatAt(6).fontFamilies().toStringList(), QStringList(family));
    EXPECT_NE(FormatAt(2).fontFamilies().toStringList(), QStringList(family));
}

TEST_F(RichEditNavFixture, AlignmentButtonsShareOneGroupAndBulletsToggle)
{
    QTest::mouseClick(nav->btnAlignLeft, Qt::LeftButton);
    QTest::mouseClick(nav->btnAlignRight, Qt::LeftButton);
    EXPECT_FALSE(nav->btnAlignLeft->isChecked());
    EXPECT_TRUE(nav->btnAlignRight->isChecked());
    EXPECT_TRUE(memo->alignment() & Qt::AlignRight);
    // A second click raises the button; the paragraph stays right-aligned.
    QTest::mouseClick(nav->btnAlignRight, Qt::LeftButton);
    EXPECT_FALSE(nav->btnAlignRight->isChecked());
    EXPECT_TRUE(memo->alignment() & Qt::AlignRight);
    QTest::mouseClick(nav->btnAlignCenter, Qt::LeftButton);
    EXPECT_TRUE(memo->alignment() & Qt::AlignHCenter);

    QTest::mouseClick(nav->btnBullets, Qt::LeftButton);
    // An ASSERT rather than an EXPECT, since the next line dereferences the list.
    ASSERT_NE(memo->textCursor().currentList(), nullptr);
    EXPECT_EQ(memo->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
    QTest::mouseClick(nav->btnBullets, Qt::LeftButton);
    EXPECT_EQ(memo->textCursor().currentList(), nullptr);
    // Leaving the list must also take back the indent, or the paragraph would stay shifted to the
    // right.
    EXPECT_EQ(memo->textCursor().blockFormat().indent(), 0);
}

TEST(RichEditNav, ControlsStandLeftToRightWithTheirGaps)
{
    TRichEditNav nav;
    EXPECT_EQ(nav.height(), 25);
    const QWidget *order[] = {nav.cmbFontName,   nav.cmbFontSize,    nav.btnBold,
                              nav.btnItalic,     nav.btnUnderline,   nav.btnAlignLeft,
                              nav.btnAlignRight, nav.btnAlignCenter, nav.btnBullets};
    // Entry i is the space in pixels between control i - 1 and control i. The loop starts at 1, so
    // the first 0 only keeps the indexes in step with order.
    const int gaps[] = {0, 1, 3, 1, 1, 3, 1, 1, 3};
    EXPECT_EQ(nav.cmbFontSize->width(), 50);
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_EQ(order[i]->x(), order[i - 1]->x() + order[i - 1]->width() + gaps[i]) << i;
    // Without a memo the bar does nothing.
    QTest::mouseClick(nav.btnBold, Qt::LeftButton);
    QTest::mouseClick(nav.btnBullets, Qt::LeftButton);
}
