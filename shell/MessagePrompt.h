#pragma once
#include "data/services/Prompt.h"

// The program's prompt over the active window: message boxes, and the question window for a yes/no question
// with its own caption; a warning box for a question with the warning icon.
class TMessagePrompt : public TPrompt
{
public:
    void ShowError(const AppError &error) override;
    bool Confirm(const QString &text) override;
    bool AskYesNo(const QString &Caption, const QString &Question) override;
    bool AskYesNoDefaultNo(const QString &Question) override;
    bool AskWarning(const QString &Caption, const QString &Question) override;
    bool AskWarningDefaultNo(const QString &Caption, const QString &Question) override;
    void ShowMessage(const QString &text) override;
    void ShowWarning(const QString &Caption, const QString &text) override;
};
