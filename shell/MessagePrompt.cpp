/*
 * Puts the program's errors, questions and notices into modal boxes over the window that is active
 * at the moment of the call. Each question blocks until it is answered and comes back as true for
 * the agreeing button alone, so a message box closed with Escape counts as a refusal. No state is
 * kept between calls.
 */
#include "shell/MessagePrompt.h"
#include "foundation/system/Errors.h"
#include "shell/DlgYesNo.h"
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

bool TMessagePrompt::AskYesNo(const QString &Caption, const QString &Question)
{
    // Without a caption a plain message box titled with the program's name is enough; a caption of
    // its own brings up the question window instead, whose Accepted result stands for Yes.
    if (Caption.isEmpty())
        return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                     Question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    TfrmDlgYesNo dialog(Caption, Question, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool TMessagePrompt::AskYesNoDefaultNo(const QString &Question)
{
    // The last argument makes No the default button, so that pressing Enter without reading does
    // not agree.
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                 Question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool TMessagePrompt::AskWarning(const QString &Caption, const QString &Question)
{
    return QMessageBox::warning(QApplication::activeWindow(), Caption, Question,
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TMessagePrompt::AskWarningDefaultNo(const QString &Caption, const QString &Question)
{
    // No is the default here too, unlike in AskWarning, which leaves the choice of default button
    // to Qt.
    return QMessageBox::warning(QApplication::activeWindow(), Caption, Question,
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TMessagePrompt::ShowMessage(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

void TMessagePrompt::ShowWarning(const QString &Caption, const QString &text)
{
    QMessageBox::warning(QApplication::activeWindow(), Caption, text);
}
