/*
 * Puts the order screen on known data and turns what it shows into text that tests can compare.
 * Each test starts with emptied order and item tables, fresh settings and a few inserted rows
 * whose ids are kept in the fields. A test adds orders straight to the database, calls Show, then
 * picks a table and drives the screen. The Shown helpers and ChooseTable use the screen directly,
 * so they need Show first. Results are checked both on the screen and by queries.
 */
#pragma once
#include "data/Dataset.h"
#include "logic/MoneyText.h"
#include "pos/orders/Order.h"
#include "pos/orders/OrderItemList.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/pos/OrderScreenSettings.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <memory>

// The order screen on a fresh database with tables T1 and T2 and two items.
class OrderScreenFixture : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A fatal assertion leaves only the function it is in, so the base's failure has to be
        // checked here before the database is used.
        if (HasFatalFailure()) return;
        OrderScreenSettings();
        // Rows that refer to others go first: modifiers to their lines, lines to orders and items,
        // items to categories.
        Exec(QStringLiteral("delete from MenuMod"));
        Exec(QStringLiteral("delete from MenuItem"));
        Exec(QStringLiteral("delete from SOrder"));
        Exec(QStringLiteral("delete from Item"));
        Exec(QStringLiteral("delete from ItemCat"));
        T1 = Value(QStringLiteral("insert into RTable (code) values ('T1') returning tableid")).toInt();
        T2 = Value(QStringLiteral("insert into RTable (code) values ('T2') returning tableid")).toInt();
        Cat = Value(QStringLiteral("insert into ItemCat (name, btcolor) values ('Drinks', 255) returning itemcatid"))
                  .toInt();
        Cola = Item("Cola", "2.50", "1001");
        Tea = Item("Tea", "1.20", "1002");
    }
    void TearDown() override
    {
        // The screen goes while Prefs and the base's state still exist, because destroying it can
        // still run code, such as a focus-out of the table box.
        screen.reset();
        Prefs.reset();
        DMTestBase::TearDown();
    }
    // Inserts a sale item that is not a stock item; a test about stock sets isstockitem itself.
    // Cat must already hold a category's id.
    int Item(const char *name, const char *price, const char *code)
    {
        return Value(QStringLiteral("insert into Item (name, price, code, status, issaleitem, isstockitem, itemcatid) "
                                    "values (?, ?, ?, 0, '1', '0', ?) returning itemid"),
                     {QString::fromLatin1(name), QVariant::fromValue(Money::fromText(QString::fromLatin1(price))),
                      QString::fromLatin1(code), Cat})
            .toInt();
    }
    // Writes the row behind the screen's back, so a screen already shown learns of it only when it
    // next reads. Each row gets order number 50; tests that tell orders apart by number must
    // change it.
    int Order(int TableId, int Status = 0, int WorkerId = 1, const char *Sdate = "2024-01-02 10:00:00")
    {
        return Value(QStringLiteral("insert into SOrder (orderno, ordertype, tableid, status, workerid, sdate, "
                                    "persons, partscount) values (50, 1, ?, ?, ?, ?, 1, 1) returning orderid"),
                     {TableId, Status, WorkerId, QString::fromLatin1(Sdate)})
            .toInt();
    }
    void Show()
    {
        screen = std::make_unique<TfrmOrder>();
        // Registers a plain pointer; the fixture remains the owner.
        Services::Register<TOrderScreen>(screen.get());
        screen->resize(1000, 640);
        screen->show();
    }
    // Types the code into the table box and follows it, as Enter does.
    void ChooseTable(const QString &Code)
    {
        auto *box = screen->findChild<QComboBox *>(QStringLiteral("cbxTables"));
        box->setEditText(Code);
        // Setting the edit text does not emit the box's activated signal, so the handler is called
        // directly.
        screen->cbxTablesChange();
    }
    int OpenOrders(int TableId)
    {
        return Value(QStringLiteral("select count(*) from SOrder where tableid=? and status=0"), {TableId}).toInt();
    }
    // The order grid's rows, a row's four cells joined by "|".
    QStringList ShownGrid()
    {
        auto *grid = screen->findChild<QTreeWidget *>(QStringLiteral("grdOrder"));
        QStringList rows;
        for (int i = 0; i < grid->topLevelItemCount(); ++i) {
            QStringList cells;
            // A row reads like "Cola|2.50|3|7.50"; notes and modifiers are rows of their own.
            for (int c = 0; c < 4; ++c)
                cells << grid->topLevelItem(i)->text(c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // What the screen shows of its order, and holds of it for other windows (the order row's worker and
    // number that the templates read), with the grid.
    QStringList ShownOrder()
    {
        QStringList shown;
        for (const char *name : {"lblOrder", "lblShortNo", "lblStartTime", "lblTotal", "lblTotalInfo"}) {
            auto *label = screen->findChild<QLabel *>(QLatin1String(name));
            // isVisibleTo asks about hiding below the screen, so the answer doesn't depend on the
            // screen itself being shown.
            shown << QStringLiteral("%1=%2 %3").arg(QLatin1String(name), label->text(), label->toolTip()) +
                         (label->isVisibleTo(screen.get()) ? QString() : QStringLiteral(" (hidden)"));
        }
        for (const char *name : {"edtPersons", "edtChitNumber", "edtDiscount", "edtItemCode"}) {
            auto *edit = screen->findChild<QLineEdit *>(QLatin1String(name));
            shown << QStringLiteral("%1=%2 %3")
                         .arg(QLatin1String(name), edit->text())
                         .arg(int(edit->isEnabled()));
        }
        for (const char *name : {"cbxTables", "cbxPriceLevel", "cbxOrderTag"})
            shown << QLatin1String(name) + QLatin1Char('=') +
                         screen->findChild<QComboBox *>(QLatin1String(name))->currentText();
        shown
            << QStringLiteral("dtDueDate=") +
                   screen->findChild<QDateEdit *>(QStringLiteral("dtDueDate"))->date().toString(Qt::ISODate);
        shown << QStringLiteral("mmoAddress=") +
                     screen->findChild<QPlainTextEdit *>(QStringLiteral("mmoAddress"))->toPlainText();
        // Hidden buttons are left out, so a change of visibility alters the list as much as a
        // change of state does.
        for (auto *button : screen->findChildren<QPushButton *>())
            if (button->isVisibleTo(screen.get()))
                shown << button->objectName() +
                             (button->isEnabled() ? QString() : QStringLiteral(" disabled"));
        shown << QStringLiteral("order %1 table %2 open %3 type %4 ticket %5")
                     .arg(screen->CurrentOrderId())
                     .arg(screen->CurrentTableId())
                     .arg(int(screen->IsOrderOpen()))
                     .arg(screen->OrderTypeId())
                     .arg(screen->TicketStatus());
        // Without a row the fields are not read, and number and worker appear as 0.
        Dataset &row = screen->qryCurrOrders();
        shown << QStringLiteral("qryCurrOrders rows %1 order %2 worker %3")
                     .arg(row.RecordCount())
                     .arg(row.RecordCount() ? row.FieldByName(QStringLiteral("orderno")).AsInteger() : 0)
                     .arg(row.RecordCount() ? row.FieldByName(QStringLiteral("workerid")).AsInteger() : 0);
        return shown + ShownGrid();
    }
    // Adds up all lines of the item, so it cannot tell one merged line from two. With no lines the
    // sum is null, which reads as 0.
    double Qty(int OrderId, int ItemId)
    {
        return Value(QStringLiteral("select sum(qty) from MenuItem where orderid=? and itemid=?"), {OrderId, ItemId})
            .toDouble();
    }

    int T1 = 0, T2 = 0, Cat = 0, Cola = 0, Tea = 0;
    // Null until Show; tests that show several screens reset it between cases.
    std::unique_ptr<TfrmOrder> screen;
};
