/*
 * Shows a modal window whose text is handed to the shared batch runner frmDM->prrBatch when
 * Execute is clicked. The outcome comes back as an exception or as a normal return, and the window
 * shows one message for either.
 */
#include "shell/SQLConsole.h"
#include "data/DM.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Errors.h"
#include "logic/SharedLookups.h"
#include <QApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmSQLConsole::TfrmSQLConsole(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSQLConsole"));
    setWindowTitle(QStringLiteral("SQL Console"));
    pnlHeader = NewKeltroPanel(this, "pnlHeader", "header");
    pnlHeader->SetCaption(QStringLiteral("SQL Console"));
    pnlHeader->setFixedHeight(33);
    mmoCode = new QPlainTextEdit(this);
    mmoCode->setObjectName(QStringLiteral("mmoCode"));
    mmoCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoCode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoCode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pnlButtons = NewKeltroPanel(this, "pnlButtons", "bottombuttons", cslRightToLeft);
    pnlButtons->setFixedHeight(33);
    btnExecute = NewKeltroButton(pnlButtons, "btnExecute", QStringLiteral("Execute"));
    btnExecute->SetDefault(true);
    connect(btnExecute, &QAbstractButton::clicked, this, &TfrmSQLConsole::btnExecuteClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlHeader);
    layout->addWidget(mmoCode, 1);
    layout->addWidget(pnlButtons);
    resize(640, 480);
}

void TfrmSQLConsole::btnExecuteClick()
{
    // The console runs whatever its user types: that is what it is for, and only administrators open it.
    frmDM->prrBatch.Script = mmoCode->toPlainText();
    // Only AppError is handled here. The return skips the "Done!" message, and the editor is not
    // touched in either case.
    try {
        frmDM->prrBatch.Execute();
    } catch (const AppError &e) {
        ShowErrorMessage(QStringLiteral("Error in code execution:\n") + e.fullText());
        return;
    }
    ShowDoneMessage();
}

void ShowSQLConsole()
{
    // The console lives on the stack and exec() blocks until it is closed, so its text is gone
    // afterwards and each call starts with an empty editor.
    TfrmSQLConsole console(QApplication::activeWindow());
    console.exec();
}
