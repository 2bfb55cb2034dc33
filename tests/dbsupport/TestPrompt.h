#pragma once
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include <QList>
#include <QStringList>

// Answers the questions of the layers below the windows as a test says, and records what they showed.
struct TestPrompt : TPrompt
{
    bool Answer = true;
    // Answers given first, one per question, before Answer is used.
    QList<bool> Answers;
    QStringList Questions;
    // The questions of Questions asked with Yes and No, and their captions (empty: the program's name).
    QStringList YesNoQuestions;
    QStringList YesNoCaptions;
    // The questions of YesNoQuestions asked in a warning box, and those of them whose default button is No.
    QStringList Warnings;
    QStringList WarningsDefaultNo;
    // The questions of YesNoQuestions, in a warning box or not, whose default button is No.
    QStringList DefaultNo;
    QStringList Messages;
    // The messages shown in a warning box (OK only).
    QStringList WarningMessages;
    QList<AppError> Errors;

    TestPrompt() { Services::Register<TPrompt>(this); }
    ~TestPrompt() override { Services::Register<TPrompt>(nullptr); }
    void ShowError(const AppError &error) override { Errors.append(error); }
    bool Confirm(const QString &text) override
    {
        Questions.append(text);
        return Answers.isEmpty() ? Answer : Answers.takeFirst();
    }
    bool AskYesNo(const QString &Caption, const QString &text) override
    {
        YesNoQuestions.append(text);
        YesNoCaptions.append(Caption);
        return Confirm(text);
    }
    bool AskYesNoDefaultNo(const QString &text) override
    {
        DefaultNo.append(text);
        return AskYesNo(QString(), text);
    }
    bool AskWarning(const QString &Caption, const QString &text) override
    {
        Warnings.append(text);
        return AskYesNo(Caption, text);
    }
    bool AskWarningDefaultNo(const QString &Caption, const QString &text) override
    {
        WarningsDefaultNo.append(text);
        DefaultNo.append(text);
        return AskWarning(Caption, text);
    }
    void ShowMessage(const QString &text) override { Messages.append(text); }
    void ShowWarning(const QString &, const QString &text) override { WarningMessages.append(text); }
    // The errors as the user reads them.
    QStringList ErrorTexts() const
    {
        QStringList texts;
        for (const AppError &e : Errors)
            texts.append(e.fullText());
        return texts;
    }
};
