/*
 * Builds the named buttons, read-only edits and dataset-bound date pickers of the front desk
 * windows, and looks up the registered services.
 */
#include "hotel/FrontDeskControls.h"
#include "data/controls/DBControls.h"
#include "data/services/HotelServices.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroButton.h"
#include <QLineEdit>

TKeltroButton *NewFrontDeskButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *button = new TKeltroButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setText(Caption);
    return button;
}

QLineEdit *NewReadOnlyEdit(QWidget *Parent, const char *Name)
{
    // Parent owns the edit and deletes it; the caller just keeps the pointer.
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(true);
    return edit;
}

TDBDateTimePicker *NewDatePicker(QWidget *Parent, const char *Name, Dataset *DataSet, const char *Field)
{
    auto *picker = new TDBDateTimePicker(Parent);
    picker->setObjectName(QLatin1String(Name));
    picker->setCalendarPopup(true);
    // Year, month and day appear in this order whatever the locale; the pattern governs the
    // display, not the bound field.
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->SetDataSource(DataSet);
    picker->SetDataField(QLatin1String(Field));
    return picker;
}

THotelServices *FrontDesk()
{
    return Services::Slot<THotelServices>();
}
