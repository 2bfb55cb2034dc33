/*
 * Builds a note with a check box, an OK and a Help button, and remembers whether to show it again.
 * The choice is held twice: WelcomeDontShow is what ShowWelcome tests, and MemIni keeps the same
 * value among the settings. A click on the check box and a close with OK each set both, so the two
 * must be changed together.
 */
#include "data/Welcome.h"
#include "data/FormPlacement.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmWelcome::TfrmWelcome(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(TranslateText(147, QStringLiteral("Welcome")));
    auto *layout = new QVBoxLayout(this);
    lblNote = new QLabel(
        TranslateText(148, QStringLiteral("A new database is entered with the user name \"admin\" and the initial "
                                          "administrator password given with the installation. Then define "
                                          "the users of the system and change the administrator's password.\n\n"
                                          "The Help button tells more.")),
        this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setFrameShape(QFrame::Box);
    lblNote->setAlignment(Qt::AlignCenter);
    lblNote->setWordWrap(true);
    lblNote->setMargin(12);
    layout->addWidget(lblNote);
    chkDontShow = new QCheckBox(TranslateText(139, QStringLiteral("Don't show this message again.")), this);
    chkDontShow->setObjectName(QStringLiteral("chkDontShow"));
    layout->addWidget(chkDontShow);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    btnOK = NewKeltroButton(this, "btnOK", TranslateText(45, QStringLiteral("OK")), mrOk);
    btnOK->SetDefault(true);
    btnHelp = NewKeltroButton(this, "btnHelp", TranslateText(4, QStringLiteral("Help")));
    btnHelp->SetCancel(true);
    for (TKeltroButton *button : {btnOK, btnHelp}) {
        button->setMinimumSize(85, 30);
        buttons->addWidget(button);
    }
    resize(420, 220);

    // The choice counts at once, whatever becomes of the note.
    connect(chkDontShow, &QAbstractButton::clicked, this, [](bool checked) {
        // Qt emits clicked for the user's own click but not for setChecked, so code that ticks the
        // box would not store anything. Without a MemIni the choice lives in WelcomeDontShow
        // alone.
        WelcomeDontShow = checked;
        if (MemIni) MemIni->WriteBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), checked);
    });
    connect(btnHelp, &QAbstractButton::clicked, this, [] {
        // Qt does not support exceptions that leave a slot, so an AppError from the help page is
        // shown here and the note stays open.
        try {
            OpenHelpPage(QStringLiteral("msgfirststart"));
        } catch (const AppError &e) {
            ShowError(e);
        }
    });
}

void ShowWelcome()
{
    if (WelcomeDontShow) return;
    auto *dialog = new TfrmWelcome;
    const bool read = ShowPlacedForm(dialog, true, true);
    // Saved before the test of read, so the placement is kept however the note was closed.
    SaveFormPlacement(dialog, true);
    // The note is for the first start: once read (closed with OK) it does not come again.
    if (!read) return;
    // OK outweighs the check box: unticked and closed with OK still stores true. Closed in another
    // way, the note leaves the value that the last click on the box stored.
    WelcomeDontShow = true;
    if (MemIni) MemIni->WriteBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), true);
}
