#include "reports/documents/FolioLayout.h"
#include "data/Dataset.h"
#include "hotel/AccountQueries.h"
#include "hotel/HotelLogic.h"
#include "reports/engine/LayoutHelpers.h"
#include <QObject>

TRenderedLayout RenderFolioLayout(Connection &Co, int StayId, const QDateTime &PrintDate)
{
    TLayout layout = LoadLayout(QStringLiteral("frxFolio"));
    FillReportLogoAndName(layout);
    FillReportPropertyInfo(layout);
    FillReportTaxLabels(layout, true);
    ApplyMoneyDecimals(layout);

    QObject owner;
    auto *stay = new Dataset(Co, &owner);
    stay->SetSQL(QStringLiteral("select * from Stay where stayid=:stayid"));
    stay->ParamByName(QStringLiteral("stayid")).SetValue(StayId);
    stay->AddCalculatedField(QStringLiteral("statuslabel"));
    stay->OnCalcFields = [](Dataset &ds) {
        QString text;
        StayStatusLabel(ds.FieldByName(QStringLiteral("status")).AsInteger(), text);
        ds.FieldByName(QStringLiteral("statuslabel")).SetValue(text);
    };
    stay->Open();

    auto *client = new Dataset(Co, &owner);
    client->SetSQL(QStringLiteral("select * from Client where clientid=:clientid"));
    client->SetMasterSource(stay);
    client->Open();

    Dataset *account = NewStayAccountDataset(Co, &owner);
    account->ParamByName(QStringLiteral("stayid")).SetValue(StayId);
    account->Open();

    auto *items = new Dataset(Co, &owner);
    items->SetSQL(QStringLiteral("select menuitem.*, item.name from menuitem inner join item on "
                                 "menuitem.itemid=item.itemid where menuitem.orderid=:orderid "
                                 "order by menuitem.menuitemid"));
    items->SetMasterSource(account);
    items->Open();

    TLayoutRenderer renderer(layout);
    renderer.SetDataset(QStringLiteral("Stay"), stay);
    renderer.SetDataset(QStringLiteral("ClientLookup"), client);
    renderer.SetDataset(QStringLiteral("ClientAccount"), account);
    renderer.SetDataset(QStringLiteral("OrderItems"), items);
    renderer.PrintDate = PrintDate;
    return renderer.Render();
}
