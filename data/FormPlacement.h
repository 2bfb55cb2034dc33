#pragma once
#include <QString>

class QWidget;
class Dataset;

// Dialogs reopen where the user left them: each form keeps Left, Top, Width, Height and WindState (0 normal,
// 1 minimised, 2 maximised) in the settings section named after its objectName. A 0 for a position or size
// counts as not stored.

// Applies the stored placement when RestorePlacement, then shows the form. Modal (the form must be a dialog):
// true exactly when it closed with OK. Not modal: shows it and answers true.
bool ShowPlacedForm(QWidget *Form, bool Modal, bool RestorePlacement);
// Stores the form's placement, then deletes the form (FreeForm) or hides it.
void SaveFormPlacement(QWidget *Form, bool FreeForm);

// Opens in the default browser the web address that the installation keeps under Key, followed by Suffix.
// Throws AppError when the key is missing or no program opens the address.
void OpenInstallationPage(const QString &Key, const QString &Suffix = QString());
// Opens the online help page of Topic (the help site of the installation, then the topic's name).
void OpenHelpPage(const QString &Topic);

// Posts the dataset when it is being edited or inserted; in any other state nothing happens.
void PostIfEditing(Dataset &DataSet);
