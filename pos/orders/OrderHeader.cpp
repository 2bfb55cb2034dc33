// The order screen's header commands: order type, client type, client, discount, tax free and price level.
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/services/HotelServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/text/Translator.h"
#include "hotel/ChooseClientType.h"
#include "logic/OrderHeaderEdits.h"
#include "logic/OrderNumbers.h"
#include "logic/OrderStock.h"
#include "logic/OrderTotals.h"
#include "pos/orders/AskForDiscount.h"
#include "pos/orders/ChooseDiscount.h"
#include "pos/orders/ChooseOrderType.h"
#include "pos/orders/Order.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QColor FaceColor(171, 172, 206);

} // namespace

void TfrmOrder::ensureOrder()
{
    if (m_currentOrderId == 0) startTablesOrder();
}

void TfrmOrder::SetOrderType(int OrderTypeId)
{
    // The type the order holds already (as loaded or last written) is neither written nor drawn again: an add
    // applies the screen's type at each line.
    if (OrderTypeId != 0 && OrderTypeId == m_header.OrderTypeId && OrderTypeId == m_loadedHeader.OrderTypeId)
        return;
    m_header.OrderTypeId = OrderTypeId != 0 ? OrderTypeId : FirstOrderTypeId(frmDM->co);
    // Written at once: the next save has nothing of it left to write.
    m_loadedHeader.OrderTypeId = m_header.OrderTypeId;
    if (m_currentOrderId != 0) SetOrderTypeId(m_currentOrderId, m_header.OrderTypeId);
    RefreshMajorTables();
    CalcTotal();
}

void TfrmOrder::btnOrderTypeClick()
{
    if (m_currentOrderId != 0 && OrderNoLongerOpen()) return;
    int type = m_header.OrderTypeId;
    if (!ChooseOrderType(FaceColor, type)) return;
    // Again: the order may have been closed elsewhere while the chooser was open.
    if (m_currentOrderId != 0 && OrderNoLongerOpen()) return;
    SetOrderType(type);
}

void TfrmOrder::btnClientTypeClick()
{
    int type = m_header.ClientTypeId;
    if (!ChooseClientTypeDialog(FaceColor, type)) return;
    ensureOrder();
    if (OrderNoLongerOpen()) return;
    m_header.ClientTypeId = type;
    m_header.ClientTypeNo = NextClientTypeNo(frmDM->co, m_currentOrderId, type);
    m_loadedHeader.ClientTypeId = m_header.ClientTypeId;
    m_loadedHeader.ClientTypeNo = m_header.ClientTypeNo;
    if (type > 0 && ClientTypeCalcsCommission(type)) {
        if (const int hostess = ChooseHostess(0); hostess != 0)
            SetOrderHostessCommission(m_currentOrderId, hostess);
    }
    RefreshMajorTables();
    CalcTotal();
}

void TfrmOrder::btnChooseClientClick()
{
    if (!Services::IsRegistered<THotelServices>() || !Services::Get<THotelServices>().HasOpenClients())
        return;
    ensureOrder();
    if (OrderNoLongerOpen()) return;
    Services::Get<THotelServices>().OpenClients(1, m_currentOrderId, m_clientId);
}

void TfrmOrder::showClient()
{
    Dataset &c = *m_qryClient;
    if (!c.Active() || c.IsEmpty()) {
        lblClient->clear();
        return;
    }
    auto f = [&c](const char *Name) { return c.FieldByName(QLatin1String(Name)).AsString().trimmed(); };
    QStringList lines{(f("fname") + QLatin1Char(' ') + f("lname")).trimmed()};
    for (const char *name : {"phone", "mobile", "street1", "street2"})
        if (!f(name).isEmpty()) lines << f(name);
    lblClient->setText(lines.join(QLatin1Char('\n')));
}

void TfrmOrder::btnChooseDiscountClick()
{
    bool changed = false;
    if (Prefs->CanTypeDiscount) {
        switch (AskOrderDiscount()) {
        case adrTyped:
            changed = true;
            break;
        case adrChoose:
            changed = ChooseOrderDiscount();
            break;
        case adrCancel:
            break;
        }
    } else if (Prefs->ShowChooseDiscount) {
        changed = ChooseOrderDiscount();
    }
    if (!changed) return;
    // Stored by the next save.
    edtDiscount->setText(ShowDiscountText(CurrentOrderTotals));
    CalcTotal();
}

bool TfrmOrder::ChooseOrderDiscount()
{
    if (!ChooseDiscount(m_header.OrderDiscId)) return false;
    Dataset &d = *frmDM->qryOrderDiscs;
    TOrderTotals &t = CurrentOrderTotals;
    t.OrderDiscTypeID = d.FieldByName(QStringLiteral("disctypeid")).AsInteger();
    // A currency discount keeps its amount in disc_perc.
    if (t.OrderDiscTypeID == dtCurrency)
        t.OrderDiscount = d.FieldByName(QStringLiteral("disc_perc")).AsMoney();
    else
        t.OrderDiscRate = PercentAtFourDecimals(d.FieldByName(QStringLiteral("disc_perc")).AsFloat()) / 100;
    m_header.OrderDiscId = d.FieldByName(QStringLiteral("orderdiscid")).AsInteger();
    return true;
}

void TfrmOrder::btnTaxFreeClick()
{
    const bool taxFree =
        AskYesNo(TranslateText(14100, QStringLiteral("Is it a tax free order?")),
                 TranslateText(14101, QStringLiteral("Do you want to make this order tax free?")));
    ensureOrder();
    if (OrderNoLongerOpen()) return;
    SetOrderTaxFree(m_currentOrderId, taxFree);
    RefreshMajorTables();
    CalcTotal();
}

void TfrmOrder::cbxPriceLevelChange()
{
    m_header.PriceLevelId = cbxPriceLevel->currentData().toInt();
    // Lines already on the order keep their prices; the next ones take the stored level.
    if (m_currentOrderId != 0 && !OrderNoLongerOpen()) UpdateAll();
}
