/*
 * Shows the running step and its progress in one shared window. The outermost
 * TEndOfDayProgressScope creates and deletes it; a scope nested inside finds it through the shared
 * pointer and borrows it, and Current hands out the same window.
 */
#include "reports/endofday/EndOfDayProgress.h"
#include "data/controls/PageCommands.h"
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// Turns null by itself when the window is deleted, so the next scope makes a new one.
QPointer<TfrmEndOfDayProgress> shown;
}

TfrmEndOfDayProgress::TfrmEndOfDayProgress(const QString &Caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEndOfDayProgress"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowModality(Qt::ApplicationModal);
    lblStep = NewLabel(this, "lblStep", QString());
    lblStep->setWordWrap(true);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    lblProgress = NewLabel(this, "lblProgress", QString());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStep);
    layout->addWidget(pbProgress);
    layout->addWidget(lblProgress);
    layout->addStretch(1);
    ShowStep(QString());
    resize(440, 130);
}

void TfrmEndOfDayProgress::ShowStep(const QString &Text)
{
    lblStep->setText(Text);
    // The bar of the step before must not linger; ShowProgress brings it back.
    pbProgress->hide();
    lblProgress->clear();
    // Painted before the step's work begins, which may hold the events for a moment (a print).
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmEndOfDayProgress::ShowProgress(const QString &Text, int Percent)
{
    lblProgress->setText(Text);
    // A range of 0 to 0 makes Qt show a busy bar: Percent -1 gives that, 40 gives a bar of 100
    // standing at 40.
    pbProgress->setRange(0, Percent < 0 ? 0 : 100);
    pbProgress->setValue(Percent < 0 ? 0 : Percent);
    pbProgress->show();
}

TfrmEndOfDayProgress *TfrmEndOfDayProgress::Current()
{
    return shown;
}

void TfrmEndOfDayProgress::reject()
{
    // Esc does not stop the work.
}

void TfrmEndOfDayProgress::closeEvent(QCloseEvent *event)
{
    // Close requests can arrive without the title bar's button; the window goes only with its
    // scope.
    event->ignore();
}

TEndOfDayProgressScope::TEndOfDayProgressScope(const QString &Caption) : m_window(shown), m_own(!shown)
{
    if (!m_own) return;
    m_window = new TfrmEndOfDayProgress(Caption, QApplication::activeWindow());
    shown = m_window;
    // Unlike exec, show returns at once, so the caller's steps run while the window blocks input
    // to the others.
    m_window->show();
}

TEndOfDayProgressScope::~TEndOfDayProgressScope()
{
    if (m_own) delete m_window;
}
