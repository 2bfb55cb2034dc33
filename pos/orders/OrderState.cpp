// The order screen's state: starting, loading, saving and following the table box.
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SecRights.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "data/services/DeviceServices.h"
#include "data/services/HotelServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "hotel/ChooseSOrder.h"
#include "logic/FormHelpers.h"
#include "logic/OrderNumbers.h"
#include "logic/OrderTotals.h"
#include "logic/PoleMessages.h"
#include "logic/SharedLookups.h"
#include "logic/WorkStation.h"
#include "logic/WorkerLog.h"
#include "pos/orders/Order.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

namespace {

const QString CurrOrdersSelect = QStringLiteral(
    "SELECT SOrder.orderid, SOrder.orderno, SOrder.shortno, RTable.code, SOrder.persons, SOrder.sdate, "
    "SOrder.edate, SOrder.duedate, SOrder.pricelevelid, SOrder.status, SOrder.tableid, SOrder.subtotal, "
    "SOrder.total, SOrder.discount, SOrder.tax, SOrder.tax2, SOrder.tax3, SOrder.tax4, SOrder.tax5, "
    "SOrder.tax6, SOrder.points, SOrder.tips, SOrder.tips_perc, SOrder.orderdiscid, SOrder.disctypeid, "
    "SOrder.disc_perc, SOrder.address, SOrder.clientid, SOrder.workerid, SOrder.waitressid, "
    "SOrder.ordertypeid, SOrder.ticketstatus, SOrder.ordertagid, SOrder.clienttypeid, SOrder.clienttypeno, "
    "SOrder.chit, SOrder.istaxfree, SOrder.invno, SOrder.refno, "
    "coalesce((select disc_name from OrderDisc where OrderDisc.orderdiscid = SOrder.orderdiscid), '') "
    "as disc_name\n"
    "FROM (SOrder LEFT JOIN RTable ON SOrder.tableid = RTable.tableid)\n");

QAction *mainAction(const char *Name)
{
    return MainWindowAction(Name);
}

void setMainEnabled(const char *Name, bool Enabled)
{
    if (QAction *a = mainAction(Name)) a->setEnabled(Enabled);
}

} // namespace

bool TfrmOrder::seesOwnOrdersOnly() const
{
    return WorkerCanSeeOwnOrders && !(IsAdmin && AdminsCanSeeAllOrders) &&
           !(IsCashier && CashiersCanSeeAllOrders);
}

TOrderScreen::TStartedOrder TfrmOrder::insertOrder(int ClientId)
{
    // The kind's number row is locked even for a preset number: every new order queues there. The preset
    // number is given up once the order is committed (orderCommitted): the work may run again.
    const int next = NextOrderNo(frmDM->co, TOrderKind(m_orderKind));
    const int orderNo = PresetOrderNo > 0 ? PresetOrderNo : next;
    const int shortNo = Prefs->UseShortNumbers ? NextShortNo(frmDM->co) : 0;
    QString columns, values;
    QVariantList extra;
    if (ClientId != 0) {
        columns = QStringLiteral(", clientid");
        values = QStringLiteral(", ?");
        extra << ClientId;
        const double disc =
            frmDM->co.SelectValue(QStringLiteral("select disc_perc from client where clientid=?"), {ClientId})
                .toDouble();
        if (disc != 0) {
            columns += QStringLiteral(", disc_perc");
            values += QStringLiteral(", ?");
            extra << disc;
        }
    }
    // The first tag goes in with the row.
    if (Prefs->AutoSelectTag) {
        columns += QStringLiteral(", ordertagid");
        values += QStringLiteral(", (select first 1 ordertagid from OrderTag order by ordertagid)");
    }
    const QDateTime now = QDateTime::currentDateTime();
    QVariantList params{orderNo,
                        shortNo,
                        m_orderKind,
                        m_currentTableId,
                        1,
                        now,
                        QDateTime(QDate::currentDate(), QTime(0, 0)),
                        Prefs->DefaultPriceLevel,
                        0,
                        CurrentWorkerID,
                        CurrentWorkStationID};
    params += extra;
    QSqlQuery q = frmDM->co.Run(
        QStringLiteral(
            "INSERT INTO SOrder (orderno, shortno, ordertype, tableid, persons, sdate, edate, duedate, "
            "pricelevelid, status, workerid, workstationid, partscount, istaxfree%1) VALUES (?, ?, ?, "
            "?, ?, ?, null, ?, ?, ?, ?, ?, 1, '0'%2) RETURNING orderid, ordertagid")
            .arg(columns, values),
        params);
    q.next();
    const int orderId = q.value(0).toInt();
    // What the screen shows of the new order, as written.
    m_startedRow = {
        {QStringLiteral("orderid"), orderId},   {QStringLiteral("orderno"), orderNo},
        {QStringLiteral("shortno"), shortNo},   {QStringLiteral("tableid"), m_currentTableId},
        {QStringLiteral("persons"), 1},         {QStringLiteral("sdate"), now},
        {QStringLiteral("duedate"), params[6]}, {QStringLiteral("pricelevelid"), Prefs->DefaultPriceLevel},
        {QStringLiteral("status"), 0},          {QStringLiteral("ordertagid"), q.value(1)}};
    if (ClientId != 0) m_startedRow.insert(QStringLiteral("clientid"), ClientId);
    if (extra.size() > 1) m_startedRow.insert(QStringLiteral("disc_perc"), extra[1]);
    // The log row stands or falls with the order.
    if (WorkerLogger)
        WorkerLogger->LogEvent(int(TWorkerLogEvent::weOrderCreated),
                               QStringLiteral("Created order # %1").arg(orderNo));
    return {orderId, orderNo, true};
}

void TfrmOrder::orderCommitted(int OrderNo)
{
    if (OrderNo == PresetOrderNo) PresetOrderNo = 0;
}

void TfrmOrder::NewOrder(int ClientId)
{
    newOrderWith(ClientId, nullptr);
}

void TfrmOrder::newOrderWith(int ClientId, const std::function<void(int)> &Fill)
{
    ShowPoleMessage(QStringLiteral("OnNewOrder"));
    TStartedOrder order;
    // The number is taken in the unit of work that writes the order, and what fills it stands or falls with
    // it.
    RunWork(frmDM->co, [&] {
        order = insertOrder(ClientId);
        if (Fill) Fill(order.OrderId);
    });
    orderCommitted(order.OrderNo);
    const int orderId = order.OrderId;
    m_currentOrderId = orderId;
    RefreshMajorTables();
    ClearOrderScreen();
    // The new order stays current for the caller (a client is given to it, the split dialog fills it;
    // GetOrder shows it).
    m_currentOrderId = orderId;
}

TOrderScreen::TStartedOrder TfrmOrder::StartOrderInWork()
{
    // Workstations starting orders queue up on the row of the order number, which each locks in the unit of
    // work that writes its order (insertOrder): of two starting this table's order at once, the later one
    // meets the first's number, runs again and then finds the first's order. The table's code comes along for
    // the screen.
    const bool own = seesOwnOrdersOnly();
    QVariantList values{m_currentTableId, m_orderKind, m_currentTableId};
    if (own) values << CurrentWorkerID;
    QSqlQuery row = frmDM->co.Run(
        QStringLiteral(
            "select (select code from RTable where tableid=?), (select first 1 SOrder.orderid from "
            "SOrder where SOrder.ordertype=? and SOrder.status=0 and SOrder.tableid=?") +
            (own ? QStringLiteral(" and SOrder.workerid=?") : QString()) +
            QStringLiteral(" order by SOrder.sdate desc, SOrder.orderid desc) from rdb$database"),
        values);
    row.next();
    if (!row.value(1).isNull()) return {row.value(1).toInt(), 0, false};
    const QString code = row.value(0).toString();
    row.finish();
    const TStartedOrder order = insertOrder(0);
    m_startedRow.insert(QStringLiteral("code"), code);
    return order;
}

void TfrmOrder::OrderStarted(const TStartedOrder &Order)
{
    m_currentOrderId = Order.OrderId;
    if (Order.Created) {
        orderCommitted(Order.OrderNo);
        ShowPoleMessage(QStringLiteral("OnNewOrder"));
        // The row is shown as written: read again only when another window asks for it (qryCurrOrders).
        m_currOrdersStale = true;
        showOrder([this](const char *Name) { return m_startedRow.value(QLatin1String(Name)); }, false);
        return;
    }
    GetOrder();
}

void TfrmOrder::startTablesOrder()
{
    OrderStarted(RunWork(frmDM->co, [this] { return StartOrderInWork(); }));
}

void TfrmOrder::showStartTime()
{
    lblStartTime->setText(m_orderStartTime.toString(QStringLiteral("hh:mm")));
    lblStartTime->setToolTip(
        QLocale(QLocale::English).toString(m_orderStartTime.date(), QStringLiteral("dddd, MMMM d, yyyy")));
}

void TfrmOrder::tmrServTimeTimer()
{
    const qint64 secs = m_orderStartTime.secsTo(QDateTime::currentDateTime());
    lblServTime->setText(QStringLiteral("%1:%2:%3")
                             .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                             .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(secs % 60, 2, 10, QLatin1Char('0')));
}

void TfrmOrder::ClearOrderScreen()
{
    if (Prefs->UseTables && !Prefs->AutoSelectTable) {
        m_cbxTables->setEditText(QString());
        m_currentTableId = 0;
    }
    m_orderStartTime = QDateTime::currentDateTime();
    showStartTime();
    m_header = TOrderHeader();
    m_header.Persons = QStringLiteral("1");
    edtPersons->setText(m_header.Persons);
    edtDiscount->setText(QStringLiteral("0"));
    edtChitNumber->clear();
    dtDueDate->setDate(QDate::currentDate());
    cbxPriceLevel->setCurrentIndex(qMax(0, cbxPriceLevel->findData(Prefs->DefaultPriceLevel)));
    showDetails(QString(), 0);
    CurrentOrderTotals.OrderDiscRate = 0;
    CurrentOrderTotals.OrderDiscount = Money();
    CurrentOrderTotals.OrderDiscTypeID = dtPercent;
    m_clientId = 0;
    m_partsCount = 1;
    m_isOrderOpen = true;
    m_currentOrderId = 0;
    m_loadedHeader = m_header;
    tmrServTime->stop();
    lblServTime->clear();
    CalcTotal();
    if (Prefs->UseTables && isVisible() && edtPersons->isEnabled()) m_cbxTables->setFocus();
    lblOrder->setText(TranslateText(226, QStringLiteral("new")));
    lblShortNo->clear();
    edtItemCode->clear();
    UpdateOrderControls();
}

void TfrmOrder::GetOrder()
{
    Dataset &q = *m_qryCurrOrders;
    openCurrOrders();
    if (q.IsEmpty()) {
        ClearOrderScreen();
        return;
    }
    showOrder([&q](const char *Name) { return q.FieldByName(QLatin1String(Name)).Value(); }, true);
}

Dataset &TfrmOrder::qryCurrOrders()
{
    if (m_currOrdersStale) openCurrOrders();
    return *m_qryCurrOrders;
}

void TfrmOrder::openCurrOrders()
{
    m_currOrdersStale = false;
    Dataset &q = *m_qryCurrOrders;
    q.Close();
    // Values go in as parameters: the statement's text stays one of three, whatever the order.
    const bool own = seesOwnOrdersOnly();
    if (m_currentOrderId != 0)
        q.SetSQL(CurrOrdersSelect + QStringLiteral("WHERE SOrder.orderid=:orderid"));
    else
        // Sorted once the table's index has found its few open orders: no index has this order, so the engine
        // does not walk the date index through every order ever taken to give it.
        q.SetSQL(CurrOrdersSelect +
                 QStringLiteral(
                     "WHERE SOrder.ordertype=:ordertype and SOrder.status=0 and SOrder.tableid=:tableid") +
                 (own ? QStringLiteral(" and SOrder.workerid=:workerid") : QString()) +
                 QStringLiteral(" ORDER BY SOrder.sdate desc, SOrder.orderid desc"));
    if (m_currentOrderId != 0) {
        q.ParamByName(QStringLiteral("orderid")).SetAsInteger(m_currentOrderId);
    } else {
        q.ParamByName(QStringLiteral("ordertype")).SetAsInteger(m_orderKind);
        q.ParamByName(QStringLiteral("tableid")).SetAsInteger(m_currentTableId);
        if (own) q.ParamByName(QStringLiteral("workerid")).SetAsInteger(CurrentWorkerID);
    }
    q.Open();
}

void TfrmOrder::showOrder(const std::function<QVariant(const char *)> &Column, bool ReadLines)
{
    auto f = [&Column](const char *Name) {
        Param value;
        value.SetValue(Column(Name));
        return value;
    };
    m_orderStartTime = f("sdate").AsDateTime();
    m_header.OrderId = f("orderid").AsInteger();
    m_header.TableId = f("tableid").AsInteger();
    m_header.Persons = QString::number(f("persons").AsInteger());
    m_header.Chit = f("chit").AsString();
    m_header.DueDate = f("duedate").IsNull() ? QDate::currentDate() : f("duedate").AsDateTime().date();
    m_header.PriceLevelId = f("pricelevelid").AsInteger();
    m_header.WaitressId = f("waitressid").AsInteger();
    m_header.OrderTypeId = f("ordertypeid").AsInteger();
    m_header.TicketStatus = f("ticketstatus").AsInteger();
    m_header.ClientTypeId = f("clienttypeid").AsInteger();
    m_header.ClientTypeNo = f("clienttypeno").AsInteger();
    m_header.OrderDiscId = f("orderdiscid").AsInteger();
    m_loadedHeader = m_header;
    edtPersons->setText(m_header.Persons);
    edtChitNumber->setText(m_header.Chit);
    dtDueDate->setDate(m_header.DueDate);
    if (const int level = cbxPriceLevel->findData(m_header.PriceLevelId); level >= 0)
        cbxPriceLevel->setCurrentIndex(level);
    showDetails(f("address").AsString(), f("ordertagid").AsInteger());
    TOrderTotals &t = CurrentOrderTotals;
    t.OrderDiscTypeID = f("disctypeid").AsInteger();
    t.OrderDiscRate = PercentAtFourDecimals(f("disc_perc").AsFloat()) / 100;
    t.OrderDiscount = f("discount").AsMoney();
    m_loadedDiscType = t.OrderDiscTypeID;
    m_loadedDiscRate = t.OrderDiscRate;
    m_loadedDiscount = t.OrderDiscount;
    edtDiscount->setText(ShowDiscountText(t));
    const QString code = f("code").AsString();
    if (code.isEmpty())
        m_currentTableId = 0;
    else
        m_currentTableId = m_header.TableId;
    m_cbxTables->setEditText(code);
    m_currentOrderId = m_header.OrderId;
    const int status = f("status").AsInteger();
    m_isOrderOpen = status == 0;
    m_clientId = f("clientid").AsInteger();
    refreshClient();
    showStartTime();
    // A new order has no lines yet: the cleared screen's empty grid stands, with the totals of the order's
    // own values (the caller reads the line it adds afterwards).
    if (ReadLines)
        CalcTotal();
    else
        totalsOfShownLines();
    if (m_isOrderOpen) {
        tmrServTime->start();
        tmrServTimeTimer();
    } else {
        tmrServTime->stop();
        tmrServTimeTimer();
    }
    lblOrder->setText(f("orderno").AsString() + QLatin1Char(' ') + OrderStatusName(status));
    const QString shortNo = f("shortno").AsString();
    lblShortNo->setVisible(Prefs->UseShortNumbers && !shortNo.isEmpty() && shortNo != QStringLiteral("0"));
    lblShortNo->setText(shortNo);
    UpdateOrderControls();
}

void TfrmOrder::takeTable()
{
    const QString text = m_cbxTables->currentText().trimmed();
    if (text.isEmpty()) {
        if (!Prefs->AutoSelectTable) m_currentTableId = 0;
        return;
    }
    m_currentTableId = GetTableId(text);
    if (Prefs->AutoSelectTable) m_currentOrderId = 0;
}

void TfrmOrder::cbxTablesChange()
{
    changeTable(false);
}

int TfrmOrder::chooseTableOrder()
{
    Dataset orders(frmDM->co);
    const bool own = seesOwnOrdersOnly();
    orders.SetSQL(
        QStringLiteral("select o.orderid, o.orderno, o.sdate, o.total, o.duedate, o.total - "
                       "coalesce((select sum(p.net) from OrderPmnt p where p.orderid = o.orderid and "
                       "p.paidforid = :paidforid), 0) as remdue from SOrder o where o.ordertype = "
                       ":ordertype and o.status = 0 and o.tableid = :tableid") +
        (own ? QStringLiteral(" and o.workerid = :workerid") : QString()) +
        QStringLiteral(" order by o.sdate desc, o.orderid desc"));
    orders.ParamByName(QStringLiteral("paidforid")).SetAsInteger(int(TPaidFor::pfOrder));
    orders.ParamByName(QStringLiteral("ordertype")).SetAsInteger(m_orderKind);
    orders.ParamByName(QStringLiteral("tableid")).SetAsInteger(m_currentTableId);
    if (own) orders.ParamByName(QStringLiteral("workerid")).SetAsInteger(CurrentWorkerID);
    for (const char *money : {"total", "remdue"})
        orders.DefineField(QLatin1String(money)).DisplayFormat = MoneyFormat;
    orders.Open();
    if (orders.RecordCount() < 2) return 0;
    TfrmChooseSOrder chooser(orders, this);
    if (chooser.exec() != QDialog::Accepted || orders.IsEmpty()) return 0;
    return orders.FieldByName(QStringLiteral("orderid")).AsInteger();
}

void TfrmOrder::changeTable(bool OfferOrders)
{
    // The order shown is saved first: one closed elsewhere is told and left (the guard follows the table
    // itself), and an order whose save failed stays on the screen.
    if (m_currentOrderId != 0 && m_isOrderOpen && OrderNoLongerOpen()) return;
    if (Prefs->AutoSelectTable) {
        if (m_currentOrderId != 0 && !UpdateAll()) return;
        takeTable();
        if (OfferOrders && m_currentTableId != 0) m_currentOrderId = chooseTableOrder();
        const bool found = m_currentTableId != 0 || m_cbxTables->currentText().trimmed().isEmpty();
        lblTable->setStyleSheet(found ? QStringLiteral("color: black") : QStringLiteral("color: red"));
        if (!found) {
            CalcTotal();
            UpdateOrderControls();
        }
        // An item code whose add was refused until the table was right stays, to be added at this table (put
        // back as it was, not read again as a code typed).
        const QString code = edtItemCode->text();
        GetOrder();
        const QSignalBlocker quiet(edtItemCode);
        edtItemCode->setText(code);
        return;
    }
    takeTable();
    m_header.TableId = m_currentTableId;
    if (m_currentOrderId != 0) UpdateAll();
}

void TfrmOrder::TableChosen(const QString &Code)
{
    m_reloadOnShow = false;
    DockFormInMain(this);
    if (!Prefs->AutoSelectTable) m_currentOrderId = LastOrderId;
    m_cbxTables->setEditText(Code);
    changeTable(true);
    // The table is chosen: what the waiter types next is an item code, not more of the table's code.
    if (edtItemCode->isVisible() && edtItemCode->isEnabled()) edtItemCode->setFocus();
}

TOrderHeader TfrmOrder::screenHeader() const
{
    TOrderHeader h = m_header;
    h.OrderId = m_currentOrderId;
    h.TableId = m_currentTableId;
    h.Persons = edtPersons->text();
    h.Chit = edtChitNumber->text();
    if (Prefs->UseDueDates) h.DueDate = dtDueDate->date();
    return h;
}

bool TfrmOrder::discountChanged() const
{
    // Compared as stored: the amount of a currency discount exactly, the percent of a percent discount at the
    // column's precision. The other of the two is derived from the lines and says nothing of a change.
    const TOrderTotals &t = CurrentOrderTotals;
    if (t.OrderDiscTypeID != m_loadedDiscType) return true;
    if (t.OrderDiscTypeID == dtCurrency) return t.OrderDiscount != m_loadedDiscount;
    return PercentAtFourDecimals(t.OrderDiscRate * 100) != PercentAtFourDecimals(m_loadedDiscRate * 100);
}

bool TfrmOrder::UpdateAll(bool ShowStored)
{
    // Lines not read to be compared (nothing to save, a row closed elsewhere) are read for the screen as
    // CalcTotal reads them.
    bool shown = false;
    const auto done = [&] {
        if (ShowStored && !shown) CalcTotal();
        return true;
    };
    if (!m_isOrderOpen || m_currentOrderId == 0) return done();
    const TOrderHeader mine = screenHeader();
    TOrderHeader written;
    TOrderTotals totals;
    bool changed = false;
    // Work reads the row and what the screen would write to it; with Write it writes that, else it finds
    // whether anything would change: a row that holds it all already is not written again.
    const auto work = [&](bool Write) {
        // The order's row as stored with the totals of its lines as stored now. With ShowStored the screen
        // shows them: an order closed elsewhere meanwhile is shown with the lines its close left.
        TOrderTotalsInput in;
        if (ShowStored && !Write) {
            in = readOrderFillingGrid();
            m_shownLines = in;
            m_shownLinesOf = m_currentOrderId;
        } else {
            in = ReadOrderTotalsInput(frmDM->co, m_currentOrderId);
        }
        // An order closed elsewhere since the guard keeps what its close wrote.
        if (in.Header.OrderId == 0 || !in.IsOrderOpen) return;
        // What another workstation changed since loading is kept; the screen writes only its own changes.
        const TOrderHeader &row = in.Header;
        written = mine;
        const auto keep = [](int &screen, int loaded, int stored) {
            if (screen == loaded) screen = stored;
        };
        keep(written.TableId, m_loadedHeader.TableId, row.TableId);
        if (written.Persons.trimmed() == m_loadedHeader.Persons) written.Persons = row.Persons;
        if (written.Chit == m_loadedHeader.Chit) written.Chit = row.Chit;
        if (written.DueDate == m_loadedHeader.DueDate && row.DueDate.isValid()) written.DueDate = row.DueDate;
        keep(written.PriceLevelId, m_loadedHeader.PriceLevelId, row.PriceLevelId);
        keep(written.WaitressId, m_loadedHeader.WaitressId, row.WaitressId);
        keep(written.OrderTypeId, m_loadedHeader.OrderTypeId, row.OrderTypeId);
        keep(written.TicketStatus, m_loadedHeader.TicketStatus, row.TicketStatus);
        keep(written.ClientTypeId, m_loadedHeader.ClientTypeId, row.ClientTypeId);
        keep(written.ClientTypeNo, m_loadedHeader.ClientTypeNo, row.ClientTypeNo);
        keep(written.OrderDiscId, m_loadedHeader.OrderDiscId, row.OrderDiscId);
        // The totals with the screen's discount when it changed it.
        const TOrderTotals &t = CurrentOrderTotals;
        if (discountChanged()) {
            in.DiscTypeID = t.OrderDiscTypeID;
            in.DiscRate = t.OrderDiscRate;
            in.Discount = t.OrderDiscount;
        }
        TOrderModel model;
        totals = TOrderTotals();
        CalcOrderTotals(in, totals, model);
        if (!Write) {
            changed = mmoAddress->toPlainText() != m_loadedAddress ||
                      cbxOrderTag->currentData().toInt() != m_loadedTagId || OrderRowDiffers(written, totals);
            if (ShowStored) {
                totalsOfShownLines();
                shown = true;
            }
            return;
        }
        UpdateOrder(written, totals);
        writeDetails();
    };
    try {
        work(false);
        if (changed) RunWork(frmDM->co, [&] { work(true); });
    } catch (const AppError &e) {
        ShowError(AppError(TranslateText(13900, QStringLiteral("The order could not be saved.")), 13900,
                           e.fullText()));
        return false;
    }
    // The row was not open: closed or deleted elsewhere.
    if (written.OrderId == 0) return ShowStored && OrderNoLongerOpen() ? false : done();
    m_header = written;
    m_loadedHeader = written;
    m_loadedDiscType = totals.OrderDiscTypeID;
    m_loadedDiscRate = totals.OrderDiscRate;
    m_loadedDiscount = totals.OrderDiscount;
    m_loadedAddress = mmoAddress->toPlainText();
    m_loadedTagId = cbxOrderTag->currentData().toInt();
    LastOrderId = m_currentOrderId;
    return done();
}

void TfrmOrder::showDetails(const QString &Address, int OrderTagId)
{
    m_loadedAddress = Address;
    m_loadedTagId = OrderTagId;
    mmoAddress->setPlainText(Address);
    int at = cbxOrderTag->findData(OrderTagId);
    if (at < 0) {
        // A tag added since the list was filled still shows by its name.
        const QVariant name =
            OrderTagId == 0
                ? QVariant()
                : frmDM->co.SelectValue(QStringLiteral("select name from OrderTag where ordertagid=?"),
                                        {OrderTagId});
        cbxOrderTag->addItem(name.toString(), OrderTagId);
        at = cbxOrderTag->count() - 1;
    }
    cbxOrderTag->setCurrentIndex(at);
}

void TfrmOrder::writeDetails()
{
    const QString address = mmoAddress->toPlainText();
    const int tag = cbxOrderTag->currentData().toInt();
    if (address == m_loadedAddress && tag == m_loadedTagId) return;
    QSqlQuery row = frmDM->co.Run(QStringLiteral("select address, ordertagid from SOrder where orderid=?"),
                                  {m_currentOrderId});
    if (!row.next()) return;
    const QVariant a = address == m_loadedAddress ? row.value(0) : QVariant(address);
    const QVariant noTag{QMetaType(QMetaType::Int)};
    const QVariant t = tag == m_loadedTagId ? row.value(1) : tag != 0 ? QVariant(tag) : noTag;
    frmDM->co.Run(QStringLiteral("update SOrder set address=?, ordertagid=? where orderid=?"),
                  {a, t, m_currentOrderId});
}

bool TfrmOrder::OrderNoLongerOpen()
{
    if (m_currentOrderId == 0) return true;
    const QVariant status = frmDM->co.SelectValue(QStringLiteral("select status from SOrder where orderid=?"),
                                                  {m_currentOrderId});
    // A row deleted elsewhere counts as closed: adding to it would write lines of an order that is gone.
    if (!status.isNull() && status.toInt() == 0) return false;
    if (edtPersons->isEnabled()) ShowMessage(OrderNotOpenError().message());
    m_currentOrderId = 0;
    m_isOrderOpen = false;
    edtPersons->setEnabled(false);
    cbxTablesChange();
    return true;
}

template <class T> T *TfrmOrder::named(const char *Name)
{
    auto it = m_named.find(QByteArray::fromRawData(Name, qstrlen(Name)));
    if (it == m_named.end()) it = m_named.insert(QByteArray(Name), nullptr);
    if (!*it) *it = findChild<T *>(QLatin1String(Name));
    return qobject_cast<T *>(it->data());
}

void TfrmOrder::UpdateOrderControls()
{
    const bool lines = frmDM->qryOrder->Active() && !frmDM->qryOrder->IsEmpty();
    const bool open = m_isOrderOpen;
    const bool A = open && lines;
    const bool O = m_orderKind == 1;
    for (const char *name : {"edtPersons", "btnChooseDiscount", "edtItemCode", "mmoAddress", "cbxOrderTag",
                             "dtDueDate", "cbxPriceLevel"})
        if (auto *w = named<QWidget>(name)) w->setEnabled(open);
    // Choosing the client needs the clients window.
    named<QWidget>("btnChooseClient")
        ->setEnabled(open && Services::IsRegistered<THotelServices>() &&
                     Services::Get<THotelServices>().HasOpenClients());
    edtChitNumber->setEnabled(open);
    styleItemCode();
    auto btn = [this](const char *name) { return named<QPushButton>(name); };
    auto act = [this](const char *name) { return named<QAction>(name); };
    btn("btnNewOrder")->setVisible(Prefs->ShowNewOrderButton);
    btn("btnClientType")->setVisible(O && open && Prefs->ShowClientTypeButton);
    btn("btnOrderType")->setVisible(O && A && Prefs->ShowOrderTypeButton);
    const bool printBill =
        O && Prefs->ShowPrintBillButton && lines && !IsFiscalPrinter && (open || WorkerRights[srReprintBill]);
    btn("btnPrintBill")->setVisible(printBill);
    setMainEnabled("actPrintBill", printBill && Services::IsRegistered<TPaymentServices>());
    btn("btnPrintCopy")
        ->setVisible(O && lines && !IsFiscalPrinter && Prefs->UseTickets && IsAdmin &&
                     m_header.TicketStatus == 1 && IsNewestOrder());
    btn("btnPrintInvoice")->setVisible(Prefs->ShowPrintInvoiceButton && lines);
    btn("btnPrintInvoice")->setEnabled(HasInvoice());
    btn("btnOpenOrder")->setVisible(WorkerRights[srOpenOrder] && O && IsCashier && !open);
    const bool close = O && IsCashier && A && (!OnlyAdminsCanCloseOrder || IsAdmin);
    btn("btnCloseOrder")->setVisible(close);
    setMainEnabled("actCloseOrder", close && HasCommand(TOrderCommand::CloseOrder));
    setMainEnabled("actSplitOrder",
                   O && A && WorkerRights[srSplitOrder] && HasCommand(TOrderCommand::SplitOrder));
    setMainEnabled("actTransferOrder",
                   O && A && WorkerRights[srTransferOrder] && HasCommand(TOrderCommand::TransferOrder));
    setMainEnabled("actPrintNotifications", O && A && Services::IsRegistered<TPaymentServices>());
    act("actChooseCommission")->setVisible(O && A && WorkerRights[srChooseCommission]);
    act("actNoteItem")->setVisible(A && Prefs->ShowNoteItem && (!Prefs->OnlyAdminsCanNoteItem || IsAdmin));
    act("actChangePrice")
        ->setVisible(A && Prefs->ShowChangePrice && (!Prefs->OnlyAdminsCanChangePrice || IsAdmin));
    act("actChangeQty")->setVisible(A && Prefs->ShowChangeQty && WorkerRights[srChangeQty]);
    act("actRefundItem")
        ->setVisible(O && A && Prefs->ShowRefundItem && (!Prefs->OnlyAdminsCanRefundItem || IsAdmin));
    m_actRemoveItem->setVisible(A && Prefs->ShowRemoveItem && (!Prefs->OnlyAdminsCanRemoveItem || IsAdmin));
    act("actRemoveModifier")
        ->setVisible(A && Prefs->ShowRemoveModifier && (!Prefs->OnlyAdminsCanRemoveModifier || IsAdmin));
    btn("btnDeleteOrder")
        ->setVisible(A && ShowDeleteOrder &&
                     ((!OnlyAdminsCanDeleteOrder && WorkerRights[srDeleteOrder]) ||
                      (IsAdmin && OnlyAdminsCanDeleteOrder)));
    m_actAddToOrder->setEnabled(open);
    btn("btnAddToOrder")->setVisible(open);
    btn("btnTaxFree")->setVisible(A && Prefs->ShowTaxFreeButton);
    btn("btnMoreActions")->setVisible(O && A);
}

bool TfrmOrder::IsNewestOrder()
{
    const QVariant last = frmDM->co.SelectValue(QStringLiteral("select max(orderid) from sorder"));
    return last.isNull() || last.toInt() == m_currentOrderId;
}

void TfrmOrder::FormHide()
{
    if (Prefs->UseBarcodeReader && Services::IsRegistered<TScanDeviceServices>())
        Services::Get<TScanDeviceServices>().BarcodeScanner().DisableDevice();
    if (m_currentOrderId != 0 && !OrderNoLongerOpen()) UpdateAll();
    setMainEnabled("actPrintBill", Services::IsRegistered<TPaymentServices>());
    m_currentOrderId = 0;
}
