#pragma once
#include <QString>

class QWidget;

// What the shell and the shared logic need of the hotel front desk. The pages are windows that the main
// window creates once, with the application as owner, and docks; a page gives its caption (windowTitle) and
// its text number (the dynamic property "Tag") and loads its own data when shown.
enum class THotelPage
{
    Stays,            // frmStays: created once after a successful login, right after the order list
    RoomCleaning,     // frmRoomCleaning: created once right after frmStays
    StayResList,      // frmStayResList: reservations
    Rooms,            // frmRooms
    RoomTypes,        // frmRoomTypes
    RoomDiscounts,    // frmRoomDiscounts
    RoomCalendar,     // frmRoomCalendar
    ClientTypes,      // frmClientTypes
    ClientActivities, // frmClientActivities
    EmailSender,      // frmEmailSender
    Tempates,         // frmTempates: document templates
};

class THotelServices
{
public:
    static constexpr const char *ServiceName = "hotel front desk";
    virtual ~THotelServices() = default;

    // frmDMHotel: created at start-up right after the main window and before the docked pages; destroyed at
    // shut-down before the main window.
    virtual void CreateDMHotel() = 0;
    virtual void DestroyDMHotel() = 0;

    // Which pages, and whether the client chooser and the template chooser, this program has: a command or
    // start page whose window is missing stays disabled.
    virtual bool HasPage(THotelPage page) const = 0;
    virtual bool HasOpenClients() const = 0;
    virtual bool HasChooseTemplate() const = 0;

    // The page of that kind, created on the first call as a child of `parent` and the same page afterwards;
    // only a page that HasPage names.
    virtual QWidget *Page(THotelPage page, QWidget *parent) = 0;

    // Posts the not yet charged nights, up to the business day, of every open stay with a daily charged room,
    // and has the open stay page show its new balance; what it did, in words for the user.
    virtual QString ChargeDailyStays() = 0;
    // Docks the clients page on ClientId (0: where it was): Mode 0 is the plain list whose choice starts a new
    // order; 1 to 4 choose the client of the order, reservation or stay TargetId, or the payer of the current
    // room of stay TargetId.
    virtual void OpenClients(quint8 Mode, int TargetId, int ClientId) = 0;
    // Whether the reservation and stay windows exist; OpenReservation and OpenStay dock them on that row.
    virtual bool HasStayWindows() const = 0;
    virtual void OpenReservation(int StayResId) = 0;
    virtual void OpenStay(int StayId) = 0;
    // Offers the templates of a type: none gives false (with message 905 when ShowMessageIfNone is set),
    // exactly one is taken without asking, several are listed with TemplateId preselected. True gives the
    // chosen row's id and template text.
    virtual bool ChooseTemplate(int TemplateType, const QString &Caption, int &TemplateId,
                                bool ShowMessageIfNone, QString &Body) = 0;
};
