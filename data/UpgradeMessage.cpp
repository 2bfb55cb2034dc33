/*
 * Shows the errors of an upgrade in a single message, between translated texts, with the support
 * address read from the installation's values at the time of the call.
 */
#include "data/UpgradeMessage.h"
#include "data/services/Prompt.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Translator.h"

void ShowUpgradeErrors(const QString &Errors)
{
    ShowMessage(TranslateText(690, QStringLiteral("Error message occurred while upgrading your DB")) +
                QStringLiteral(":\n") + Errors + QStringLiteral("\n\n") +
                TranslateText(691, QStringLiteral("Please send this error message to")) + QLatin1Char(' ') +
                TInstallation().Value(QStringLiteral("SupportEmail")));
}
