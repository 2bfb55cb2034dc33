/*
 * Lets a docked page's action win over a main window shortcut on the same key. Qt offers a key to
 * the focus as a ShortcutOverride before it looks for shortcuts, and sends the KeyPress afterwards
 * if that offer was accepted. The application-wide filter claims the action in the first step and
 * triggers it in the second, with m_claimed carrying it across.
 */
#include "shell/PageKeys.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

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
    // The filter sees the events of non-widget objects as well, for which the cast below would be
    // invalid.
    if (!Focus || !Focus->isWidgetType()) return nullptr;
    const auto *focus = static_cast<const QWidget *>(Focus);
    if (!m_panel->isAncestorOf(focus)) return nullptr;
    const QKeySequence key(Key);
    // The walk goes from the focus outwards, so the innermost widget with a matching action wins;
    // a WidgetShortcut counts on the focus itself alone.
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
    if (m_checking || (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)) return false;
    auto *key = static_cast<QKeyEvent *>(e);
    const int combination = key->keyCombination().toCombined();
    if (e->type() == QEvent::ShortcutOverride) {
        // Each new check replaces the old claim, so one whose key press never came does not
        // linger.
        m_claimed = PageAction(watched, combination);
        if (!m_claimed || !WindowHasKey(combination) || FocusWantsKey(watched, *key)) {
            m_claimed.clear();
            return false;
        }
        // Accepting the check keeps the window's shortcuts out of it; the key then reaches the focus as a press.
        key->accept();
        return true;
    }
    if (!m_claimed || !m_claimed->shortcuts().contains(QKeySequence(combination))) return false;
    QPointer<QAction> action = m_claimed;
    // Cleared before the trigger, since the action may open a dialog whose own keys pass through
    // this filter.
    m_claimed.clear();
    action->trigger();
    return true;
}

bool TPageKeys::WindowHasKey(int Key) const
{
    const QKeySequence key(Key);
    const QList<QAction *> actions = m_panel->window()->actions();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction *action) {
        return action->shortcutContext() == Qt::WindowShortcut && action->isEnabled() &&
               action->shortcuts().contains(key);
    });
}

bool TPageKeys::FocusWantsKey(QObject *Focus, const QKeyEvent &Key)
{
    // An edit box keeps the keys it edits with (Delete, Home ...) from every shortcut: ask it first.
    QKeyEvent check(QEvent::ShortcutOverride, Key.key(), Key.modifiers(), Key.text(), Key.isAutoRepeat(),
                    ushort(Key.count()));
    // A new event starts out accepted; without this, a widget that ignores the key would seem to
    // want it.
    check.ignore();
    // The probe passes through this same filter, which must let it by instead of asking again
    // without end.
    m_checking = true;
    QCoreApplication::sendEvent(Focus, &check);
    m_checking = false;
    return check.isAccepted();
}
