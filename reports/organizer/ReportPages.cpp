/*
 * Hands out the windows of the organiser and of the accounting as report pages.
 * RegisterReportPages puts one TOrganizerPages into Services; its Page method picks the window
 * class for the asked value and passes the matching slot of m_pages to KeptPage.
 */
#include "reports/organizer/ReportPages.h"
#include "data/controls/PageCommands.h"
#include "data/services/ReportServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "reports/accounting/Accounts.h"
#include "reports/accounting/Currencies.h"
#include "reports/accounting/TransJournal.h"
#include "reports/organizer/Notes.h"
#include "reports/organizer/Tasks.h"
#include <QPointer>
#include <map>

namespace {

class TOrganizerPages : public TReportPages
{
public:
    bool HasPage(TReportPage) const override { return true; }
    QWidget *Page(TReportPage page, QWidget *parent) override
    {
        switch (page) {
        case TReportPage::Notes:
            return KeptPage<TfrmNotes>(m_pages[page], parent);
        case TReportPage::Tasks:
            return KeptPage<TfrmTasks>(m_pages[page], parent);
        case TReportPage::TransJournal:
            return KeptPage<TfrmTransJournal>(m_pages[page], parent);
        case TReportPage::Accounts:
            return KeptPage<TfrmAccounts>(m_pages[page], parent);
        case TReportPage::Currencies:
            return KeptPage<TfrmCurrencies>(m_pages[page], parent);
        }
        throw AppError(QStringLiteral("This window is not available in this program."));
    }

private:
    // A QPointer becomes null by itself when its widget is destroyed, so a slot does not keep the
    // address of a page that is gone.
    std::map<TReportPage, QPointer<QWidget>> m_pages;
};

} // namespace

void RegisterReportPages()
{
    // Static, because Services is given only its address, which must stay valid after this
    // function returns.
    static TOrganizerPages pages;
    Services::Register<TReportPages>(&pages);
}
