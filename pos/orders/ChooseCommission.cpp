/*
 * Sets which worker earns commission on an order line and at what percent. The constructor loads
 * the line's item, worker and rate, ChooseWorker replaces the worker and suggests a rate, and done
 * holds the dialog open until both are given. Nothing is stored before ChooseLineCommission passes
 * the accepted values to SetLineCommission.
 */
#include "pos/orders/ChooseCommission.h"
#include "data/DM.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/TouchPanel.h"
#include "logic/LineEdits.h"
#include "logic/OrderStock.h"
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

QString workerText(int WorkerId)
{
    // Workers have no company: the text is their first and last name.
    QSqlQuery q =
        frmDM->co.Run(QStringLiteral("select fname, lname from Worker where workerid = ?"), {WorkerId});
    return q.next() ? HostessText(q.value(0).toString(), q.value(1).toString(), QString()) : QString();
}

// No rate shows as an empty box rather than "0", and done refuses an empty box, so the user has to
// enter one.
QString rateText(int Rate)
{
    return Rate == 0 ? QString() : QString::number(Rate);
}

} // namespace

TfrmChooseCommission::TfrmChooseCommission(int MenuItemId, QWidget *parent)
    : TfrmPOSDlg(parent), m_menuItemId(MenuItemId)
{
    setObjectName(QStringLiteral("frmChooseCommission"));
    setWindowTitle(QStringLiteral("Choose Commission"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    btnOK->setText(QStringLiteral("Choose"));
    lblItemName = NewLabel(pnlDetails, "lblItemName", QString());
    lblWorkerName = NewLabel(pnlDetails, "lblWorkerName", QString());
    btnChooseWorker = NewKeltroButton(pnlDetails, "btnChooseWorker", QStringLiteral("Choose Worker"));
    FitButtonsToCaptions({btnChooseWorker});
    edtRate = new QLineEdit(pnlDetails);
    edtRate->setObjectName(QStringLiteral("edtRate"));
    // Allows up to three digits and nothing else, so values up to 999 can be typed. The pattern
    // also matches an empty text, which is why done checks for that itself.
    edtRate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), edtRate));
    auto *worker = new QHBoxLayout;
    worker->addWidget(lblWorkerName, 1);
    worker->addWidget(btnChooseWorker);
    auto *form = new QFormLayout(pnlDetails);
    form->addRow(NewLabel(pnlDetails, "lblItem", QStringLiteral("Item")), lblItemName);
    form->addRow(NewLabel(pnlDetails, "lblWorker", QStringLiteral("Worker")), worker);
    form->addRow(NewLabel(pnlDetails, "lblRate", QStringLiteral("Commission %")), edtRate);
    edtRate->installEventFilter(this);
    connect(btnChooseWorker, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { ChooseWorker(); }); });

    QSqlQuery line =
        frmDM->co.Run(QStringLiteral("select i.name, m.itemid, m.hostessid, m.comrate from MenuItem m "
                                     "join Item i on i.itemid = m.itemid where m.menuitemid = ?"),
                      {MenuItemId});
    if (line.next()) {
        lblItemName->setText(line.value(0).toString());
        m_itemId = line.value(1).toInt();
        m_workerId = line.value(2).toInt();
        int rate = line.value(3).toInt();
        // A null hostessid reads as 0, meaning no worker yet. With a worker but a stored rate of
        // 0, the last rate for this item and worker is offered instead; a stored rate of 15 stays
        // 15.
        if (m_workerId != 0) {
            lblWorkerName->setText(workerText(m_workerId));
            if (rate == 0) rate = LastCommissionRate(m_itemId, m_workerId);
        }
        edtRate->setText(rateText(rate));
    }
    resize(380, 220);
}

// A result of 0 keeps the worker and rate as they are. For a chosen worker, the last rate on this
// item replaces the one in the box; if there is none, the box keeps its text.
void TfrmChooseCommission::ChooseWorker()
{
    const int worker = ChooseHostess(m_menuItemId);
    if (worker == 0) return;
    m_workerId = worker;
    lblWorkerName->setText(workerText(worker));
    if (const int rate = LastCommissionRate(m_itemId, worker)) edtRate->setText(rateText(rate));
}

// OK without a rate or a worker is ignored without a message and the dialog stays open. A typed
// "0" is not empty and is accepted; Cancel always closes.
void TfrmChooseCommission::done(int Result)
{
    if (Result == QDialog::Accepted && (edtRate->text().isEmpty() || m_workerId == 0)) return;
    TfrmPOSDlg::done(Result);
}

bool TfrmChooseCommission::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtRate && event->type() == QEvent::MouseButtonPress && isVisible())
        ShowTouchPanel(edtRate);
    return TfrmPOSDlg::eventFilter(watched, event);
}

// The dialog object still exists after exec, so its worker and box can be read here. done has made
// sure that both are filled, and the validator leaves only digits for toInt: "015" gives 15.
void ChooseLineCommission(int MenuItemId)
{
    TfrmChooseCommission dialog(MenuItemId);
    if (dialog.exec() != QDialog::Accepted) return;
    SetLineCommission(MenuItemId, dialog.WorkerId(), dialog.edtRate->text().toInt());
}
