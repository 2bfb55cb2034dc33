#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include <QDebug>

void ShowError(const AppError &error)
{
    if (Services::IsRegistered<TPrompt>())
        Services::Get<TPrompt>().ShowError(error);
    else
        qCritical("%s", error.what());
}

namespace {

bool Ask(bool (TPrompt::*Question)(const QString &), const QString &text)
{
    if (Services::IsRegistered<TPrompt>()) return (Services::Get<TPrompt>().*Question)(text);
    qWarning("Nobody could answer: %s", qUtf8Printable(text));
    return false;
}

} // namespace

bool Confirm(const QString &text)
{
    return Ask(&TPrompt::Confirm, text);
}

bool AskYesNo(const QString &text)
{
    return Ask(&TPrompt::AskYesNo, text);
}

bool AskYesNo(const QString &caption, const QString &text)
{
    if (Services::IsRegistered<TPrompt>()) return Services::Get<TPrompt>().AskYesNo(caption, text);
    qWarning("Nobody could answer: %s", qUtf8Printable(text));
    return false;
}

void ShowMessage(const QString &text)
{
    if (Services::IsRegistered<TPrompt>())
        Services::Get<TPrompt>().ShowMessage(text);
    else
        qWarning("%s", qUtf8Printable(text));
}
