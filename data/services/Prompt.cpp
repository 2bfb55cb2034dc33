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

bool Confirm(const QString &text)
{
    if (Services::IsRegistered<TPrompt>()) return Services::Get<TPrompt>().Confirm(text);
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
