/*
 * Builds the folio of a stay in two stages: the layout is loaded and changed while it is still a
 * template, then datasets for the stay, its client, its account rows and their order items are
 * opened and handed to the renderer. The client follows the current stay row and the items follow
 * the current account row, so moving through the accounts moves the items too. The folio's sums
 * are counted beforehand in one pass over the accounts and reach the layout by name through
 * OnGetValue.
 */
#include "reports/documents/FolioLayout.h"
#include "data/Dataset.h"
#include "hotel/AccountQueries.h"
#include "hotel/HotelLogic.h"
#include "hotel/StayLogic.h"
#include "logic/MoneyText.h"
#include "reports/engine/LayoutHelpers.h"
#include <QHash>
#include <QObject>
#include <algorithm>

namespace {

// A line per account when several pay for the stay (the guest and a room's payer), in place of the stay's
// balance: their own balances are what each of them owes or holds, the stay's sum is nobody's.
void AddAccountBalances(TLayout &Layout, const std::vector<TStayAccount> &Accounts)
{
    TLayoutObject *balance = Layout.FindObject(QStringLiteral("mmoBalance"));
    TLayoutObject *caption = Layout.FindObject(QStringLiteral("lblBalance"));
    // A missing mmoBalance or a single account leaves the layout as it was; lblBalance alone may
    // be missing.
    if (!balance || Accounts.size() < 2) return;
    balance->Visible = false;
    if (caption) caption->Visible = false;
    // The new lines take the balance's look; copied first, as adding objects moves the band's own.
    const TLayoutObject shown = *balance;
    for (TLayoutBand &band : Layout.Bands) {
        if (band.Kind != TBandKind::Summary) continue;
        // Line i sits at top + 5 * i: with the balance at 20 and three accounts, the lines are at
        // 20, 25 and 30.
        const double lineHeight = 5, top = shown.Y;
        TLayoutObject value = shown;
        value.Visible = true;
        value.Literal = true;
        value.H = lineHeight;
        TLayoutObject label = value;
        // The caption fills the space from the left edge up to the balance's column.
        label.X = 0;
        label.W = shown.X;
        for (size_t i = 0; i < Accounts.size(); ++i) {
            label.Name = QStringLiteral("lblAccountBalance%1").arg(i + 1);
            value.Name = QStringLiteral("mmoAccountBalance%1").arg(i + 1);
            label.Y = value.Y = top + double(i) * lineHeight;
            label.Text = QStringLiteral("Balance of ") + Accounts[i].Name;
            value.Text = FormatMoney(Accounts[i].Balance);
            band.Objects << label << value;
            // The line over the balances is drawn once, over the first.
            label.Frame.clear();
            value.Frame.clear();
        }
        // The band only grows, with 1 to spare under the last line: a top of 20 and three lines
        // need 20 + 15 + 1 = 36.
        band.Height = std::max(band.Height, top + double(Accounts.size()) * lineHeight + 1);
    }
}

} // namespace

TRenderedLayout RenderFolioLayout(Connection &Co, int StayId, const QDateTime &PrintDate)
{
    TLayout layout = LoadLayout(QStringLiteral("frxFolio"));
    FillReportLogoAndName(layout);
    FillReportPropertyInfo(layout);
    FillReportTaxLabels(layout, true);
    ApplyMoneyDecimals(layout);
    AddAccountBalances(layout, StayAccounts(Co, StayId));

    // Parent of the datasets and declared before the renderer, so they outlive it and go when the
    // function ends, also by an exception.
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

    // The charges' own total and net come before the deposits and payments (movement type 1, negative
    // amounts); the balance is what is left after them.
    Money total, taxes, paid;
    for (account->First(); !account->Eof(); account->Next()) {
        const Money amount = account->FieldByName(QStringLiteral("amount")).AsMoney();
        if (account->FieldByName(QStringLiteral("movetypeid")).AsInteger() == 1) {
            paid += amount;
            continue;
        }
        total += amount;
        for (int n = 1; n <= 6; ++n)
            taxes += account->FieldByName(QStringLiteral("tax%1").arg(n)).AsMoney();
    }
    // The summing loop ended past the last row; this puts the accounts and their items back at the
    // start.
    account->First();
    // A charge of 110 with 10 of tax and a payment of -50 give total 110, net 100, paid -50 and
    // balance 60; paid is added because it is already negative.
    const QHash<QString, Money> sums{{QStringLiteral("FolioTotal"), total},
                                     {QStringLiteral("FolioNet"), total - taxes},
                                     {QStringLiteral("FolioPaid"), paid},
                                     {QStringLiteral("FolioBalance"), total + paid}};

    TLayoutRenderer renderer(layout);
    renderer.OnGetValue = [&sums](const QString &Name, Dataset *) -> std::optional<QString> {
        const auto found = sums.constFind(Name);
        // A name that is not one of the sums gets no value here.
        if (found == sums.constEnd()) return std::nullopt;
        return FormatMoney(*found);
    };
    renderer.SetDataset(QStringLiteral("Stay"), stay);
    renderer.SetDataset(QStringLiteral("ClientLookup"), client);
    renderer.SetDataset(QStringLiteral("ClientAccount"), account);
    renderer.SetDataset(QStringLiteral("OrderItems"), items);
    renderer.PrintDate = PrintDate;
    return renderer.Render();
}
