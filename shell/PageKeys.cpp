#include "shell/PageKeys.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TPageKeys::TPageKeys(QWidget *ClientPanel, QObject *parent) : QObject(parent), m_panel(ClientPanel)
{
    qApp->installEventFilter(this);
}

TPageKeys::~TPageKeys()
{
    qApp->removeEventFilter(this);
}

QAction *TPageKeys::PageAction(const QObject *Focus, int Key) const
{
    if (!Focus || !Focus->isWidgetType()) return nullptr;
    const auto *focus = static_cast<const QWidget *>(Focus);
    if (!m_panel->isAncestorOf(focus)) return nullptr;
    const QKeySequence key(Key);
    for (const QWidget *w = focus; w && w != m_panel; w = w->parentWidget()) {
        for (QAction *action : w->actions()) {
            const bool inScope = action->shortcutContext() == Qt::WidgetWithChildrenShortcut ||
                                 (w == focus && action->shortcutContext() == Qt::WidgetShortcut);
            if (inScope && action->isEnabled() && action->isVisible() && action->shortcuts().contains(key))
                return action;
        }
    }
    return nullptr;
}

bool TPageKeys::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    auto *key = static_cast<QKeyEvent *>(e);
    const int combination = key->keyCombination().toCombined();
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the check keeps the window's shortcuts out of it; the key then reaches the focus as a
        // press.
        m_claimed = PageAction(watched, combination);
        if (!m_claimed) return false;
        key->accept();
        return true;
    }
    if (!m_claimed || !m_claimed->shortcuts().contains(QKeySequence(combination))) return false;
    QPointer<QAction> action = m_claimed;
    m_claimed.clear();
    action->trigger();
    return true;
}
