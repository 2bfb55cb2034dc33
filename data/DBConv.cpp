/*
 * Shows a dialog that converts an Access database to Firebird and reports the progress.
 * ShowDbConverter fills in the paths, runs the dialog and reads the result from its fields. The
 * conversion runs inside the click handler, on the window's own thread, and its callbacks write to
 * the log and move the bars. They also process pending events so that the window keeps painting,
 * and m_busy stops a second start or a close meanwhile.
 */
#include "data/DBConv.h"
#include "data/DbConverter.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QVBoxLayout>

TfrmDBConv::TfrmDBConv(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDBConv"));
    setWindowTitle(QStringLiteral("MS Access to Firebird Converter"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    layout->addWidget(pnlButtons);
    auto *form = new QFormLayout(pnlButtons);
    form->setContentsMargins(0, 0, 0, 0);

    lblAccessFilePath = new QLabel(QStringLiteral("Access File Path:"), pnlButtons);
    edtAccessFilePath = new QLineEdit(pnlButtons);
    edtAccessFilePath->setObjectName(QStringLiteral("edtAccessFilePath"));
    form->addRow(lblAccessFilePath, edtAccessFilePath);
    lblFirebirdFilePath = new QLabel(QStringLiteral("Firebird File Path:"), pnlButtons);
    edtFirebirdFilePath = new QLineEdit(pnlButtons);
    edtFirebirdFilePath->setObjectName(QStringLiteral("edtFirebirdFilePath"));
    form->addRow(lblFirebirdFilePath, edtFirebirdFilePath);

    lblInfo = new QLabel(
        QStringLiteral("Please click on Convert button to start conversion process. The process may "
                       "take from few minutes up to several hours. Do not interrupt the process."),
        pnlButtons);
    lblInfo->setWordWrap(true);
    // Room for three lines of text is reserved for the wrapped hint.
    lblInfo->setMinimumHeight(lblInfo->fontMetrics().lineSpacing() * 3);
    btnConvert = NewKeltroButton(pnlButtons, "btnConvert", QStringLiteral("Convert"));
    auto *info = new QHBoxLayout;
    info->addWidget(lblInfo, 1);
    info->addWidget(btnConvert);
    form->addRow(info);

    lblProgress = new QLabel(QStringLiteral("Overall progress"), pnlButtons);
    barProgress = new QProgressBar(pnlButtons);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    // ConvStepDone adds one per step, so the bar is full after 49 steps; QProgressBar ignores a
    // value beyond its range.
    barProgress->setRange(0, 49);
    barProgress->setValue(0);
    form->addRow(lblProgress, barProgress);
    lblTable = new QLabel(QStringLiteral("Single table conversion progress"), pnlButtons);
    barTable = new QProgressBar(pnlButtons);
    barTable->setObjectName(QStringLiteral("barTable"));
    // A starting range only: UpdateTableProgress sets the maximum for the table being converted.
    barTable->setRange(0, 100);
    barTable->setValue(0);
    form->addRow(lblTable, barTable);

    mmoStatus = new QPlainTextEdit(this);
    mmoStatus->setObjectName(QStringLiteral("mmoStatus"));
    mmoStatus->setReadOnly(true);
    mmoStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(mmoStatus, 1);

    connect(btnConvert, &QAbstractButton::clicked, this, &TfrmDBConv::btnConvertClick);
}

void TfrmDBConv::LogConvStatus(const QString &Text)
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    mmoStatus->appendPlainText(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                               locale.toString(now.time(), QLocale::LongFormat) + QStringLiteral(": ") +
                               Text);
    // Scrolls to the end so that the newest line stays in view.
    mmoStatus->verticalScrollBar()->setValue(mmoStatus->verticalScrollBar()->maximum());
    // The conversion keeps this thread busy, so without this call the new line would not be
    // painted until the end. Clicks and close requests are delivered here too, which is why the
    // handlers check m_busy.
    QCoreApplication::processEvents();
}

void TfrmDBConv::ConvStepDone()
{
    barProgress->setValue(barProgress->value() + 1);
    LogConvStatus(QStringLiteral("Done"));
}

void TfrmDBConv::UpdateTableProgress(int Max, int Position)
{
    // The maximum comes first: going from 100 to 500 with position 250, the value would be ignored
    // while the old maximum still held. A maximum of 0 makes the bar show a busy indicator.
    barTable->setMaximum(Max);
    barTable->setValue(Position);
    QCoreApplication::processEvents();
}

void TfrmDBConv::setBusy(bool busy)
{
    m_busy = busy;
    btnConvert->setEnabled(!busy);
    edtAccessFilePath->setEnabled(!busy);
    edtFirebirdFilePath->setEnabled(!busy);
}

void TfrmDBConv::btnConvertClick()
{
    if (m_busy) return;
    // The results of an earlier run are cleared, so a failed second attempt does not hand back the
    // old path.
    Converted = false;
    ConvertedPath.clear();
    barProgress->setValue(0);
    barTable->setValue(0);
    setBusy(true);
    // The converter lives only for this call, and its callbacks use the dialog, which outlives it.
    TDbConverter converter;
    converter.OnLog = [this](const QString &text) { LogConvStatus(text); };
    converter.OnStepDone = [this] { ConvStepDone(); };
    converter.OnTableProgress = [this](int max, int position) { UpdateTableProgress(max, position); };
    // Read once, so the path reported afterwards is exactly the one that was converted.
    const QString target = edtFirebirdFilePath->text();
    Converted = converter.Convert(edtAccessFilePath->text(), target);
    if (Converted) ConvertedPath = target;
    setBusy(false);
}

void TfrmDBConv::closeEvent(QCloseEvent *event)
{
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject and not through closeEvent, so both have to refuse while
// a conversion runs.
void TfrmDBConv::reject()
{
    if (!m_busy) QDialog::reject();
}

bool ShowDbConverter(const QString &Path, QString &ConvertedPath)
{
    TfrmDBConv form;
    form.edtAccessFilePath->setText(Path);
    form.edtFirebirdFilePath->setText(FdbPathForMdb(Path));
    form.exec();
    // Overwritten in either case: it is empty when the last run failed or none was started. The
    // answer depends on the conversion and not on how the dialog was closed.
    ConvertedPath = form.ConvertedPath;
    return form.Converted;
}
