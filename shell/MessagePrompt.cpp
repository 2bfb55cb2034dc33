#include "shell/MessagePrompt.h"
#include "foundation/system/Errors.h"
#include <QApplication>
#include <QMessageBox>

void TMessagePrompt::ShowError(const AppError &error)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          error.fullText());
}

bool TMessagePrompt::Confirm(const QString &text)
{
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(), text,
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool TMessagePrompt::AskYesNo(const QString &text)
{
    return AskYesNo(QApplication::applicationDisplayName(), text);
}

bool TMessagePrompt::AskYesNo(const QString &caption, const QString &text)
{
    return QMessageBox::question(QApplication::activeWindow(), caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void TMessagePrompt::ShowMessage(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}
