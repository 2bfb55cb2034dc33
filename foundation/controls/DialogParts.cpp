#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"

TKeltroButton *NewKeltroButton(QWidget *Parent, const char *Name, const QString &Caption,
                               TModalResult ModalResult)
{
    auto *button = new TKeltroButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->SetCaption(Caption);
    if (ModalResult != mrNone) button->SetModalResult(ModalResult);
    return button;
}

TKeltroPanel *NewKeltroPanel(QWidget *Parent, const char *Name, const char *Role,
                             TControlsSizingLayout Layout)
{
    auto *panel = new TKeltroPanel(Parent);
    panel->setObjectName(QLatin1String(Name));
    panel->SetRole(QLatin1String(Role));
    panel->SetControlsSizing({Layout, 5, 5});
    return panel;
}
