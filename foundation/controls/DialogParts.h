#pragma once
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"

class QComboBox;
class TKeltroButton;

// The kit's buttons and panels as the dialogs make them: named for the language and theme files.
TKeltroButton *NewKeltroButton(QWidget *Parent, const char *Name, const QString &Caption,
                               TModalResult ModalResult = mrNone);
TKeltroPanel *NewKeltroPanel(QWidget *Parent, const char *Name, const char *Role,
                             TControlsSizingLayout Layout = cslNone);

// A drop-down list named Name of captions, each with the stored value it stands for.
QComboBox *NewCodedList(QWidget *Parent, const char *Name,
                        std::initializer_list<std::pair<const char *, const char *>> Entries);
// Selects the entry that stands for Value, else the first.
void SelectCodedValue(QComboBox *List, const QString &Value);
