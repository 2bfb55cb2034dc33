/*
 * Shows a modal on-screen keyboard that writes into one target control. ShowTouchPanel creates the
 * panel once, then for each showing sets the target, picks the digits page and runs the dialog.
 * Character keys pass their caption to TypeKey, while Clear and Enter act on the target through
 * methods of their own. The target must be set before SetPage, because SetPage also places the
 * window beside it. Shift works by changing the captions of the letter keys, so what a key shows
 * is what it types.
 */
#include "foundation/controls/TouchPanel.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/text/Translator.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>
#include <cmath>

// Both switches must be true for ShowTouchPanel to do anything.
bool UseTouchScreen = true;
bool UseTouchPanel = true;
// Null until the first showing; the same panel is then used again.
TfrmTouchPanel *frmTouchPanel = nullptr;

namespace {

// The numbered texts of the window's caption and of its Clear and Enter keys.
constexpr int TouchPanelText = 3311;
constexpr int ClearText = 3312;
constexpr int EnterText = 3313;

// Digits page: keys 80 x 61 in three columns; Chars page: keys 70 x 61, 72 apart.
constexpr int DigitRows[] = {0, 86, 172, 258, 341};
// Rows are 69 apart for keys 61 high, which leaves 8 pixels between them.
constexpr int CharRows[] = {0, 69, 138, 207, 276};
constexpr int CharStep = 72;

QRect DigitKey(int Row, int Column)
{
    return QRect(Column * 86, DigitRows[Row], 80, 61);
}

QRect CharKey(int Row, int Column, int Indent = 0)
{
    // Row 1 is called with an indent of 36, half a step, so its keys sit between those of the row
    // above: its column 0 starts at 36 and column 9 at 684.
    return QRect(Indent + Column * CharStep, CharRows[Row], 70, 61);
}

bool IsLetter(const QString &Caption)
{
    // Only the letters a to z count, in either case. Digits, signs and captions of several
    // characters are left alone by Shift.
    return Caption.size() == 1 && ((Caption[0] >= QLatin1Char('a') && Caption[0] <= QLatin1Char('z')) ||
                                   (Caption[0] >= QLatin1Char('A') && Caption[0] <= QLatin1Char('Z')));
}

// The line edit of an edit field or of an editable combo box.
QLineEdit *LineEditOf(QWidget *Control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(Control)) return edit;
    if (auto *combo = qobject_cast<QComboBox *>(Control)) return combo->lineEdit();
    // Reached for a null control as well, since qobject_cast of null gives null. A combo box that
    // is not editable gives null one line earlier.
    return nullptr;
}

// Swallows the keys that would travel on from a control to its window.
class KeyStop : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        // Both steps are needed: returning true withholds the key from the filtered widget, and
        // the accepted mark stops Qt from offering it to the widgets further up.
        e->accept();
        return true;
    }
};

// Gives the control the Enter key as its own key handling would get it; the key goes no further, so the
// window's Default button does not answer it.
void SendEnterToControl(QWidget *Control)
{
    KeyStop stop;
    // Qt offers a key that a control leaves unaccepted to its parent, so the filter sits there and
    // the control itself still gets the key. A control that is a window has no one to pass it to.
    QWidget *parent = Control->isWindow() ? nullptr : Control->parentWidget();
    if (parent) parent->installEventFilter(&stop);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(Control, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(Control, &release);
    // The filter is in place for these two events only; afterwards the parent gets its keys as
    // before.
    if (parent) parent->removeEventFilter(&stop);
}

} // namespace

TfrmTouchPanel::TfrmTouchPanel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTouchPanel"));
    setWindowTitle(TranslateText(TouchPanelText, QStringLiteral("Touch Panel")));
    // Holds the caption's text number, as the keys with a number do.
    setProperty("Tag", TouchPanelText);
    pgcKeys = new QStackedWidget(this);
    pgcKeys->setObjectName(QStringLiteral("pgcKeys"));
    shtDigits = new QWidget;
    shtDigits->setObjectName(QStringLiteral("shtDigits"));
    shtChars = new QWidget;
    shtChars->setObjectName(QStringLiteral("shtChars"));
    pgcKeys->addWidget(shtDigits);
    pgcKeys->addWidget(shtChars);
    // Both pages are built before any SetPage call, which measures the window by keys of either
    // page.
    BuildDigits();
    BuildChars();
    SetShift(false);
}

TKeltroButton *TfrmTouchPanel::AddKey(QWidget *Page, const QString &Caption, const QRect &Geometry,
                                      const char *Name, int TextNo)
{
    TKeltroButton *key = NewKeltroButton(Page, Name, TextNo > 0 ? TranslateText(TextNo, Caption) : Caption);
    // The translator gives a key with a text number its text again at every showing and language switch.
    if (TextNo > 0) key->setProperty("Tag", TextNo);
    key->setGeometry(Geometry);
    return key;
}

TKeltroButton *TfrmTouchPanel::AddCharKey(QWidget *Page, const QString &Caption, const QRect &Geometry,
                                          const char *Name)
{
    TKeltroButton *key = AddKey(Page, Caption, Geometry, Name);
    // The caption is read at the click, not when the key is made, so a key made as "q" types "Q"
    // while Shift is on.
    connect(key, &QAbstractButton::clicked, this, [this, key] { TypeKey(key->Caption()); });
    if (IsLetter(Caption)) m_letterKeys.append(key);
    return key;
}

void TfrmTouchPanel::BuildDigits()
{
    const QString rows[] = {QStringLiteral("789"), QStringLiteral("456"), QStringLiteral("123")};
    // The row picks the string and the column its character: row 1, column 2 is "6", at x = 172, y
    // = 86.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            AddCharKey(shtDigits, rows[row].mid(column, 1), DigitKey(row, column));
    AddCharKey(shtDigits, QStringLiteral("0"), DigitKey(3, 0));
    // The workstation's decimal separator, so that the pad writes numbers the way the fields read them.
    AddCharKey(shtDigits, QLocale().decimalPoint(), DigitKey(3, 1), "btnDecimal");
    AddCharKey(shtDigits, QStringLiteral("-"), DigitKey(3, 2));
    TKeltroButton *chars = AddKey(shtDigits, QStringLiteral("ABC..."), DigitKey(4, 0), "btnChars");
    connect(chars, &QAbstractButton::clicked, this, [this] { SetPage(tpChars); });
    btnClear = AddKey(shtDigits, QStringLiteral("Clear"), DigitKey(4, 1), "btnClear", ClearText);
    connect(btnClear, &QAbstractButton::clicked, this, &TfrmTouchPanel::ClearTarget);
    btnEnter = AddKey(shtDigits, QStringLiteral("Enter"), DigitKey(4, 2), "btnEnter", EnterText);
    connect(btnEnter, &QAbstractButton::clicked, this, &TfrmTouchPanel::EnterKey);
}

void TfrmTouchPanel::BuildChars()
{
    const QString digits = QStringLiteral("1234567890");
    for (int i = 0; i < digits.size(); ++i)
        AddCharKey(shtChars, digits.mid(i, 1), CharKey(0, i));
    // Two columns wide: it runs from 720 to 862, the same right edge as the Enter key below it
    // (792 + 70). It empties the whole target, as Clear on the digits page does.
    btnBackspace = AddKey(shtChars, QStringLiteral("Clear"), QRect(10 * CharStep, CharRows[0], 142, 61),
                          "btnBackspace", ClearText);
    connect(btnBackspace, &QAbstractButton::clicked, this, &TfrmTouchPanel::ClearTarget);

    const QString top = QStringLiteral("qwertyuiop");
    for (int i = 0; i < top.size(); ++i)
        AddCharKey(shtChars, top.mid(i, 1), CharKey(1, i, CharStep / 2));
    // Two rows high: from 69 down to 199, the bottom of the row that starts at 138.
    btnEnter2 = AddKey(shtChars, QStringLiteral("Enter"), QRect(11 * CharStep, CharRows[1], 70, 130),
                       "btnEnter2", EnterText);
    connect(btnEnter2, &QAbstractButton::clicked, this, &TfrmTouchPanel::EnterKey);

    btnShift = AddKey(shtChars, QStringLiteral("Shift"), CharKey(2, 0), "btnShift");
    // Pressing Shift again leaves it on; typing a character turns it off.
    connect(btnShift, &QAbstractButton::clicked, this, [this] { SetShift(true); });
    const QString middle = QStringLiteral("asdfghjkl;");
    // Column 0 belongs to Shift, so the characters start at column 1, and the tenth ends at 790,
    // just before Enter at 792.
    for (int i = 0; i < middle.size(); ++i)
        AddCharKey(shtChars, middle.mid(i, 1), CharKey(2, i + 1));

    TKeltroButton *digitsKey = AddKey(shtChars, QStringLiteral("123..."), CharKey(3, 0), "btnDigits");
    connect(digitsKey, &QAbstractButton::clicked, this, [this] { SetPage(tpDigits); });
    const QString bottom = QStringLiteral("zxcvbnm,./");
    for (int i = 0; i < bottom.size(); ++i)
        AddCharKey(shtChars, bottom.mid(i, 1), CharKey(3, i + 1));

    btnSpace =
        AddCharKey(shtChars, QStringLiteral(" "), QRect(3 * CharStep, CharRows[4], 449, 61), "btnSpace");
}

void TfrmTouchPanel::SetPage(TTouchPage Value)
{
    m_page = Value;
    // The page value serves directly as the index, so it must match the order in which the
    // constructor adds the pages.
    pgcKeys->setCurrentIndex(Value);
    // The window fits the page's keys: its last key (Enter, or the wide Clear of the letters) and a margin.
    const QWidget *rightKey = Value == tpDigits ? btnEnter : btnBackspace;
    const QWidget *bottomKey = Value == tpDigits ? btnEnter : btnSpace;
    // With the keys as built, the digits page gives 172 + 80 + 15 = 267 by 341 + 61 + 40 = 442,
    // and the characters page 720 + 142 + 12 = 874 by 276 + 61 + 40 = 377.
    const QSize size(pgcKeys->x() + rightKey->x() + rightKey->width() + (Value == tpDigits ? 15 : 12),
                     pgcKeys->y() + bottomKey->y() + bottomKey->height() + 40);
    setFixedSize(size);
    pgcKeys->setGeometry(QRect(QPoint(0, 0), size));
    if (Value == tpChars) SetShift(m_shift);
    // Comes last because the position depends on the page and on the window size set above.
    PlaceWindow();
}

void TfrmTouchPanel::PlaceWindow()
{
    if (!m_target) return;
    // The target's own screen counts, so the panel opens on the monitor where the control is.
    const QScreen *screen = m_target->screen();
    move(TouchPanelPos(m_page, GetControlScreenPos(m_target), m_target->width(), size(),
                       screen->availableGeometry()));
}

void TfrmTouchPanel::SetShift(bool Value)
{
    m_shift = Value;
    for (TKeltroButton *key : std::as_const(m_letterKeys))
        key->SetCaption(Value ? key->Caption().toUpper() : key->Caption().toLower());
}

void TfrmTouchPanel::TypeKey(const QString &Caption)
{
    if (QLineEdit *edit = LineEditOf(m_target)) {
        // Text is added at the end wherever the caret was, and a selection is dropped rather than
        // replaced.
        edit->end(false);
        edit->insert(Caption);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_target)) {
        memo->moveCursor(QTextCursor::End);
        memo->insertPlainText(Caption);
    } else if (auto *rich = qobject_cast<QTextEdit *>(m_target)) {
        rich->moveCursor(QTextCursor::End);
        rich->insertPlainText(Caption);
    }
    // Shift lasts for one character key, and a digit or sign uses it up too.
    if (m_shift) SetShift(false);
}

void TfrmTouchPanel::ClearTarget()
{
    if (QLineEdit *edit = LineEditOf(m_target)) {
        // Selecting everything first makes the deletion independent of the caret. The panel stays
        // open, so a new value can be typed at once.
        edit->selectAll();
        edit->del();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_target)) {
        memo->clear();
    } else if (auto *rich = qobject_cast<QTextEdit *>(m_target)) {
        rich->clear();
    }
}

void TfrmTouchPanel::EnterKey()
{
    // Only line edits and combo boxes get the key; for a multi-line edit Enter just closes the
    // panel. The key is sent before closing, so the control has dealt with it by the time
    // ShowTouchPanel returns.
    if (m_target && (qobject_cast<QLineEdit *>(m_target) || qobject_cast<QComboBox *>(m_target)))
        SendEnterToControl(m_target);
    done(mrCancel);
}

void ShowTouchPanel(QWidget *Control)
{
    if (!UseTouchScreen || !UseTouchPanel) return;
    if (!frmTouchPanel) frmTouchPanel = new TfrmTouchPanel;
    frmTouchPanel->SetTarget(Control);
    // Each showing starts with the digits, whatever page was left open last.
    frmTouchPanel->SetPage(tpDigits);
    frmTouchPanel->exec();
}

QPoint GetControlScreenPos(const QWidget *Control)
{
    return Control->mapToGlobal(QPoint(0, 0));
}

QPoint TouchPanelPos(TTouchPage Page, const QPoint &Pos, int ControlWidth, const QSize &Keyboard,
                     const QRect &WorkArea)
{
    // Worked out within the work area, then put back into screen coordinates.
    const QPoint origin = WorkArea.topLeft();
    // On a second screen whose work area starts at x = 1920, a control at 2020 counts as 100.
    const QPoint pos = Pos - origin;
    const int W = WorkArea.width(), H = WorkArea.height();
    const int KW = Keyboard.width(), KH = Keyboard.height();
    if (Page == tpDigits) {
        const int top = H < pos.y() + KH ? H - KH : pos.y();
        // The panel goes 50 pixels right of the control, or left of it when it would not fit. With
        // W = 1920 and KW = 267, a control 200 wide at x = 100 gives 350; at x = 1600 the sum is
        // 2117, so it gives 1600 - 267 - 50 = 1283.
        const int left =
            W < pos.x() + ControlWidth + KW + 50 ? pos.x() - KW - 50 : pos.x() + ControlWidth + 50;
        return origin + QPoint(left, top);
    }
    // Halves go to the even neighbour (the default rounding mode).
    const int top = pos.y() > int(std::lrint(H / 2.0)) ? 0 : H - KH;
    // The letters are centred across and go to the edge away from the control. With H = 1040 and
    // KH = 377, a control at y = 700 is below the middle (520) and gives top 0; one at 300 gives
    // 663. A width difference of 1045 is halved to 522, one of 1047 to 524.
    return origin + QPoint(int(std::lrint((W - KW) / 2.0)), top);
}
