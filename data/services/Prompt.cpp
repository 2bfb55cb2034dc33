/*
 * Passes messages and questions to the registered TPrompt, looked up anew on each call, so one
 * registered later is used from then on. Without one, messages go to the log and questions count
 * as refused. The question functions share that fallback through Ask, handing it a lambda that
 * calls the matching prompt method.
 */
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/text/Translator.h"
#include <QDebug>

void ShowError(const AppError &error)
{
    if (Services::IsRegistered<TPrompt>())
        Services::Get<TPrompt>().ShowError(error);
    else
        qCritical("%s", error.what());
}

namespace {

// Asks through the registered prompt; without one nobody can agree.
template <typename Asking> bool Ask(const QString &Question, Asking Asks)
{
    // Question serves only the log line below: Asks carries its own text, and its answer is
    // returned unchanged.
    if (Services::IsRegistered<TPrompt>()) return Asks(Services::Get<TPrompt>());
    // The text is passed as an argument to "%s", so a percent sign in it, as in "Give 10% off?",
    // is not read as a format specifier.
    qWarning("Nobody could answer: %s", qUtf8Printable(Question));
    return false;
}

} // namespace

bool Confirm(const QString &text)
{
    return Ask(text, [&](TPrompt &prompt) { return prompt.Confirm(text); });
}

bool AskYesNo(const QString &text)
{
    return AskYesNo(QString(), text);
}

bool AskYesNo(const QString &Caption, const QString &Question)
{
    return Ask(Question, [&](TPrompt &prompt) { return prompt.AskYesNo(Caption, Question); });
}

bool AskYesNoDefaultNo(const QString &Question)
{
    return Ask(Question, [&](TPrompt &prompt) { return prompt.AskYesNoDefaultNo(Question); });
}

bool AskWarning(const QString &Question)
{
    return Ask(Question, [&](TPrompt &prompt) {
        // Translated inside the lambda, so the title is looked up only when a prompt is there to
        // show it.
        return prompt.AskWarning(TranslateText(3603, QStringLiteral("Warning")), Question);
    });
}

bool AskWarningDefaultNo(const QString &Question)
{
    return Ask(Question, [&](TPrompt &prompt) {
        return prompt.AskWarningDefaultNo(TranslateText(3603, QStringLiteral("Warning")), Question);
    });
}

void ShowMessage(const QString &text)
{
    if (Services::IsRegistered<TPrompt>())
        Services::Get<TPrompt>().ShowMessage(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

void ShowWarning(const QString &text)
{
    // The title goes to the prompt only; the log gets the bare text.
    if (Services::IsRegistered<TPrompt>())
        Services::Get<TPrompt>().ShowWarning(TranslateText(3603, QStringLiteral("Warning")), text);
    else
        qWarning("%s", qUtf8Printable(text));
}
