/*
 * Asks for a day with a month calendar in a modal dialog. Execute builds the dialog on the stack,
 * presets the calendar, places the window and copies the chosen day back to the caller only on OK.
 */
#include "reports/organizer/PickDate.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmPickDate::TfrmPickDate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPickDate"));
    setWindowTitle(QStringLiteral("Select Date..."));
    calDate = new QCalendarWidget(this);
    calDate->setObjectName(QStringLiteral("calDate"));
    btnOK = NewKeltroButton(this, "btnOK", QStringLiteral("OK"), mrOk);
    btnCancel = NewKeltroButton(this, "btnCancel", QStringLiteral("Cancel"), mrCancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(calDate, 1);
    layout->addLayout(buttons);
    // A double click on a day is OK.
    connect(calDate, &QCalendarWidget::activated, this, &QDialog::accept);
}

bool TfrmPickDate::Execute(QDate &Date, QWidget *Beside)
{
    TfrmPickDate dialog(Beside);
    // An invalid date, such as that of a task without a due date, opens the calendar on today.
    dialog.calDate->setSelectedDate(Date.isValid() ? Date : QDate::currentDate());
    if (Beside) {
        dialog.adjustSize();
        // The top left corner goes to the bottom left corner of Beside, like a drop-down list.
        dialog.move(Beside->mapToGlobal(QPoint(0, Beside->height())));
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    Date = dialog.calDate->selectedDate();
    return true;
}
