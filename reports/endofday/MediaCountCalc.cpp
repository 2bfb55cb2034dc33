/*
 * Shows a table of denominations in which the user types counts, and keeps the sum in m_total. The
 * constructor parses the denominations and fills one table row for each, so row and list index are
 * the same number throughout. An edit in the count column triggers CalcTotals, which rewrites the
 * row totals and the grand total. ShowMediaCountCalc runs the dialog and hands the sum to the
 * caller.
 */
#include "reports/endofday/MediaCountCalc.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum MediaCountColumn
{
    mcBill,
    mcCount,
    mcTotal
};

QTableWidgetItem *MediaCountCell(const QString &Text, bool Editable)
{
    auto *item = new QTableWidgetItem(Text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!Editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TfrmMediaCountCalc::TfrmMediaCountCalc(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmMediaCountCalc"));
    setWindowTitle(QStringLiteral("Media Count"));
    // The setting keeps "." as decimal point whatever the user's separator.
    for (const QString &part : CurrencyDenominations.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) m_denominations.append(Money::fromText(part));

    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    grdMediaCount = new QTableWidget(int(m_denominations.size()), 3, pnlDetails);
    grdMediaCount->setObjectName(QStringLiteral("grdMediaCount"));
    grdMediaCount->setHorizontalHeaderLabels({TranslateText(561, QStringLiteral("Bill/Coin")),
                                              TranslateText(121, QStringLiteral("Count")),
                                              TranslateText(72, QStringLiteral("Total"))});
    grdMediaCount->verticalHeader()->hide();
    grdMediaCount->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // All three cells of a row are created here, because CalcTotals uses the count and total items
    // without checking for null.
    for (int row = 0; row < m_denominations.size(); ++row) {
        QTableWidgetItem *bill = MediaCountCell(FormatMoneyWithSymbol(m_denominations[row]), false);
        bill->setBackground(palette().button()); // the fixed column
        grdMediaCount->setItem(row, mcBill, bill);
        grdMediaCount->setItem(row, mcCount, MediaCountCell(QStringLiteral("0"), true));
        grdMediaCount->setItem(row, mcTotal, MediaCountCell(QStringLiteral("0"), false));
    }
    lblTotal = NewLabel(pnlDetails, "lblTotal", FormatMoneyWithSymbol(Money()));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(grdMediaCount, 1);
    details->addWidget(lblTotal);
    // Connected only after the table is filled, so that building the rows does not start a
    // calculation over cells that do not exist yet. Changes outside the count column are ignored.
    connect(grdMediaCount, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == mcCount) CalcTotals();
    });
    grdMediaCount->setCurrentCell(0, mcCount);
    resize(360, 420);
}

void TfrmMediaCountCalc::CalcTotals()
{
    // Writing the total cells would emit itemChanged again for each row; the blocker holds those
    // signals back until the method returns.
    const QSignalBlocker blocker(grdMediaCount);
    m_total = Money();
    for (int row = 0; row < m_denominations.size(); ++row) {
        bool whole = false;
        // Text that does not convert, such as an empty cell or "2.5", leaves whole false and
        // counts as 0. With 20.00 counted 3 times and 5.00 holding "x", the rows give 60.00 and
        // 0.00, and the total is 60.00.
        const int count = grdMediaCount->item(row, mcCount)->text().trimmed().toInt(&whole);
        const Money total = m_denominations[row] * (whole ? count : 0);
        grdMediaCount->item(row, mcTotal)->setText(FormatMoneyWithSymbol(total));
        m_total += total;
    }
    lblTotal->setText(FormatMoneyWithSymbol(m_total));
}

bool ShowMediaCountCalc(Money &Total)
{
    try {
        // The constructor can raise on a bad denomination, so it stands inside the try. After a
        // cancel or an error Total keeps the caller's value.
        TfrmMediaCountCalc dialog;
        if (dialog.exec() != QDialog::Accepted) return false;
        Total = dialog.Total();
        return true;
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
}
