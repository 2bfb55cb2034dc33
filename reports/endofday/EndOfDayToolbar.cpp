/*
 * Builds and shows a modal pop-up of flat command buttons beneath the main window's End of Day
 * button. Execute finds the page panel and its window, passes that window both as parent and as
 * the place to look commands up, then positions and runs the pop-up. The constructor resolves each
 * command by name and leaves it to addCommand to make a button that closes the dialog before the
 * command acts.
 */
#include "reports/endofday/EndOfDayToolbar.h"
#include "data/DM.h"
#include "data/services/MainFrame.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/text/Translator.h"
#include "reports/endofday/DrawerSlip.h"
#include <QAction>
#include <QHBoxLayout>

TfrmEndOfDayToolbar::TfrmEndOfDayToolbar(QWidget *Commands, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEndOfDayToolbar"));
    setWindowTitle(QStringLiteral("End of Day"));
    // A name that is not found gives null, which addCommand turns into a disabled button.
    const auto command = [Commands](const char *Name) {
        return Commands ? Commands->findChild<QAction *>(QLatin1String(Name)) : nullptr;
    };
    btnBeginCash = addCommand("btnBeginCash", command("actEnterBeginCash"));
    btnReconcile = addCommand("btnReconcile", command("actReconcileDrawer"));
    btnEndOfDay = addCommand("btnEndOfDay", command("actEndOfDay"));
    // Slips whose print failed or never ran, of every workstation, printed here.
    btnDueSlips = addCommand("btnDueSlips", nullptr);
    // With no action behind it, addCommand left this button without text and disabled, so both are
    // set here.
    btnDueSlips->setText(TranslateText(18162, QStringLiteral("Print Due Drawer Slips")));
    btnDueSlips->setEnabled(!DueDrawerSlips(frmDM->co, 0).isEmpty());
    connect(btnDueSlips, &QAbstractButton::clicked, this, [] {
        if (PrintDueDrawerSlips(frmDM->co, 0)) ShowMessage(TranslateText(472, QStringLiteral("Done!")));
    });
    auto *row = new QHBoxLayout(this);
    for (TKeltroButton *button : {btnBeginCash, btnReconcile, btnEndOfDay, btnDueSlips})
        row->addWidget(button);
}

TKeltroButton *TfrmEndOfDayToolbar::addCommand(const char *Name, QAction *Command)
{
    // The pop-up closes (hides) before the command runs and opens its own windows.
    auto *button = NewKeltroButton(this, Name, QString(), mrOk);
    button->SetFlat(true);
    button->setMinimumSize(110, 60);
    if (Command)
        button->SetAction(Command);
    else
        button->setEnabled(false);
    return button;
}

void TfrmEndOfDayToolbar::Execute()
{
    QWidget *panel = Services::Get<TMainFrame>().ClientPanel();
    QWidget *main = panel->window();
    TfrmEndOfDayToolbar popup(main, main);
    // The size must be settled before Execute reads width() to centre the pop-up.
    popup.adjustSize();
    if (auto *button = main->findChild<QWidget *>(QStringLiteral("btnEndOfDay"))) {
        const QPoint centre = button->mapToGlobal(button->rect().center());
        const int top = panel->mapToGlobal(QPoint(0, 0)).y();
        // With the button's centre at x 500 and a pop-up 480 wide, the left edge lands at 260.
        popup.move(centre.x() - popup.width() / 2, top);
    }
    popup.exec();
}
