#pragma once

class AppError;
class QString;

// How the layers below the windows tell the user something and ask questions: the program registers message
// boxes; tests register answers of their own.
class TPrompt
{
public:
    static constexpr const char *ServiceName = "message window";
    virtual ~TPrompt() = default;
    // Shows the error's numbered text and its underlying message.
    virtual void ShowError(const AppError &error) = 0;
    // Asks a question that OK (true) or Cancel (false) answers.
    virtual bool Confirm(const QString &text) = 0;
    // Asks a question that Yes (true) or No (false) answers: with a Caption in the question window, else in a
    // plain box under the program's name.
    virtual bool AskYesNo(const QString &Caption, const QString &Question) = 0;
    // As AskYesNo in a plain box, with No as the default button, for a step that is hard to undo. A prompt
    // without default buttons asks as AskYesNo does.
    virtual bool AskYesNoDefaultNo(const QString &Question) { return AskYesNo(QString(), Question); }
    // Asks a question that Yes (true) or No (false) answers, in a message box with the Caption and the
    // warning icon.
    virtual bool AskWarning(const QString &Caption, const QString &Question) = 0;
    // As AskWarning, with No as the default button: Enter pressed by reflex agrees to nothing. A prompt
    // without default buttons asks as AskWarning does.
    virtual bool AskWarningDefaultNo(const QString &Caption, const QString &Question)
    {
        return AskWarning(Caption, Question);
    }
    // Shows a message that only needs OK.
    virtual void ShowMessage(const QString &text) = 0;
    // Shows a message that only needs OK, with the Caption and the warning icon: something is not as it
    // should be, though nothing stopped.
    virtual void ShowWarning(const QString &Caption, const QString &text) = 0;
};

// Shows the error through the registered prompt; without one it goes to the log as a critical message.
void ShowError(const AppError &error);
// Asks through the registered prompt; without one nobody can agree, so the answer is Cancel (logged).
bool Confirm(const QString &text);
// Asks through the registered prompt with Yes and No; without one the answer is No (logged).
bool AskYesNo(const QString &text);
bool AskYesNo(const QString &Caption, const QString &Question);
// The same with No as the default button, for a step that is hard to undo (a deletion, a discard).
bool AskYesNoDefaultNo(const QString &Question);
// Asks through the registered prompt with Yes and No in a warning box titled "Warning" (translated); without
// one the answer is No (logged).
bool AskWarning(const QString &Question);
// The same with No as the default button, for a step that is hard to undo.
bool AskWarningDefaultNo(const QString &Question);
// Shows the message through the registered prompt; without one it goes to the log as a warning.
void ShowMessage(const QString &text);
// Shows the message in a warning box titled "Warning" (translated); without a prompt it goes to the log.
void ShowWarning(const QString &text);
