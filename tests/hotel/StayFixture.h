#pragma once
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SecRights.h"
#include "data/SettingsFile.h"
#include "data/services/HotelServices.h"
#include "data/services/MainFrame.h"
#include "data/services/Services.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "hotel/DMHotel.h"
#include "hotel/HotelServices.h"
#include "hotel/Stay.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include "tests/hotel/HotelFixture.h"
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

// The main window as far as docking pages goes: a client panel that holds the page shown.
class DockingFrame : public TMainFrame
{
public:
    DockingFrame()
    {
        Panel.setLayout(new QVBoxLayout);
        Panel.resize(1000, 640);
        Panel.show();
        Services::Register<TMainFrame>(this);
    }
    ~DockingFrame() override { Services::Register<TMainFrame>(nullptr); }
    QWidget *ClientPanel() override { return &Panel; }
    void SetHeaderCaption(const QString &) override {}
    void SetStatusPanel(int Number, const QString &Text) override
    {
        if (Number == 0) Status = Text;
    }
    void ApplyRoleRights() override {}
    void ShowStartPage() override {}
    void OpenCashDrawer() override {}
    void ShowOrdersPage(int) override {}
    void LoadSettings() override {}
    // The page docked last, of that class; null when another is shown.
    template <class TPage> TPage *Shown() const
    {
        for (QWidget *w : Panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                if (auto *page = dynamic_cast<TPage *>(w)) return page;
        return nullptr;
    }

    QWidget Panel;
    QString Status; // the status bar's panel 0
};

// The stay window and its operations on a fresh database with the front desk's data module, the settings and
// a worker who may do everything but is not kept from editing stays.
class StayTest : public HotelFixture
{
public:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure()) return;
        for (const char *table : {"RoomCharge", "ClientAccount", "StayRoom", "Stay", "StayResRoom", "StayRes",
                                  "RoomSched", "Room", "RoomType"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        MemIni = std::make_unique<TKeltroMemIniFile>();
        Prefs = std::make_unique<TPrefs>();
        SetCurrencyPrecision(MoneyFormat);
        WorkerRights.fill(false);
        for (TSecRight right : {srCheckOut, srMakeDeposit, srRoomDiscount, srPriceType})
            WorkerRights[right] = true;
        frmDMHotel = new TfrmDMHotel(dm->co);
    }
    void TearDown() override
    {
        page.reset();
        delete frmDMHotel;
        frmDMHotel = nullptr;
        WorkerRights.fill(false);
        Prefs.reset();
        MemIni.reset();
        HotelFixture::TearDown();
    }
    TfrmStay *Show(int StayId)
    {
        page = std::make_unique<TfrmStay>();
        page->StayId = StayId;
        page->resize(1000, 600);
        page->show();
        return page.get();
    }
    static Money M(const char *Text) { return Money::fromText(QString::fromLatin1(Text)); }
    Money Balance(int ClientId)
    {
        return MoneyValue(
            Value(QStringLiteral("select accountbalance from Client where clientid = ?"), {ClientId}));
    }
    int Status(int StayId)
    {
        return Value(QStringLiteral("select status from Stay where stayid = ?"), {StayId}).toInt();
    }
    int Charges(int StayId, int RoomId)
    {
        return Value(QStringLiteral("select count(*) from RoomCharge where stayid = ? and roomid = ?"),
                     {StayId, RoomId})
            .toInt();
    }
    // A deposit of Amount on the stay's account.
    void Deposit(int ClientId, int StayId, const char *Amount)
    {
        Exec(QStringLiteral(
                 "insert into ClientAccount (clientaccountid, sdate, clientid, amount, movetypeid, "
                 "moveorderid, stayid) values (gen_id(GEN_CLIENTACCOUNTID, 1), current_timestamp, ?, ?, "
                 "1, 0, ?)"),
             {ClientId, QVariant::fromValue(-M(Amount)), StayId});
        Exec(QStringLiteral("update Client set accountbalance = accountbalance - ? where clientid = ?"),
             {QVariant::fromValue(M(Amount)), ClientId});
    }
    // A stay of the client in a daily room at 100.00 (no taxes) from the 1st to the 4th.
    int GuestStay(int ClientId, int &RoomId)
    {
        const int stay = Stay(ClientId, At(4, 0));
        RoomId = Room(QString::number(101 + m_rooms++), RoomType(1, 100, "0"));
        StayRoom(stay, RoomId, At(1, 0), At(4, 0));
        return stay;
    }

    // A stay of the guest for the night of the 1st in a new room "101" at Price that the company "Acme Ltd"
    // pays, with charging to rooms on and amounts in dollars; Company is the company's key.
    int CompanyPaidStay(int GuestId, double Price, int &Company)
    {
        Prefs->AllowChargingToRoom = true;
        CurrencySign = QStringLiteral("$");
        CurrencyAlign = 1;
        Company = Value(QStringLiteral("insert into Client (fname, lname, company, accountbalance) values "
                                       "('Zoe', 'Roe', 'Acme Ltd', 0) returning clientid"))
                      .toInt();
        const int stay = Stay(GuestId, At(2, 0));
        StayRoom(stay, Room(QStringLiteral("101"), RoomType(1, Price, "0")), At(1, 0), At(2, 0), Company);
        return stay;
    }

    // The property of the guest's stay from reservation to check-out: six taxes on at 6.5, 2, 1.5, 3, 0.5 and 1 %,
    // a daily room type at 100.00 with a Saturday price of 120.00 and its clean room "101".
    int SixTaxRoom()
    {
        CalcTax = CalcTax2 = CalcTax3 = CalcTax4 = CalcTax5 = CalcTax6 = true;
        TaxRate = 6.5;
        TaxRate2 = 2;
        TaxRate3 = 1.5;
        TaxRate4 = 3;
        TaxRate5 = 0.5;
        TaxRate6 = 1;
        const int type = RoomType(1, 100);
        Exec(QStringLiteral("update RoomType set applytax3 = '1', applytax4 = '1', applytax5 = '1', "
                            "applytax6 = '1' where roomtypeid = ?"),
             {type});
        Schedule(type, "0000010", 120);
        return Room(QStringLiteral("101"), type);
    }

    std::unique_ptr<TfrmStay> page;

private:
    int m_rooms = 0;
};

// The front desk as the program registers it, its pages docked in a main window's panel, for a worker who may
// also check in.
class FrontDeskTest : public StayTest
{
public:
    void SetUp() override
    {
        StayTest::SetUp();
        if (HasFatalFailure()) return;
        frame = std::make_unique<DockingFrame>();
        RegisterHotelServices();
        WorkerRights[srCheckIn] = true;
    }
    void TearDown() override
    {
        qDeleteAll(frame->Panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        Services::Register<THotelServices>(nullptr);
        frame.reset();
        StayTest::TearDown();
    }
    THotelServices &Hotel() { return Services::Get<THotelServices>(); }

    std::unique_ptr<DockingFrame> frame;
};
