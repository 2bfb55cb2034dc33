/*
 * Gives a card window its object name and shows one caption both in the title bar and in a label
 * on the header panel.
 */
#include "devices/payment/CardWindows.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/POSDlg.h"
#include <QLabel>
#include <QVBoxLayout>

QLabel *SetCardWindowCaption(TfrmPOSDlg &Window, const char *Name, const QString &Caption)
{
    Window.setObjectName(QLatin1String(Name));
    Window.setWindowTitle(Caption);
    // The panel must not have a layout yet, as Qt does not install a second one.
    auto *header = new QLabel(Caption, Window.pnlHeader);
    header->setObjectName(QStringLiteral("lblHeader"));
    (new QVBoxLayout(Window.pnlHeader))->addWidget(header);
    return header;
}
