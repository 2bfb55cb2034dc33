#pragma once
#include <QString>

// The one message after an upgrade that met errors: text 690, the errors, text 691 and the installation's
// support address.
void ShowUpgradeErrors(const QString &Errors);
