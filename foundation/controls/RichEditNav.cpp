/*
 * Builds a bar of formatting controls and turns each click or choice into a format change on the
 * attached text edit. The constructor lays the controls out from left to right and connects them.
 * Font, size and style changes meet in ApplyCharFormat, which decides between the selection and
 * the document's default font; alignment and bullets act on paragraphs directly. Without an
 * attached edit the controls still work but format nothing.
 */
#include "foundation/controls/RichEditNav.h"
#include "foundation/text/Translator.h"
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

namespace {

// The bar's 16 x 16 glyphs, drawn: a letter in its style, or lines for alignment and bullets.
QIcon NavGlyph(const QString &Name)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    if (Name == QLatin1String("BOLD") || Name == QLatin1String("ITALIC") ||
        Name == QLatin1String("UNDERLINE")) {
        QFont font(QStringLiteral("Serif"));
        font.setPixelSize(14);
        font.setBold(Name == QLatin1String("BOLD"));
        font.setItalic(Name == QLatin1String("ITALIC"));
        font.setUnderline(Name == QLatin1String("UNDERLINE"));
        p.setFont(font);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, Name.left(1));
    } else if (Name == QLatin1String("BULLET")) {
        for (int y : {3, 8, 13}) {
            // The 3 x 3 square starts one pixel above y, so that it is centred on its line.
            p.fillRect(1, y - 1, 3, 3, Qt::black);
            p.drawLine(6, y, 15, y);
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            // Lines of 14, 9, 14 and 9 pixels at y = 2, 6, 10 and 14. The long ones start at x = 1
            // in each alignment; the short ones tell them apart, starting at 1 for left, 6 for
            // right and 3 for centre.
            const int length = i % 2 ? 9 : 14, y = 2 + i * 4;
            const int x = Name == QLatin1String("ALIGNLEFT")    ? 1
                          : Name == QLatin1String("ALIGNRIGHT") ? 15 - length
                                                                : (16 - length) / 2;
            p.drawLine(x, y, x + length - 1, y);
        }
    }
    return QIcon(pixmap);
}

} // namespace

TRichEditNav::TRichEditNav(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(25);
    cmbFontName = new QComboBox(this);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName->addItems(QFontDatabase::families());
    // Filling the box selects its first item; this takes the selection back. It happens before the
    // signals are connected, so building the bar sends no format.
    cmbFontName->setCurrentIndex(-1);
    cmbFontName->resize(145, cmbFontName->sizeHint().height());
    Place(cmbFontName, 0);
    cmbFontSize = new QComboBox(this);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    // A size typed by the user is applied but not added to the list.
    cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cmbFontSize->addItem(QString::number(size));
    cmbFontSize->setCurrentIndex(-1);
    cmbFontSize->resize(50, cmbFontSize->sizeHint().height());
    Place(cmbFontSize, 1);
    // The call order is the order on the bar, as Place puts each control after the last. The gap
    // of 3 sets off a group: Bold starts at 199, Italic at 223, and Align Left, the next group, at
    // 273.
    btnBold = AddButton("btnBold", "BOLD", 3);
    btnItalic = AddButton("btnItalic", "ITALIC", 1);
    btnUnderline = AddButton("btnUnderline", "UNDERLINE", 1);
    btnAlignLeft = AddButton("btnAlignLeft", "ALIGNLEFT", 3);
    btnAlignRight = AddButton("btnAlignRight", "ALIGNRIGHT", 1);
    btnAlignCenter = AddButton("btnAlignCenter", "ALIGNCENTER", 1);
    btnBullets = AddButton("btnBullets", "BULLET", 3);

    connect(cmbFontName, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        QTextCharFormat format;
        format.setFontFamilies({cmbFontName->itemText(index)});
        ApplyCharFormat(format);
    });
    // Follows the text rather than the index, so typed sizes count as well as chosen ones. It runs
    // at each keystroke: typing 12 applies 1, then 12.
    connect(cmbFontSize, &QComboBox::editTextChanged, this, &TRichEditNav::FontSizeChanged);
    connect(btnBold, &QToolButton::clicked, this, [this](bool down) {
        QTextCharFormat format;
        format.setFontWeight(down ? QFont::Bold : QFont::Normal);
        ApplyCharFormat(format);
    });
    connect(btnItalic, &QToolButton::clicked, this, [this](bool down) {
        QTextCharFormat format;
        format.setFontItalic(down);
        ApplyCharFormat(format);
    });
    connect(btnUnderline, &QToolButton::clicked, this, [this](bool down) {
        QTextCharFormat format;
        format.setFontUnderline(down);
        ApplyCharFormat(format);
    });
    connect(btnAlignLeft, &QToolButton::clicked, this, [this] { AlignClicked(btnAlignLeft, Qt::AlignLeft); });
    connect(btnAlignRight, &QToolButton::clicked, this,
            [this] { AlignClicked(btnAlignRight, Qt::AlignRight); });
    connect(btnAlignCenter, &QToolButton::clicked, this,
            [this] { AlignClicked(btnAlignCenter, Qt::AlignHCenter); });
    connect(btnBullets, &QToolButton::clicked, this, &TRichEditNav::BulletsClicked);
}

QTextEdit *TRichEditNav::RichEdit() const
{
    return m_richEdit;
}

void TRichEditNav::SetRichEdit(QTextEdit *Value)
{
    // The buttons are not updated to match the new edit. The pointer clears itself when the edit
    // is destroyed, which is why its users test it first.
    m_richEdit = Value;
}

QToolButton *TRichEditNav::AddButton(const char *Name, const char *Glyph, int Gap)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(Name));
    button->setIcon(NavGlyph(QLatin1String(Glyph)));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->resize(23, 22);
    Place(button, Gap);
    return button;
}

void TRichEditNav::Place(QWidget *Control, int Gap)
{
    Control->move(m_right + Gap, 0);
    // m_right is the right edge of the last control placed; the font name box ends at 145, so the
    // size box with a gap of 1 starts at 146.
    m_right = Control->x() + Control->width();
}

void TRichEditNav::ApplyCharFormat(const QTextCharFormat &Format)
{
    if (!m_richEdit) return;
    if (m_richEdit->textCursor().hasSelection()) {
        m_richEdit->mergeCurrentCharFormat(Format);
        return;
    }
    // Without a selection the memo's default attributes change: all text without formatting of its own, and
    // the text typed next.
    QTextDocument *document = m_richEdit->document();
    // Starting from the present default font keeps what Format does not mention: turning on bold
    // leaves family and size as they were.
    QTextCharFormat defaults;
    defaults.setFont(document->defaultFont());
    defaults.merge(Format);
    document->setDefaultFont(defaults.font());
}

void TRichEditNav::FontSizeChanged(const QString &Text)
{
    if (Text.isEmpty()) return; // the user is about to type a new size
    bool ok = false;
    const int size = Text.toInt(&ok, 10);
    // Refuses text such as "12x" or "10.5", which does not convert, and also 0 and negative
    // numbers.
    if (!ok || size <= 0) {
        {
            // Blocked so that putting the old text back does not call this method again. The inner
            // braces end the blocking before the message box opens. Until a size has been
            // accepted, m_lastSize is empty and so the box is emptied.
            const QSignalBlocker block(cmbFontSize);
            cmbFontSize->setEditText(m_lastSize);
        }
        QMessageBox::warning(
            this, window()->windowTitle(),
            TranslateText(3112, QStringLiteral("'%s' is not a font size: give a whole number "
                                               "of points."))
                .replace(QLatin1String("%s"), Text));
        return;
    }
    m_lastSize = Text;
    QTextCharFormat format;
    format.setFontPointSize(size);
    ApplyCharFormat(format);
}

void TRichEditNav::AlignClicked(QToolButton *Button, Qt::Alignment Alignment)
{
    // The three buttons act as one group, but a pressed one can also be released by a click.
    // setChecked does not emit clicked, so releasing the others sends no alignment of theirs.
    if (Button->isChecked())
        for (QToolButton *other : {btnAlignLeft, btnAlignRight, btnAlignCenter})
            if (other != Button) other->setChecked(false);
    if (m_richEdit) m_richEdit->setAlignment(Alignment);
}

void TRichEditNav::BulletsClicked(bool Down)
{
    if (!m_richEdit) return;
    QTextCursor cursor = m_richEdit->textCursor();
    QTextList *list = cursor.currentList();
    // Nothing happens when the paragraph is already in the wanted state: a second list is not made
    // inside a list, and a paragraph outside one is left alone.
    if (Down && !list) {
        cursor.createList(QTextListFormat::ListDisc);
    } else if (!Down && list) {
        list->remove(cursor.block());
        QTextBlockFormat format = cursor.blockFormat();
        // A paragraph taken out of a list keeps the list's indent as its own; zero brings it back
        // to the margin.
        format.setIndent(0);
        cursor.setBlockFormat(format);
    }
}
