#pragma once
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"

class TKeltroButton;

// The kit's buttons and panels as the dialogs make them: named for the language and theme files.
TKeltroButton *NewKeltroButton(QWidget *Parent, const char *Name, const QString &Caption,
                               TModalResult ModalResult = mrNone);
TKeltroPanel *NewKeltroPanel(QWidget *Parent, const char *Name, const char *Role,
                             TControlsSizingLayout Layout = cslNone);
