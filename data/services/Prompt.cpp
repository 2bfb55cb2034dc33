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
