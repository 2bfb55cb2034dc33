/*
 * Deletes the closed orders of a period the user picks and shows the progress meanwhile. The
 * constructor builds the two date boxes and a hidden progress bar, and sends the OK button to
 * btnOKClick instead of closing the dialog. That method checks the period, asks, counts the orders
 * and hands the period to DeleteOrdersOfPeriod, whose callback drives the bar. The dataset
 * qryOrders is closed for the time of the deletion, so both ways out of it go through
 * reopenOrderList.
 */
#include "pos/orders/DeleteOrders.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/controls/PageCommands.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/OrderList.h"
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QGridLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

QDateEdit *deleteOrdersDate(QWidget *Parent, const char *Name, const QDate &Day)
{
    auto *edit = new QDateEdit(Day, Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setCalendarPopup(true);
    return edit;
}

// The list is read again whatever became of the deletion.
void reopenOrderList()
{
    // A registered order list refreshes itself; without one the dataset that btnOKClick closed is
    // simply opened again.
    if (auto *list = Services::Slot<TOrderList>())
        list->RefreshOrdersList();
    else
        frmDM->qryOrders->Open();
}

} // namespace

TfrmDeleteOrders::TfrmDeleteOrders(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmDeleteOrders"));
    setWindowTitle(QStringLiteral("Delete Orders"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    const QDate today = QDate::currentDate();
    dtpFrom = deleteOrdersDate(pnlDetails, "dtpFrom", today.addDays(-1));
    dtpTo = deleteOrdersDate(pnlDetails, "dtpTo", today);
    pbDelete = new QProgressBar(pnlDetails);
    pbDelete->setObjectName(QStringLiteral("pbDelete"));
    pbDelete->hide();
    auto *details = new QGridLayout(pnlDetails);
    details->addWidget(NewLabel(pnlDetails, "lblBetween", QStringLiteral("Between")), 0, 0);
    details->addWidget(dtpFrom, 0, 1);
    details->addWidget(NewLabel(pnlDetails, "lblAnd", QStringLiteral("and")), 0, 2);
    details->addWidget(dtpTo, 0, 3);
    details->addWidget(pbDelete, 1, 0, 1, 4);
    btnOK->SetModalResult(mrNone); // the dialog closes only once the orders are deleted
    connect(btnOK, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { btnOKClick(); }); });
    resize(420, 200);
}

void TfrmDeleteOrders::btnOKClick()
{
    const QDate from = dtpFrom->date(), to = dtpTo->date();
    // Two equal days pass, so a single day can be deleted. A reversed pair throws before the
    // question is asked.
    if (to < from)
        throw AppError(TranslateText(294, QStringLiteral("Specified period in Between condition is invalid")),
                       294);
    if (!AskYesNo(TranslateText(899, QStringLiteral("Are you sure you want to delete orders for specified "
                                                    "period?\nYou cannot recover deleted orders later."))))
        return;
    // A count of zero returns here, before the buttons are disabled and the list is closed, so
    // there is nothing to restore.
    const int count = OrdersOfPeriodCount(from, to);
    if (count == 0) return;
    pbDelete->setMaximum(count);
    pbDelete->setValue(0);
    pbDelete->show();
    btnOK->setEnabled(false);
    btnCancel->setEnabled(false);
    frmDM->qryOrders->Close();
    TPeriodDeletion done;
    try {
        done = DeleteOrdersOfPeriod(from, to, [this](int Done, int Count) {
            pbDelete->setMaximum(Count);
            pbDelete->setValue(Done);
            // Lets the bar repaint while the deletion runs. Clicks and keys are held back until
            // later, so no other command can start in the middle of it.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const AppError &) {
        // Ends the busy state so that the user can try again or cancel, then passes the error on
        // to the caller.
        pbDelete->hide();
        btnOK->setEnabled(true);
        btnCancel->setEnabled(true);
        reopenOrderList();
        throw;
    }
    reopenOrderList();
    QString text = TranslateText(472, QStringLiteral("Done!"));
    if (done.Kept > 0)
        text +=
            QLatin1Char('\n') + TranslateText(17681, QStringLiteral("%1 orders of the period are kept: open, "
                                                                    "reconciled and z-closed orders are not "
                                                                    "deleted."))
                                    .arg(done.Kept);
    ShowMessage(text);
    accept();
}
