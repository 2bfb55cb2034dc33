/*
 * Asks for the cash put into the drawer and stores it as the begun cash row of the current till.
 * EnterBeginCash finds the till, the cash option and the writer, shows the dialog and hands its
 * parsed count to BeginTillCash. The check for a begun count runs before the dialog, so nobody
 * types in vain, and BeginTillCash repeats it when it writes.
 */
#include "reports/endofday/BeginCash.h"
#include "data/DM.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include "reports/endofday/DrawerCount.h"
#include "reports/endofday/MediaCountCalc.h"
#include "reports/endofday/MoneyEdit.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmBeginCash::TfrmBeginCash(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmBeginCash"));
    setWindowTitle(QStringLiteral("Enter Cash"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    edtCount = new TMoneyEdit(pnlDetails, "edtCount");
    btnShowMediaCount = NewKeltroButton(pnlDetails, "btnShowMediaCount", QStringLiteral("..."));
    btnShowMediaCount->setFixedWidth(40);
    auto *count = new QHBoxLayout;
    count->addWidget(edtCount, 1);
    count->addWidget(btnShowMediaCount);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(NewLabel(pnlDetails, "lblCount", QStringLiteral("Enter count cash in cash drawer")));
    details->addLayout(count);
    details->addStretch(1);
    connect(btnShowMediaCount, &QAbstractButton::clicked, this, [this] {
        Money total;
        if (ShowMediaCountCalc(total)) edtCount->setText(FormatMoney(total));
    });
    setFocusProxy(edtCount);
    resize(320, 170);
}

void TfrmBeginCash::done(int Result)
{
    if (Result == QDialog::Accepted) {
        // An empty or blank field keeps the dialog open without a message, while text that
        // ParseMoneyText refuses keeps it open with the error shown. Cancel skips both checks.
        if (edtCount->text().trimmed().isEmpty()) return;
        try {
            m_count = ParseMoneyText(edtCount->text());
        } catch (const AppError &e) {
            ShowError(e);
            return;
        }
    }
    // On OK this is reached only after m_count was set, so EnterBeginCash may read Count() once
    // exec() gives Accepted.
    TfrmPOSDlg::done(Result);
}

bool EnterBeginCash()
{
    try {
        Connection &co = frmDM->co;
        const TTill till = CurrentTill();
        const std::optional<int> cash = CashPayOptionId(co);
        if (!cash)
            throw AppError(
                TranslateText(706, QStringLiteral("Cash media is not defined as a payment method.")), 706);
        CheckNoBegunCash(co, till, *cash);
        const TTillWriter writer = CurrentTillWriter();
        TfrmBeginCash dialog;
        // LastLeftInDrawer looks up by workstation, so a worker's till gets no proposed amount.
        if (!till.PerWorker)
            if (const std::optional<Money> left = LastLeftInDrawer(co, writer.WorkStationId, *cash))
                dialog.edtCount->setText(FormatMoney(*left));
        if (dialog.exec() == QDialog::Accepted) BeginTillCash(co, till, writer, *cash, dialog.Count());
        // Cancel ends here too: false is kept for a refusal or error that was shown.
        return true;
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
}
