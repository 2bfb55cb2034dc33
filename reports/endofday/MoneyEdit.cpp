/*
 * Filters typed characters in an amount box and opens the touch panel on a click, unless the box
 * is read-only.
 */
#include "reports/endofday/MoneyEdit.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/text/TextHelpers.h"
#include <QKeyEvent>

TMoneyEdit::TMoneyEdit(QWidget *parent, const char *Name) : QLineEdit(parent)
{
    setObjectName(QLatin1String(Name));
    setAlignment(Qt::AlignRight);
}

void TMoneyEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Keys without printable text, such as Backspace and the arrows, skip the filter.
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        const QChar c = typed.at(0);
        QString kept = text();
        // The selection is about to be replaced, so its separator does not count: with ".50"
        // selected in "12.50", a new separator is accepted.
        kept.remove(selectionStart() < 0 ? 0 : selectionStart(), selectedText().size());
        const bool separator = c == DecimalSeparator() && !kept.contains(DecimalSeparator());
        if (!c.isDigit() && !separator) {
            event->accept(); // refused: typed nowhere
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TMoneyEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (isVisible() && !isReadOnly()) ShowTouchPanel(this);
}
