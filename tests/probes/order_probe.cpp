// A second workstation for the order screen's tests: the order screen offscreen on its own connection to a
// database on the test server. Usage: order_probe <database path on the server> <program folder>; the server,
// user and password come from the KELTRO_TEST_FB_* variables. Reads one command a line and answers "ok
// <current order> <messages shown so far>" after each. The program folder (with the installation settings) is
// the second argument. Commands:
//   open <table code>   the table box takes the code
//   add <itemid>        adds one of the item
//   discount <percent>  the screen's order discount
//   taxes <rate> <rate2>  taxes 1 and 2 charged at these rates, as the installation of the test sets them
//   hide                leaves the screen (it saves)
//   close <orderid>     closes the order with its stock booked; the answer's last number is then the number
//   of
//                       the refusal (639 when it was no longer open), 0 when it closed
//   reopen              opens the order shown again (Open Order)
//   line <action> <id>  selects the order grid's row of that line or modifier and triggers the line command
//                       (actNoteItem, actChangePrice, actChangeQty, actRefundItem, actChooseCommission,
//                       actRemoveModifier)
//   button <name>       clicks the button of the bottom row (btnOrderType, btnPrintCopy, btnDeleteOrder)
//   currency <amount>   the screen's order discount as an amount
// A dialog a command opens is answered as a user would: "9" typed into its first box and OK (closed when it
// stays open).
//   quit
#include "data/DM.h"
#include "data/SettingsGlobals.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "logic/InvChange.h"
#include "logic/OrderClose.h"
#include "pos/orders/Order.h"
#include "tests/pos/OrderScreenSettings.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

struct CountingPrompt : TPrompt
{
    int Messages = 0;
    void ShowError(const AppError &error) override
    {
        std::fprintf(stderr, "%s\n", error.fullText().toLocal8Bit().constData());
    }
    bool Confirm(const QString &) override { return true; }
    bool AskYesNo(const QString &, const QString &) override { return true; }
    bool AskWarning(const QString &, const QString &) override { return true; }
    void ShowMessage(const QString &) override { ++Messages; }
    void ShowWarning(const QString &, const QString &) override { ++Messages; }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    AppFolder = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    CountingPrompt prompt;
    Services::Register<TPrompt>(&prompt);
    try {
        TfrmDM dm;
        frmDM = &dm;
        dm.AutoReconnect = false;
        dm.co.Database = QString::fromLocal8Bit(argv[1]);
        dm.co.HostName = qEnvironmentVariable("KELTRO_TEST_FB_HOST");
        dm.co.Port = qEnvironmentVariableIntValue("KELTRO_TEST_FB_PORT");
        dm.co.User = qEnvironmentVariable("KELTRO_TEST_FB_USER");
        dm.co.Password = qEnvironmentVariable("KELTRO_TEST_FB_PASSWORD");
        dm.co.Connect();
        OrderScreenSettings();
        CurrentWorkStationID = 2;
        TfrmOrder screen;
        Services::Register<TOrderScreen>(&screen);
        screen.resize(1000, 640);
        screen.show();
        QTimer answer;
        answer.setInterval(50);
        QObject::connect(&answer, &QTimer::timeout, [] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d) return;
            if (d->property("answered").toBool()) {
                d->reject();
                return;
            }
            d->setProperty("answered", true);
            if (auto *box = d->findChild<QLineEdit *>())
                box->setText(QStringLiteral("9"));
            else if (auto *memo = d->findChild<QPlainTextEdit *>())
                memo->setPlainText(QStringLiteral("9"));
            d->accept();
        });
        answer.start();
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString command = QString::fromStdString(line).section(QLatin1Char(' '), 0, 0);
            const QString arg = QString::fromStdString(line).section(QLatin1Char(' '), 1);
            int last = -1; // the answer's last number when not the messages
            if (command == QLatin1String("quit")) break;
            if (command == QLatin1String("open")) {
                auto *box = screen.findChild<QComboBox *>(QStringLiteral("cbxTables"));
                box->setEditText(arg);
                screen.cbxTablesChange();
            } else if (command == QLatin1String("add")) {
                screen.AddItem(arg.toInt(), 1);
            } else if (command == QLatin1String("discount")) {
                CurrentOrderTotals.OrderDiscTypeID = dtPercent;
                CurrentOrderTotals.OrderDiscRate = arg.toDouble() / 100;
                screen.CalcTotal();
            } else if (command == QLatin1String("taxes")) {
                CalcTax = CalcTax2 = true;
                TaxRate = arg.section(QLatin1Char(' '), 0, 0).toDouble();
                TaxRate2 = arg.section(QLatin1Char(' '), 1, 1).toDouble();
            } else if (command == QLatin1String("hide")) {
                screen.hide();
            } else if (command == QLatin1String("currency")) {
                CurrentOrderTotals.OrderDiscTypeID = dtCurrency;
                CurrentOrderTotals.OrderDiscount = Money::fromText(arg);
                screen.CalcTotal();
            } else if (command == QLatin1String("reopen")) {
                screen.btnOpenOrderClick();
            } else if (command == QLatin1String("line")) {
                auto *grid = screen.findChild<QTreeWidget *>(QStringLiteral("grdOrder"));
                const int id = arg.section(QLatin1Char(' '), 1, 1).toInt();
                const bool modifier = arg.startsWith(QLatin1String("actRemoveModifier"));
                for (int i = 0; i < grid->topLevelItemCount(); ++i) {
                    QTreeWidgetItem *row = grid->topLevelItem(i);
                    if (row->data(0, Qt::UserRole).toInt() == id &&
                        row->data(0, Qt::UserRole + 1).toBool() == modifier)
                        grid->setCurrentItem(row);
                }
                screen.findChild<QAction *>(arg.section(QLatin1Char(' '), 0, 0))->trigger();
            } else if (command == QLatin1String("button")) {
                screen.findChild<QPushButton *>(arg)->click();
            } else if (command == QLatin1String("close")) {
                Prefs->UseInventoryModule = true;
                CurrentStockLocID = 1;
                if (!StockJournal) RegisterStockJournal(dm.co);
                TKeptCloseTime kept;
                try {
                    CloseOrder(arg.toInt(), 1, kept);
                    last = 0;
                } catch (const AppError &e) {
                    last = e.textNo();
                }
            }
            std::printf("ok %d %d\n", screen.CurrentOrderId(), last >= 0 ? last : prompt.Messages);
            std::fflush(stdout);
        }
        Services::Register<TOrderScreen>(nullptr);
        if (StockJournal) FreeStockJournal();
        dm.co.Disconnect();
        frmDM = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
