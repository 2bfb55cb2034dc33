/*
 * Connects the rest of the program to the front desk through one THotelServices object, which
 * tells what pages there are, makes them on request and passes the other commands on to the free
 * functions that do the work. Pages are remembered through QPointer, so one that Qt has destroyed
 * reads as null and not as a dangling pointer. The data module has to be created before a page
 * that works on it. HasPage and Page switch over the same values, and a page added to one needs
 * its case in the other.
 */
#include "hotel/HotelServices.h"
#include "data/DM.h"
#include "data/controls/PageCommands.h"
#include "data/services/DocumentServices.h"
#include "data/services/HotelServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "hotel/ChooseTemplate.h"
#include "hotel/Clients.h"
#include "hotel/EmailSender.h"
#include "hotel/DMHotel.h"
#include "hotel/HotelDBLogic.h"
#include "hotel/HotelLists.h"
#include "hotel/RoomCalendar.h"
#include "hotel/RoomCleaning.h"
#include "hotel/RoomTypes.h"
#include "hotel/Stay.h"
#include "hotel/StayLists.h"
#include "hotel/StayRes.h"
#include "hotel/Tempates.h"
#include "logic/FormHelpers.h"
#include <QPointer>
#include <map>

namespace {

class THotelFrontDesk : public THotelServices
{
public:
    void CreateDMHotel() override
    {
        // A second call keeps the module there is, since pages hold its datasets. It takes frmDM's
        // connection, so frmDM must exist first.
        if (!frmDMHotel) frmDMHotel = new TfrmDMHotel(frmDM->co);
    }
    void DestroyDMHotel() override
    {
        // Deleting null does nothing, so this may be called without a module; clearing the pointer
        // lets CreateDMHotel make a new one later.
        delete frmDMHotel;
        frmDMHotel = nullptr;
    }
    bool HasPage(THotelPage page) const override
    {
        switch (page) {
        case THotelPage::Rooms:
        case THotelPage::RoomTypes:
        case THotelPage::RoomDiscounts:
        case THotelPage::ClientTypes:
        case THotelPage::ClientActivities:
        case THotelPage::Tempates:
        case THotelPage::Stays:
        case THotelPage::StayResList:
        case THotelPage::RoomCleaning:
        case THotelPage::EmailSender:
            return true;
        case THotelPage::RoomCalendar:
            // The calendar's page is made by the reports.
            return Services::IsRegistered<TCustomerDocuments>();
        default:
            return false;
        }
    }
    bool HasOpenClients() const override { return true; }
    bool HasChooseTemplate() const override { return true; }
    // The commands ask HasPage and the choosers' users HasOpenClients first.
    QWidget *Page(THotelPage page, QWidget *parent) override
    {
        // The first request for a page adds an empty entry. A std::map never moves its entries, so
        // the reference stays valid even if others are added while the page is built.
        QPointer<QWidget> &kept = m_pages[page];
        switch (page) {
        case THotelPage::Rooms:
            return KeptPage<TfrmRooms>(kept, parent);
        case THotelPage::RoomTypes:
            return KeptPage<TfrmRoomTypes>(kept, parent);
        case THotelPage::RoomDiscounts:
            return KeptPage<TfrmRoomDiscounts>(kept, parent);
        case THotelPage::ClientTypes:
            return KeptPage<TfrmClientTypes>(kept, parent);
        case THotelPage::ClientActivities:
            return KeptPage<TfrmClientActivities>(kept, parent);
        case THotelPage::Tempates:
            return KeptPage<TfrmTempates>(kept, parent);
        case THotelPage::Stays:
            return KeptPage<TfrmStays>(kept, parent);
        case THotelPage::StayResList:
            return KeptPage<TfrmStayResList>(kept, parent);
        case THotelPage::RoomCalendar:
            return KeptPage<TfrmRoomCalendar>(kept, parent);
        case THotelPage::RoomCleaning:
            return KeptPage<TfrmRoomCleaning>(kept, parent);
        case THotelPage::EmailSender:
            return KeptPage<TfrmEmailSender>(kept, parent);
        default:
            throw missing();
        }
    }
    void OpenClients(quint8 Mode, int TargetId, int ClientId) override
    {
        // The cast holds because m_clients is handed only to this call, whose factory makes a
        // TfrmClients.
        auto *page = static_cast<TfrmClients *>(
            CreateDockedForm([](QWidget *parent) { return new TfrmClients(parent); }, m_clients));
        if (!page) return;
        // The mode and ids are set before the page is docked, so it already has them when it
        // appears.
        page->ClientsMode = Mode;
        page->ClientsTargetId = TargetId;
        page->ClientsClientId = ClientId;
        DockFormInMain(page);
    }
    bool HasStayWindows() const override { return true; }
    // The leading :: picks the free function; without it the method would call itself without end.
    // The same goes for the calls below.
    void OpenReservation(int StayResId) override { ::OpenReservation(StayResId); }
    void OpenStay(int StayId) override { ::OpenStay(StayId); }
    bool ChooseTemplate(int TemplateType, const QString &Caption, int &TemplateId, bool ShowMessageIfNone,
                        QString &Body) override
    {
        return ::ChooseTemplate(TemplateType, Caption, TemplateId, ShowMessageIfNone, Body);
    }
    QString ChargeDailyStays() override
    {
        // The posting comes first, so that the refreshed stay can show the new charges. If it
        // throws, neither the refresh nor the report is reached.
        const TDailyCharges charges = ::ChargeDailyStays();
        RefreshOpenStay();
        return DailyChargesReport(charges);
    }

private:
    std::map<THotelPage, QPointer<QWidget>> m_pages;
    QPointer<QWidget> m_clients;

    static AppError missing()
    {
        return AppError(QStringLiteral("This window is not available in this program."));
    }
};

} // namespace

void RegisterHotelServices()
{
    // Services gets only the address of this object, so it is static and outlives the call.
    static THotelFrontDesk frontDesk;
    // A front desk registered before the start-up (a test's stand-in with its pages) stays.
    if (!Services::IsRegistered<THotelServices>()) Services::Register<THotelServices>(&frontDesk);
}
