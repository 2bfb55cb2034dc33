// A new property's first day, as a new user lives it through the program's own windows: a new database, the
// administrator's first login, the catalogue and a table made, an order taken at the till and paid with
// change, the bill printed, and the program left with an order and a stay on screen and started again.
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/NewDatabase.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/HotelServices.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "devices/payment/TakePayment.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/text/Money.h"
#include "hotel/AvRooms.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/Tip.h"
#include "foundation/system/Installation.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/FormHelpers.h"
#include "logic/MoneyText.h"
#include "pos/orders/OrderItemList.h"
#include "pos/orders/TablesPlan.h"
#include "reports/documents/FolioLayout.h"
#include "reports/engine/LayoutExport.h"
#include "shell/MainWindow.h"
#include "shell/StartUp.h"
#include "tests/dbsupport/ListPageProbes.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestSupport.h"
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

template <class T = QWidget> T *Find(QWidget *Parent, const char *Name)
{
    T *child = Parent ? Parent->findChild<T *>(QLatin1String(Name)) : nullptr;
    EXPECT_NE(child, nullptr) << Name;
    return child;
}

void Click(QWidget *Parent, const char *Name)
{
    if (auto *button = Find<QAbstractButton>(Parent, Name)) QTest::mouseClick(button, Qt::LeftButton);
}

void Type(QWidget *Parent, const char *Name, const QString &Text)
{
    if (auto *box = Find<QLineEdit>(Parent, Name)) {
        box->selectAll();
        QTest::keyClicks(box, Text);
    }
}

// The main window's command, as the user finds it in the menu or on the tool bar.
QAction *Command(const char *Name)
{
    return frmMain ? frmMain->findChild<QAction *>(QLatin1String(Name)) : nullptr;
}

bool Offered(const char *Name)
{
    QAction *a = Command(Name);
    return a && a->isVisible() && a->isEnabled();
}

void Trigger(const char *Name)
{
    QAction *a = Command(Name);
    EXPECT_TRUE(a && a->isVisible() && a->isEnabled()) << Name;
    if (a) a->trigger();
}

QWidget *Docked()
{
    return DockedForm.data();
}

// A double click on a row, as a user gives it: the press that makes the row the pressed one first.
void DoubleClick(QAbstractItemView *View, int Row)
{
    const QPoint at = View->visualRect(View->model()->index(Row, 0)).center();
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, at);
}

class FirstDayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.IsValid());
        CreateDefaultDatabase(DefaultDataFolder());
        prompt.Answer = false; // no clock-in
    }

    // One run of the program: the administrator logs in (after the welcome note when it comes), Day runs in
    // the message loop, then File > Exit ends the run with whatever Day left on screen.
    void Start(const std::function<void()> &Day)
    {
        bool ran = false;
        const auto login = [this, Day, &ran](QWidget *modal) {
            EXPECT_EQ(modal->objectName(), "frmLogin");
            auto *name = Find<QLineEdit>(modal, "edtUserName");
            // The cursor waits where typing starts: the user name until one is remembered.
            EXPECT_EQ(modal->focusWidget(),
                      name->text().isEmpty() ? name : Find<QLineEdit>(modal, "edtUserPsw"));
            name->clear();
            QTest::keyClicks(name, QStringLiteral("admin"));
            QTest::keyClicks(Find<QLineEdit>(modal, "edtUserPsw"),
                             TInstallation().Value("InitialAdminPassword"));
            Click(modal, "btnOK");
            if (modal->isVisible()) static_cast<QDialog *>(modal)->reject();
            QTimer::singleShot(0, [Day, &ran] {
                ran = true;
                // The offscreen screen is 800 pixels square; a till's or a desk's screen is at least 1024 x 768.
                frmMain->showNormal();
                frmMain->resize(1024, 768);
                Day();
                OnNextModal([](QWidget *question) { static_cast<QDialog *>(question)->reject(); });
                Trigger("actExit");
            });
        };
        OnNextModal([this, login](QWidget *first) {
            if (first->objectName() != QLatin1String("frmWelcome")) return login(first);
            ++welcomes;
            static_cast<QDialog *>(first)->accept();
            OnNextModal(login);
        });
        EXPECT_EQ(RunSession(), 0);
        EXPECT_TRUE(ran);
    }
    int Count(const QString &Sql) { return frmDM->co.SelectValue(Sql).toInt(); }

    TemporaryHome home;
    TestPrompt prompt;
    int welcomes = 0;
};

TEST_F(FirstDayTest, FromANewDatabaseToAPaidOrderAndBackWithNothingLost)
{
    QString bill;
    int orderLeft = 0, stayLeft = 0;
    Start([&] {
        // The till's commands are there from the first login on, and the first administrator is a cashier.
        EXPECT_TRUE(Offered("actNewOrder"));
        EXPECT_TRUE(Offered("actViewTablesPlan"));
        EXPECT_TRUE(IsAdmin && IsCashier && IsInvClerk && IsPurchMan);
        SaveRendering(QStringLiteral("firstday-start"), frmMain);

        // The property and its two taxes.
        OnNextModal([](QWidget *d) {
            Type(d, "edtPropName", QStringLiteral("Hotel Alpina"));
            Find<QCheckBox>(d, "chkCalcTax")->setChecked(true);
            Type(d, "edtTaxRate", QStringLiteral("10"));
            Find<QCheckBox>(d, "chkCalcTax2")->setChecked(true);
            Type(d, "edtTaxRate2", QStringLiteral("5"));
            Click(d, "btnOK");
            if (d->isVisible()) static_cast<QDialog *>(d)->reject();
        });
        Trigger("actPropSettings");
        // The next folio carries the new name, without a restart.
        QString folioName;
        for (const TDrawnObject &o : RenderFolioLayout(frmDM->co, 0, QDateTime::currentDateTime()).Objects)
            if (o.Object->Name == QLatin1String("mHotelName")) folioName = o.Text;
        EXPECT_EQ(folioName, "Hotel Alpina");

        // A new database offers cash from the first day; then a category named in its detail box, two items
        // and a table.
        EXPECT_EQ(Count("select count(*) from PayOption where name = 'Cash' and mediatype = 1"), 1);

        Trigger("actItemCats");
        QWidget *cats = Docked();
        Click(cats, "btnAdd");
        Type(cats, "edtName", QStringLiteral("Food"));
        Click(cats, "btnSave");
        EXPECT_EQ(Count("select count(*) from ItemCat where name = 'Food'"), 1);

        Trigger("actItems");
        QWidget *items = Docked();
        for (auto [code, name, price] :
             {std::tuple{"11", "Pizza", "24.00"}, std::tuple{"22", "Wine", "12.50"}}) {
            Click(items, "btnAdd");
            Type(items, "edtCode", QLatin1String(code));
            Type(items, "edtName", QLatin1String(name));
            Type(items, "edtPrice", QLatin1String(price));
            if (auto *category = Find<QComboBox>(items, "cbxCategory")) {
                category->setCurrentIndex(category->findText(QStringLiteral("Food")));
                Q_EMIT category->activated(category->currentIndex());
            }
            Click(items, "btnSave");
        }
        EXPECT_EQ(Count("select count(*) from Item where itemcatid is not null and applytax = '1' and "
                        "applytax2 = '1'"),
                  2);

        Trigger("actTables");
        OnNextModal([](QWidget *editor) {
            Type(editor, "edtTableCode", QStringLiteral("5"));
            Click(editor, "btnOK");
        });
        Click(Docked(), "btnAdd");
        EXPECT_EQ(Count("select count(*) from RTable where code = '5'"), 1);

        // The table opened from the plan; the order screen shows its categories and items at once.
        Trigger("actViewTablesPlan");
        auto *plan = qobject_cast<TfrmTablesPlan *>(Docked());
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->TablePanels().size(), 1);
        QTest::mouseClick(plan->TablePanels().first(), Qt::LeftButton);
        QWidget *screen = Docked();
        ASSERT_TRUE(screen && screen->objectName() == QLatin1String("frmOrder"));
        auto *itemCats = Find<TOrderItemList>(screen, "grdItemCats");
        auto *itemList = Find<TOrderItemList>(screen, "grdItems");
        ASSERT_TRUE(itemCats && itemList);
        EXPECT_EQ(itemCats->Count(), 1);
        ASSERT_EQ(itemList->Count(), 2);
        SaveRendering(QStringLiteral("firstday-order-screen-first-show"), frmMain);

        // Pizza by its tile, Wine by its code, an unknown code said so, then 10 % off.
        DoubleClick(itemList->View(), itemList->CaptionAt(0) == QLatin1String("Pizza") ? 0 : 1);
        auto *code = Find<QLineEdit>(screen, "edtItemCode");
        QTest::keyClicks(code, QStringLiteral("22"));
        QTest::keyClick(code, Qt::Key_Return);
        QTest::keyClicks(code, QStringLiteral("99"));
        QTest::keyClick(code, Qt::Key_Return);
        ASSERT_EQ(prompt.Errors.size(), 1);
        EXPECT_TRUE(prompt.Errors[0].message().contains("\"99\""))
            << prompt.Errors[0].message().toStdString();
        prompt.Errors.clear();
        code->clear();
        OnNextModal([](QWidget *d) {
            auto *box = Find<QLineEdit>(d, "edtDiscount");
            QTest::keyClicks(box, QStringLiteral("10"));
            EXPECT_EQ(box->text(), "10");
            Click(d, "btnOK");
        });
        Click(screen, "btnChooseDiscount");
        const QLineEdit *discount = Find<QLineEdit>(screen, "edtDiscount");
        EXPECT_TRUE(discount && discount->text() == QLatin1String("10 %"));
        EXPECT_TRUE(discount &&
                    discount->width() >= discount->fontMetrics().horizontalAdvance(discount->text()))
            << "the discount box shows its whole text";

        // Close Order: paid 50.00 in cash, the change given, the bill printed.
        MemIni->WriteInteger(QStringLiteral("frmBillConfig"), QStringLiteral("PrinterType"), 4);
        MemIni->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("PrnCommand"),
                            QStringLiteral("true"));
        EXPECT_TRUE(Offered("actCloseOrder"));
        const QWidget *closeButton = Find<QWidget>(screen, "btnCloseOrder");
        EXPECT_TRUE(closeButton && closeButton->isVisible());
        const int order = frmDM->co.SelectValue(QStringLiteral("select max(orderid) from SOrder")).toInt();
        QString change;
        OnNextModal([&](QWidget *d) {
            auto *pay = qobject_cast<TfrmTakePayment *>(d);
            ASSERT_TRUE(pay) << d->objectName().toStdString();
            SaveRendering(QStringLiteral("firstday-payment"), pay);
            pay->edtAmountPaid->setText(QStringLiteral("50.00"));
            Q_EMIT pay->edtAmountPaid->textEdited(pay->edtAmountPaid->text());
            change = pay->edtChange->text();
            OnNextModal([](QWidget *question) {
                if (auto *tip = qobject_cast<TfrmTip *>(question))
                    QTest::mouseClick(tip->btnYes, Qt::LeftButton);
                else
                    static_cast<QDialog *>(question)->reject();
            });
            QTest::mouseClick(pay->btnOK, Qt::LeftButton);
        });
        Trigger("actCloseOrder");
        EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
        EXPECT_EQ(Count(QStringLiteral("select status from SOrder where orderid = %1").arg(order)), 1);
        EXPECT_TRUE(change.contains("12.23")) << change.toStdString();
        QFile printed(frmDM->DataFolder + QStringLiteral("bill.txt"));
        EXPECT_TRUE(printed.open(QIODevice::ReadOnly)) << printed.fileName().toStdString();
        bill = QString::fromUtf8(printed.readAll());

        // Another order on the table, 10 % off, left on screen at the exit.
        Trigger("actViewTablesPlan");
        if (auto *again = qobject_cast<TfrmTablesPlan *>(Docked()))
            QTest::mouseClick(again->TablePanels().first(), Qt::LeftButton);
        QTest::keyClicks(code, QStringLiteral("22"));
        QTest::keyClick(code, Qt::Key_Return);
        OnNextModal([](QWidget *d) {
            QTest::keyClicks(Find<QLineEdit>(d, "edtDiscount"), QStringLiteral("10"));
            Click(d, "btnOK");
        });
        Click(screen, "btnChooseDiscount");
        orderLeft = frmDM->co.SelectValue(QStringLiteral("select max(orderid) from SOrder")).toInt();
        EXPECT_NE(orderLeft, order);
    });
    EXPECT_EQ(welcomes, 1);

    // The bill as a page printer draws it, for a person to look at.
    {
        TBillReport report;
        report.mMain = bill;
        ASSERT_TRUE(QDir().mkpath(TestBinDir() + QStringLiteral("/renderings")));
        const QString pdf = TestBinDir() + QStringLiteral("/renderings/firstday-bill.pdf");
        QPdfWriter writer(pdf);
        writer.setResolution(150);
        writer.setPageSize(QPageSize(QSizeF(80, 200), QPageSize::Millimeter));
        QPainter painter(&writer);
        report.Draw(painter, writer);
        painter.end();
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                           QStringLiteral("-singlefile"), pdf,
                           TestBinDir() + QStringLiteral("/renderings/firstday-bill")});
    }

    // The bill adds up: lines 36.50, 10 % off, both taxes, and the total.
    const QStringList expected = {"Pizza", "24.00",     "Wine", "12.50",     "Discount", "3.65",  "Total net",
                                  "32.85", "Sales tax", "3.28", "State tax", "1.64",     "Total", "37.77"};
    qsizetype at = 0;
    for (const QString &part : expected) {
        const qsizetype found = bill.indexOf(part, at);
        EXPECT_GE(found, 0) << part.toStdString() << " after position " << at << " in\n"
                            << bill.toStdString();
        if (found >= 0) at = found + part.size();
    }

    // The second start: no welcome note; the order kept its discount. A stay's note and check-out date are
    // changed and left on screen at the exit.
    const QDate checkOut = QDate::currentDate().addDays(3);
    Start([&] {
        EXPECT_TRUE(Offered("actNewOrder"));
        EXPECT_EQ(
            frmDM->co
                .SelectValue(QStringLiteral("select disc_perc from SOrder where orderid = ?"), {orderLeft})
                .toDouble(),
            10.0);
        const int client = frmDM->co
                               .SelectValue(QStringLiteral("insert into Client (fname, lname) values "
                                                           "('Ann', 'Lee') returning clientid"))
                               .toInt();
        stayLeft = frmDM->co
                       .SelectValue(QStringLiteral("insert into Stay (clientid, status, cidate, codate) "
                                                   "values (?, 0, ?, ?) returning stayid"),
                                    {client, QDateTime(QDate::currentDate(), QTime(0, 0)),
                                     QDateTime(QDate::currentDate().addDays(1), QTime(0, 0))})
                       .toInt();
        Services::Get<THotelServices>().OpenStay(stayLeft);
        QWidget *stay = Docked();
        ASSERT_TRUE(stay && stay->objectName() == QLatin1String("frmStay"));
        auto *notes = Find<QPlainTextEdit>(stay, "memNotes");
        notes->setFocus();
        QTest::keyClicks(notes, QStringLiteral("Late arrival"));
        if (auto *date = Find<QDateTimeEdit>(stay, "dtpCheckOut")) date->setDate(checkOut);
        SaveRendering(QStringLiteral("firstday-stay"), frmMain);
        const TRenderedLayout folio = RenderFolioLayout(frmDM->co, stayLeft, QDateTime::currentDateTime());
        EXPECT_TRUE(LayoutPageImage(folio, 1, 100)
                        .save(TestBinDir() + QStringLiteral("/renderings/firstday-folio.png")));

        // A double room, then the lists a new user opens first: every column title whole on the first show.
        frmDM->co.Run(QStringLiteral("insert into RoomType (name, personsadult, priceday, rcperiodid, applytax1, "
                                     "applytax2, applytax3, applytax4, applytax5, applytax6) values ('Double', 2, "
                                     "80, 0, '0', '0', '0', '0', '0', '0')"),
                      {});
        frmDM->co.Run(QStringLiteral("insert into Room (code, roomtypeid, isclean) select '101', max(roomtypeid), "
                                     "'1' from RoomType"),
                      {});
        for (const char *command : {"actRooms", "actRoomTypes", "actRoomCleaning", "actStays", "actStayResList",
                                    "actTSlips", "actInvCats", "actPayMethods", "actClients"}) {
            Trigger(command);
            QWidget *page = Docked();
            ASSERT_TRUE(page) << command;
            SaveRendering(QStringLiteral("firstday-") + QString::fromLatin1(command + 3).toLower(), frmMain);
            for (const QTableView *grid : page->findChildren<QTableView *>()) {
                const QHeaderView *header = grid->horizontalHeader();
                for (int c = 0; grid->isVisible() && c < header->count(); ++c) {
                    if (header->isSectionHidden(c)) continue;
                    EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                        << command << ": " << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
                }
            }
            // A page with all four of Add (or New), Edit, Delete and Save has them in this one order.
            if (page->findChild<QWidget *>(QStringLiteral("pnlButtons"))) {
                QStringList order;
                for (const QString &caption : ListPageButtons(page))
                    if (QStringList({"New", "Add", "Edit", "Delete", "Save"}).contains(caption))
                        order << (caption == QLatin1String("New") ? QStringLiteral("Add") : caption);
                if (order.size() == 4) {
                    EXPECT_EQ(order, QStringList({"Add", "Edit", "Delete", "Save"})) << command;
                }
            }
        }

        // A reservation of the double room: two adults, its rate and nights in the picker, saved as the status
        // bar says.
        Services::Get<THotelServices>().OpenReservation(0);
        QWidget *reservation = Docked();
        ASSERT_TRUE(reservation && reservation->objectName() == QLatin1String("frmStayRes"));
        OnNextModal([](QWidget *d) {
            auto *picker = qobject_cast<TfrmAvRooms *>(d);
            ASSERT_TRUE(picker);
            EXPECT_FALSE(Find<QLabel>(picker, "lblPeriod")->text().isEmpty());
            EXPECT_EQ(picker->grdAvRooms->model()->index(0, 2).data().toString(), FormatMoney(Money::fromText(u"80")));
            SaveRendering(QStringLiteral("firstday-available-rooms"), picker);
            Click(picker, "btnOK");
        });
        Click(reservation, "btnAddRoom");
        EXPECT_EQ(Count("select max(personsadults) from StayResRoom"), 2);
        Click(reservation, "btnSaveReservation");
        EXPECT_TRUE(frmMain->lblStatus0->text().startsWith(QStringLiteral("Reservation "))) << frmMain->lblStatus0->text().toStdString();
        SaveRendering(QStringLiteral("firstday-reservation"), frmMain);

        // A receiving voucher: its buttons say their whole captions.
        Trigger("actReceiveVouchers");
        Click(Docked(), "btnNew");
        QWidget *voucher = Docked();
        ASSERT_TRUE(voucher);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const char *name : {"btnList", "btnCopy", "btnDuplicate"})
            if (auto *button = Find<QAbstractButton>(voucher, name); button && button->isVisible()) {
                EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << name;
            }
        SaveRendering(QStringLiteral("firstday-receiving-voucher"), frmMain);
    });
    EXPECT_EQ(welcomes, 1) << "the welcome note shows once";

    // The third start finds the stay as it was left.
    Start([&] {
        QSqlQuery row =
            frmDM->co.Run(QStringLiteral("select notes, codate from Stay where stayid = ?"), {stayLeft});
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.value(0).toString(), "Late arrival");
        EXPECT_EQ(row.value(1).toDateTime().date(), checkOut);
    });
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

} // namespace
