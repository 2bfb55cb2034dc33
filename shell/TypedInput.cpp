/*
 * Filters the key presses of a line edit by character and writes numbers with the user's decimal
 * separator.
 */
#include "shell/TypedInput.h"
#include "foundation/text/TextHelpers.h"
#include <QKeyEvent>
#include <QLineEdit>

TKeyFilter::TKeyFilter(QLineEdit *Edit, std::function<bool(QChar)> Allowed, bool OneSeparator)
    : QObject(Edit), m_edit(Edit), m_allowed(std::move(Allowed)), m_oneSeparator(OneSeparator)
{
    Edit->installEventFilter(this);
}

bool TKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent *>(event)->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false; // moving, Backspace, Delete
    for (QChar c : text) {
        // One refused character drops the whole key press.
        if (!m_allowed(c)) return true;
        // Selected text is about to be replaced, so its separator does not count: with "1.5"
        // wholly selected a typed "." passes, with nothing selected it is dropped.
        if (m_oneSeparator && c == DecimalSeparator() &&
            m_edit->text().remove(m_edit->selectedText()).contains(c))
            return true;
    }
    return false;
}

QString NumberText(double Value)
{
    return FloatToStrDot(Value).replace(QLatin1Char('.'), DecimalSeparator());
}
