/*
 * Shows the text of a bill report in a read-only window. The constructor copies the report's lines
 * into the memo and keeps no reference to the report, and the modal call returns once the window
 * is closed.
 */
#include "devices/printing/BillPreview.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/text/Translator.h"
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBillPreview::TfrmBillPreview(const TBillReport &Report, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBillPreview"));
    setWindowTitle(TranslateText(13010, QStringLiteral("Preview")));
    mmoBill = new QPlainTextEdit(this);
    mmoBill->setObjectName(QStringLiteral("mmoBill"));
    mmoBill->setReadOnly(true);
    mmoBill->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The slip is laid out in characters: only a fixed-pitch font keeps its columns.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A report font not flagged as fixed-pitch is passed over and the system's fixed font stays.
    if (Report.MainFont.fixedPitch()) font = Report.MainFont;
    mmoBill->setFont(font);
    mmoBill->setPlainText(BillTextLines(Report.mMain).join(QLatin1Char('\n')));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mmoBill);
    layout->addLayout(buttons);
    // The width follows the chosen font: with an M of 8 pixels the window opens 48 * 8 = 384
    // pixels wide.
    resize(QFontMetrics(font).horizontalAdvance(QLatin1Char('M')) * 48, 600);
}

void PreviewBillReport(const TBillReport &Report)
{
    TfrmBillPreview form(Report, QApplication::activeWindow());
    form.setWindowModality(Qt::ApplicationModal);
    form.exec();
}
