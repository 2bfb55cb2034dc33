#pragma once
#include "data/services/Prompt.h"

// The program's prompt: message boxes over the active window.
class TMessagePrompt : public TPrompt
{
public:
    void ShowError(const AppError &error) override;
    bool Confirm(const QString &text) override;
    bool AskYesNo(const QString &text) override;
    bool AskYesNo(const QString &caption, const QString &text) override;
    void ShowMessage(const QString &text) override;
};
