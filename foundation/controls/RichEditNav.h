#pragma once
#include <QFrame>
#include <QPointer>

class QComboBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

// A thin formatting bar above a rich-text memo: font name and size, bold, italic, underline, paragraph
// alignment and bullets. It only sends formatting to the memo; it does not follow the caret. Character
// formatting goes to the selected text, or without a selection to the memo's default attributes.
class TRichEditNav : public QFrame
{
    Q_OBJECT
public:
    explicit TRichEditNav(QWidget *parent = nullptr);

    QTextEdit *RichEdit() const;
    void SetRichEdit(QTextEdit *Value);

    QComboBox *cmbFontName;
    // Takes whole numbers of points; any other text is refused with a message and the last size comes back.
    QComboBox *cmbFontSize;
    QToolButton *btnBold;
    QToolButton *btnItalic;
    QToolButton *btnUnderline;
    QToolButton *btnAlignLeft;
    QToolButton *btnAlignRight;
    QToolButton *btnAlignCenter;
    QToolButton *btnBullets;

private:
    QToolButton *AddButton(const char *Name, const char *Glyph, int Gap);
    void Place(QWidget *Control, int Gap);
    void ApplyCharFormat(const QTextCharFormat &Format);
    void FontSizeChanged(const QString &Text);
    void AlignClicked(QToolButton *Button, Qt::Alignment Alignment);
    void BulletsClicked(bool Down);

    QPointer<QTextEdit> m_richEdit;
    QString m_lastSize;
    int m_right = 0;
};
