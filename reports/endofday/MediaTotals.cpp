/*
 * Lets the user count one payment option of the current till and checks the count against what the
 * till should hold. The constructor reads the option and any running count, and from these decides
 * which boxes are shown, filled and editable. Edits pass through UpdateDeposit, which only
 * refreshes the display, while done reads the amounts anew, compares them and fills m_counted.
 * EditMediaTotals wraps the dialog and returns that count, or nothing.
 */
#include "reports/endofday/MediaTotals.h"
#include "data/DM.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include "logic/WorkStation.h"
#include "reports/endofday/MediaCountCalc.h"
#include "reports/endofday/MoneyEdit.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

// The till is read once here, so the running count shown and the closed payments checked in done
// belong to the same till.
TfrmMediaTotals::TfrmMediaTotals(int PayOptionId, QWidget *parent) : TfrmPOSDlg(parent), m_till(CurrentTill())
{
    m_counted.PayOptionId = PayOptionId;
    setObjectName(QStringLiteral("frmMediaTotals"));
    setWindowTitle(QStringLiteral("Media Totals"));
    Connection &co = frmDM->co;
    QSqlQuery option =
        co.Run(QStringLiteral("select name, mediatype from PayOption where payoptionid = ?"), {PayOptionId});
    if (!option.next())
        throw AppError(QStringLiteral("The payment option %1 does not exist.").arg(PayOptionId));
    // Media type 1 is treated as cash; the flag decides below on the begin and leave rows, the
    // calculator button and the starting amounts.
    const bool cash = option.value(1).toInt() == 1;

    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    auto readOnly = [this](const char *Name, const QString &Text) {
        auto *edit = new QLineEdit(Text, pnlDetails);
        edit->setObjectName(QLatin1String(Name));
        edit->setReadOnly(true);
        return edit;
    };
    edtWorkStation = readOnly("edtWorkStation", WorkStationName);
    edtMedia = readOnly("edtMedia", option.value(0).toString());
    edtBegin = new TMoneyEdit(pnlDetails, "edtBegin");
    edtCount = new TMoneyEdit(pnlDetails, "edtCount");
    edtLeave = new TMoneyEdit(pnlDetails, "edtLeave");
    edtDeposit = readOnly("edtDeposit", QString());
    edtDeposit->setAlignment(Qt::AlignRight);
    btnShowMediaCount = NewKeltroButton(pnlDetails, "btnShowMediaCount", QStringLiteral("..."));
    btnShowMediaCount->setFixedWidth(40);
    mmoNotes = new QPlainTextEdit(pnlDetails);
    mmoNotes->setObjectName(QStringLiteral("mmoNotes"));

    auto *count = new QHBoxLayout;
    count->addWidget(edtCount, 1);
    count->addWidget(btnShowMediaCount);
    auto *form = new QFormLayout(pnlDetails);
    form->addRow(NewLabel(pnlDetails, "lblWorkStation", TranslateText(534, QStringLiteral("Workstation:"))),
                 edtWorkStation);
    form->addRow(NewLabel(pnlDetails, "lblMedia", QStringLiteral("Media:")), edtMedia);
    form->addRow(NewLabel(pnlDetails, "lblBegin", TranslateText(474, QStringLiteral("Begin:"))), edtBegin);
    form->addRow(NewLabel(pnlDetails, "lblCount", TranslateText(475, QStringLiteral("Count:"))), count);
    form->addRow(NewLabel(pnlDetails, "lblLeave", TranslateText(476, QStringLiteral("Leave:"))), edtLeave);
    form->addRow(NewLabel(pnlDetails, "lblDeposit", TranslateText(477, QStringLiteral("Deposit:"))),
                 edtDeposit);
    form->addRow(NewLabel(pnlDetails, "lblNotes", QStringLiteral("Note:")), mmoNotes);
    // For other media the rows are only hidden. Their boxes still exist and hold zero, so done can
    // read all three amounts the same way.
    form->setRowVisible(edtBegin, cash);
    form->setRowVisible(edtLeave, cash);
    btnShowMediaCount->setVisible(cash);

    // A running count keeps its begin: the begin cash of the shift, or what an earlier count stored.
    const std::optional<TRunningCount> running = RunningCount(co, m_till, PayOptionId);
    edtBegin->setText(FormatMoney(cash && running ? running->Begin : Money()));
    // The begin can be typed only for cash that has no running count yet.
    edtBegin->setReadOnly(!cash || running.has_value());
    // In a drawer not kept per worker, Leave starts equal to Begin, so the same float is proposed
    // to stay. Per worker it starts at zero and cannot be changed.
    edtLeave->setText(cash && !m_till.PerWorker ? edtBegin->text() : FormatMoney(Money()));
    edtLeave->setReadOnly(!cash || m_till.PerWorker);
    edtCount->setText(QStringLiteral("0"));
    // Connected after the starting texts are set, so the deposit is worked out once, by the direct
    // call below, and not after each of them.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(edtBegin), static_cast<QLineEdit *>(edtCount),
                            static_cast<QLineEdit *>(edtLeave)})
        connect(edit, &QLineEdit::textChanged, this, &TfrmMediaTotals::UpdateDeposit);
    connect(btnShowMediaCount, &QAbstractButton::clicked, this, [this] {
        Money total;
        // Setting the text emits textChanged, which brings the deposit up to date as well.
        if (ShowMediaCountCalc(total)) edtCount->setText(FormatMoney(total));
    });
    UpdateDeposit();
    setFocusProxy(edtCount);
    resize(380, 400);
}

void TfrmMediaTotals::UpdateDeposit()
{
    try {
        // Begin plays no part in the deposit: a count of 350.00 with 100.00 left gives 250.00.
        // While an amount is half typed and cannot be read, the box is blank.
        edtDeposit->setText(FormatMoney(ParseMoneyText(edtCount->text()) - ParseMoneyText(edtLeave->text())));
    } catch (const EConvertError &) {
        edtDeposit->clear(); // the conversion error is shown when OK reads the amounts
    }
}

// Closing with OK goes through the checks here, and returning without calling the base keeps the
// dialog open with its entries. Other results pass straight on, so a cancel works even with
// unreadable amounts.
void TfrmMediaTotals::done(int Result)
{
    if (Result == QDialog::Accepted) {
        try {
            const Money begin = ParseMoneyText(edtBegin->text());
            const Money count = ParseMoneyText(edtCount->text());
            const Money leave = ParseMoneyText(edtLeave->text());
            // The expected amount is the begin plus the closed payments of this option. A begin of
            // 100.00 and payments of 245.50 give 345.50; a count of 340.00 then differs by -5.50,
            // shown as short by 5.50 without the sign.
            const Money real =
                RoundToCurrency(begin + TillClosedNet(frmDM->co, m_till, m_counted.PayOptionId));
            const Money difference = RoundToCurrency(count) - real;
            // The question says by how much the count is off, so the cashier can count again or go on.
            if (!difference.isZero() &&
                !AskYesNo(TranslateText(
                              482,
                              QStringLiteral("Your count does not match to real count.\nDo you wish to continue?")) +
                          QStringLiteral("\n\n") +
                          TranslateText(18175, QStringLiteral("Expected: %1")).arg(FormatMoneyWithSymbol(real)) +
                          QLatin1Char('\n') +
                          (difference > Money()
                               ? TranslateText(18176, QStringLiteral("Over: %1"))
                               : TranslateText(18177, QStringLiteral("Short: %1")))
                              .arg(FormatMoneyWithSymbol(difference > Money() ? difference : -difference))))
                return;
            // Stored only after the amounts were read and any difference was accepted, so a
            // refused OK leaves no partly filled count. The option id was set in the constructor.
            m_counted.Begin = begin;
            m_counted.Count = count;
            m_counted.Leave = leave;
            m_counted.Notes = mmoNotes->toPlainText();
        } catch (const AppError &e) {
            ShowError(e);
            return;
        }
    }
    TfrmPOSDlg::done(Result);
}

std::optional<TMediaCount> EditMediaTotals(int PayOptionId)
{
    try {
        TfrmMediaTotals dialog(PayOptionId);
        if (dialog.exec() == QDialog::Accepted) return dialog.Counted();
    } catch (const AppError &e) {
        ShowError(e);
    }
    // A cancel and an error shown above both end here, so the caller cannot tell them apart and
    // ReconcileDrawer treats either as a cancelled count.
    return std::nullopt;
}
