/*
 * Builds a modal panel whose buttons stand in for main window actions, reading each action's state
 * once, during construction, so every showing needs a new panel.
 */
#include "pos/orders/OrderMoreActions.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "logic/FormHelpers.h"
#include <QAction>
#include <QVBoxLayout>

TfrmOrderMoreActions::TfrmOrderMoreActions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrderMoreActions"));
    setWindowTitle(QStringLiteral("More Actions"));
    auto *column = new QVBoxLayout(this);
    btnTransferOrder = NewKeltroButton(this, "btnTransferOrder", QStringLiteral("Transfer Order"));
    btnSplitOrder = NewKeltroButton(this, "btnSplitOrder", QStringLiteral("Split Order"));
    // Dividing an order belongs to another product: never shown here.
    btnDivideOrder = NewKeltroButton(this, "btnDivideOrder", QStringLiteral("Divide Order"));
    btnDivideOrder->hide();
    for (const auto &[button, command] :
         {std::pair{btnTransferOrder, "actTransferOrder"}, std::pair{btnSplitOrder, "actSplitOrder"}}) {
        column->addWidget(button);
        QAction *action = MainWindowAction(command);
        // With no such action in the main window, the button stays hidden and gets no click
        // handler.
        button->setVisible(action && action->isVisible());
        button->setEnabled(action && action->isEnabled());
        if (action)
            connect(button, &QAbstractButton::clicked, this, [this, action] {
                // The command runs while the panel is still open; exec() ends only after trigger()
                // returns.
                action->trigger();
                accept();
            });
    }
    column->addWidget(btnDivideOrder);
    // Sized last, since hidden buttons take no room in the layout.
    setFixedSize(sizeHint());
}

void ShowOrderMoreActions()
{
    TfrmOrderMoreActions panel;
    panel.exec();
}
