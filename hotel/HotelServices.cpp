#include "hotel/HotelServices.h"
#include "data/DM.h"
#include "data/services/HotelServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "hotel/DMHotel.h"
#include "hotel/ChooseTemplate.h"
#include "hotel/HotelDBLogic.h"
#include "hotel/Tempates.h"
#include <QPointer>

namespace {

class THotelFrontDesk : public THotelServices
{
public:
    void CreateDMHotel() override
    {
        if (!frmDMHotel) frmDMHotel = new TfrmDMHotel(frmDM->co);
    }
    void DestroyDMHotel() override
    {
        delete frmDMHotel;
        frmDMHotel = nullptr;
    }
    bool HasPage(THotelPage page) const override { return page == THotelPage::Tempates; }
    bool HasOpenClients() const override { return false; }
    bool HasChooseTemplate() const override { return true; }
    // The commands ask HasPage and the choosers' users HasOpenClients first.
    QWidget *Page(THotelPage page, QWidget *parent) override
    {
        if (page != THotelPage::Tempates) throw missing();
        if (!m_tempates) m_tempates = new TfrmTempates(parent);
        return m_tempates;
    }
    void OpenClients(quint8, int, const QVariant &) override { throw missing(); }
    bool ChooseTemplate(int TemplateType, const QString &Caption, int &TemplateId, bool ShowMessageIfNone,
                        QString &Body) override
    {
        return ::ChooseTemplate(TemplateType, Caption, TemplateId, ShowMessageIfNone, Body);
    }
    void ChargeDailyStays() override { ::ChargeDailyStays(); }

private:
    static AppError missing()
    {
        return AppError(QStringLiteral("This window is not available in this program."));
    }

    QPointer<QWidget> m_tempates;
};

} // namespace

void RegisterHotelServices()
{
    static THotelFrontDesk frontDesk;
    // A front desk registered before the start-up (a test's stand-in with its pages) stays.
    if (!Services::IsRegistered<THotelServices>()) Services::Register<THotelServices>(&frontDesk);
}
