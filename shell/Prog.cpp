/*
 * Keeps one top-level progress window for the whole program in a guarded pointer: the first
 * ShowProgress makes it, later calls change its message, and HideProgress deletes it.
 */
#include "shell/Prog.h"
#include "foundation/controls/DialogParts.h"
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QPointer<TfrmProg> frmProg;
}

TfrmProg::TfrmProg() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("frmProg"));
    setWindowTitle(QStringLiteral("Keltro Hotel Management System"));
    setFixedSize(359, 88);
    auto *panel = NewKeltroPanel(this, "Panel1", "");
    lblMsg = new QLabel(panel);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    auto *inner = new QVBoxLayout(panel);
    inner->addWidget(lblMsg);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

void ShowProgress(const QString &Message)
{
    if (!frmProg) frmProg = new TfrmProg;
    frmProg->lblMsg->setText(Message);
    frmProg->move(frmProg->screen()->availableGeometry().center() - frmProg->rect().center());
    frmProg->show();
    // The caller's long work blocks the event loop, so pending events are handled here; without
    // this the window could stay blank.
    QApplication::processEvents();
}

void HideProgress()
{
    if (!frmProg) return;
    frmProg->close();
    // Deleting clears the QPointer, so the next ShowProgress makes a new window.
    delete frmProg;
}

TfrmProg *ProgressWindow()
{
    return frmProg;
}
