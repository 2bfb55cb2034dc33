#pragma once
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

// Keys shared by the main window and a docked page (Ins is New Order for the whole window and Add on a list
// page): Qt would call such a key ambiguous and run neither. While the focus is inside a page of the client
// panel, the page's own command for the key wins; elsewhere the main window's.
class TPageKeys : public QObject
{
public:
    // Watches the application's keys for the pages docked in ClientPanel.
    TPageKeys(QWidget *ClientPanel, QObject *parent);
    ~TPageKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QAction *PageAction(const QObject *Focus, int Key) const;
    // The main window has a command of its own on the key: the case Qt would call ambiguous.
    bool WindowHasKey(int Key) const;
    bool FocusWantsKey(QObject *Focus, const QKeyEvent &Key);

    QWidget *m_panel;
    // The page command claimed by the last key's shortcut check; the key press that follows runs it.
    QPointer<QAction> m_claimed;
    // The focus is being asked whether it keeps the key itself.
    bool m_checking = false;
};
