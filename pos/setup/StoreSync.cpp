/*
 * Copies another store's database file into this one from a modal window. A click on the button
 * starts Sync, which passes the typed path and the dialog itself to SyncStores; the dialog is also
 * the progress receiver, so the run reports back into the two bars. StepProgress lets waiting
 * events through in the middle of a run, and so m_running is set for its whole length and checked
 * wherever a click or a close could cut in.
 */
#include "pos/setup/StoreSync.h"
#include "data/DM.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/text/Translator.h"
#include "pos/setup/ThemeEditor.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmStoreSync::TfrmStoreSync(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmStoreSync"));
    setWindowTitle(QStringLiteral("Store Sync"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));

    edtPath = new QLineEdit(pnlDetails);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    btnOpenFile = NewKeltroButton(pnlDetails, "btnOpenFile", QStringLiteral("..."));
    btnOpenFile->setToolTip(QStringLiteral("Open database file"));
    btnOpenFile->setFixedWidth(30);
    connect(btnOpenFile, &QAbstractButton::clicked, this, [this] { btnOpenFileClick(); });
    pbProgress = new QProgressBar(pnlDetails);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setValue(0);
    pbTotal = new QProgressBar(pnlDetails);
    pbTotal->setObjectName(QStringLiteral("pbTotal"));
    // Only the scale before the first run: TotalProgress sets the maximum again with each report.
    pbTotal->setMaximum(StoreSyncSteps);
    pbTotal->setValue(0);

    auto *path = new QHBoxLayout;
    path->addWidget(edtPath, 1);
    path->addWidget(btnOpenFile);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(NewLabel(pnlDetails, "lblPath", QStringLiteral("Path to store database file")));
    details->addLayout(path);
    details->addWidget(NewLabel(pnlDetails, "lblProgress", QStringLiteral("Progress")));
    details->addWidget(pbProgress);
    details->addWidget(NewLabel(pnlDetails, "lblTotalProgress", QStringLiteral("Total Progress")));
    details->addWidget(pbTotal);
    details->addStretch(1);

    btnOK->setObjectName(QStringLiteral("btnSync"));
    btnOK->setText(QStringLiteral("Sync"));
    btnOK->SetModalResult(mrNone);
    // Drops the connections the button already has to this dialog, so that a click does nothing
    // but Sync. It has to come before the connect below, which it would otherwise remove too.
    btnOK->disconnect(this);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { Sync(); });
    btnCancel->hide(); // the window's close box closes it
    resize(420, 260);
}

void TfrmStoreSync::btnOpenFileClick()
{
    // The typed path is where the file dialog starts; when it is cancelled the path stays as
    // typed.
    QFileDialog dialog(this, QString(), edtPath->text());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("fdb"));
    dialog.setNameFilter(QStringLiteral("Database files (*.fdb)"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edtPath->setText(dialog.selectedFiles().first());
}

bool TfrmStoreSync::Sync()
{
    // A call can arrive during a run through the events StepProgress handles. It leaves without
    // touching the flag, which still belongs to the outer run.
    if (m_running) return false;
    m_running = true;
    btnOK->setEnabled(false);
    bool done = false;
    try {
        SyncStores(frmDM->co, edtPath->text(), *this);
        done = true;
    } catch (const AppError &e) {
        // Shown while m_running is still true, so the window cannot be closed or the run repeated
        // until ShowError returns.
        ShowError(e);
    }
    m_running = false;
    btnOK->setEnabled(true);
    if (done) ShowMessage(TranslateText(0, QStringLiteral("Done!")));
    return done;
}

// Handles no events itself; those wait for the next StepProgress.
void TfrmStoreSync::TotalProgress(int Position, int Max)
{
    pbTotal->setMaximum(Max);
    pbTotal->setValue(Position);
}

void TfrmStoreSync::StepProgress(int Position, int Max)
{
    pbProgress->setMaximum(Max);
    pbProgress->setValue(Position);
    // Sync occupies the event loop until it ends, so without this the bars would not be repainted
    // during a step. It also delivers clicks and close requests, which m_running then turns away.
    QApplication::processEvents();
}

void TfrmStoreSync::closeEvent(QCloseEvent *e)
{
    if (m_running)
        e->ignore();
    else
        TfrmPOSDlg::closeEvent(e);
}

// Escape reaches a QDialog here and not through closeEvent, so the running check is needed in
// both.
void TfrmStoreSync::reject()
{
    if (!m_running) TfrmPOSDlg::reject();
}

void TStoreSyncService::ShowStoreSync()
{
    TfrmStoreSync dialog;
    dialog.exec();
}

// The leading :: in the call picks the free function; without it the method would call itself
// without end.
void TStoreSyncService::ShowThemeEditor()
{
    ::ShowThemeEditor();
}
