/*
 * Asks the user what an end of day should include. Execute fills the boxes from the caller's
 * Choice, lets the settings hide two of them, and writes the boxes back to Choice only on OK. The
 * constructor just builds the controls and leaves their state to Execute.
 */
#include "reports/endofday/EndOfDayForm.h"
#include "data/Prefs.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroPanel.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

TfrmEndOfDay::TfrmEndOfDay(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmEndOfDay"));
    setWindowTitle(QStringLiteral("End of Day Process"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    const auto box = [this](const char *Name, const QString &Caption) {
        auto *check = new QCheckBox(Caption, pnlDetails);
        check->setObjectName(QLatin1String(Name));
        return check;
    };
    chkRunZOut = box("chkRunZOut", QStringLiteral("Run Z-Out Restaurant Close Report for all workstations"));
    chkBackup = box("chkBackup", QStringLiteral("Backup data"));
    chkUploadSalesFile = box("chkUploadSalesFile", QStringLiteral("Upload sales data on remote server"));
    lblLeftDue = NewLabel(pnlDetails, "lblLeftDue", QString());
    lblLeftDue->setWordWrap(true);
    // Hidden until Execute has a text for it, so that without steps left due no empty line stands
    // above the boxes.
    lblLeftDue->hide();
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(lblLeftDue);
    details->addWidget(chkRunZOut);
    details->addWidget(chkBackup);
    details->addWidget(chkUploadSalesFile);
    details->addStretch(1);
    resize(460, 230);
}

bool TfrmEndOfDay::Execute(TEndOfDayChoice &Choice, const QString &LeftDue)
{
    TfrmEndOfDay dialog(QApplication::activeWindow());
    dialog.chkRunZOut->setChecked(Choice.RunZOut);
    dialog.chkBackup->setChecked(Choice.Backup);
    dialog.chkUploadSalesFile->setChecked(Choice.Upload);
    // Hiding a box does not change its tick: with Backup true and ShowBackupDataOption off,
    // isChecked below still gives true.
    dialog.chkBackup->setVisible(Prefs->ShowBackupDataOption);
    dialog.chkUploadSalesFile->setVisible(Prefs->ShowUploadSalesDataOption);
    dialog.lblLeftDue->setText(LeftDue);
    dialog.lblLeftDue->setVisible(!LeftDue.isEmpty());
    if (dialog.exec() != QDialog::Accepted) return false;
    // The values follow the field order of TEndOfDayChoice; all are bool, so a swapped pair would
    // still compile.
    Choice = {dialog.chkRunZOut->isChecked(), dialog.chkBackup->isChecked(),
              dialog.chkUploadSalesFile->isChecked()};
    return true;
}
