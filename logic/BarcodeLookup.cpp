#include "logic/BarcodeLookup.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include "logic/SharedLookups.h"
#include <QSqlQuery>

namespace {

// The digits of a part of a code as a whole number; anything else is a conversion error.
qint64 digitsOf(const QString &Barcode, qsizetype From, qsizetype Count)
{
    const QString part = Barcode.mid(From, Count);
    bool ok = false;
    const qint64 value = part.toLongLong(&ok);
    if (!ok || part.startsWith(QLatin1Char('-')) || part.startsWith(QLatin1Char('+')))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(part));
    return value;
}

// The embedded value as its digits and the power of ten they are divided by.
struct EmbeddedValue
{
    qint64 Digits;
    qint64 Divisor;
    double Value() const { return double(Digits) / double(Divisor); }
};

EmbeddedValue embeddedValue(const QString &Barcode)
{
    const int width = Prefs->GetBarcodeValueWidth();
    const qsizetype from = qMax<qsizetype>(0, Barcode.length() - width);
    const qint64 digits = digitsOf(Barcode, from, Prefs->BarcodeHasCheckDigit ? width - 1 : width);
    qint64 divisor = 1;
    for (int i = 0; i < Prefs->BarcodeDigitsAfterDecimal; ++i)
        divisor *= 10;
    return {digits, divisor};
}

} // namespace

double BarcodeEmbeddedValue(const QString &Barcode)
{
    return embeddedValue(Barcode).Value();
}

Money BarcodeEmbeddedPrice(const QString &Barcode, Money UnitPrice)
{
    const EmbeddedValue v = embeddedValue(Barcode);
    // Exact: the ten-thousandths of the product cut towards zero, then to the currency.
    const __int128 raw = __int128(UnitPrice.raw()) * v.Digits / v.Divisor;
    return TruncToCurrency(Money::fromRaw(std::int64_t(raw)));
}

bool FindSaleItemByBarcode(const QString &Barcode, int &ItemId, double &Qty, Money &Price)
{
    Qty = -1;
    const int width = Prefs->GetBarcodeValueWidth();
    // A code no longer than its value has no short barcode: it can only be an item's whole code.
    const QString shortCode = Barcode.length() > width ? Barcode.left(Barcode.length() - width) : QString();
    QSqlQuery q = frmDM->co.Run(QStringLiteral("select itemid, barcode, barcodetype, price, name from Item "
                                               "where (barcode = ? or barcode = ?) and status = 0 "
                                               "and issaleitem = '1' %1 order by itemid")
                                    .arg(SalesLocationItemFilter()),
                                {Barcode, shortCode.isEmpty() ? Barcode : shortCode});
    if (!q.next()) return false;
    ItemId = q.value(0).toInt();
    Price = q.value(3).isNull() ? Money() : Money::fromDouble(q.value(3).toDouble());
    if (shortCode.isEmpty() || q.value(1).toString() != shortCode) return true;

    if (Prefs->Is18DigitsBarcode) {
        const qint64 thousandths = digitsOf(Barcode, 7, 6);
        if (thousandths == 0)
            throw AppError(
                TranslateText(12107, QStringLiteral("The code %1 carries a quantity of 0.")).arg(Barcode),
                12107);
        Qty = double(thousandths) / 1000;
        // The amount in thousandths divided by the quantity in thousandths.
        Price = Money::fromRaw(digitsOf(Barcode, 13, 5) * (Money::Scale / 1000)).MulDiv(1000, thousandths);
        return true;
    }
    const EmbeddedValue v = embeddedValue(Barcode);
    Qty = v.Value();
    const auto type = TBarcodeType(q.value(2).toInt());
    const bool carriesPrice =
        type == TBarcodeType::btPriceBased || (type == TBarcodeType::btNormal && Prefs->PriceInBarcode);
    if (!carriesPrice) return true;
    if (Prefs->BarcodeQtyOne) {
        Price = Money::fromDouble(v.Value());
        Qty = 1;
        return true;
    }
    if (Price.isZero())
        throw AppError(
            TranslateText(12108, QStringLiteral("The code %1 carries a price, but the item \"%2\" has no "
                                                "price to turn it into a quantity."))
                .arg(Barcode, q.value(4).toString()),
            12108);
    // The price cut to thousandths, divided by the item's price.
    const qint64 thousandths = v.Digits * 1000 / v.Divisor;
    Qty = double(thousandths) / 1000 / Price.toDouble();
    return true;
}

void OpenBillLines(bool IsBill, int OrderId, bool OnlyNew, bool ByCategory, bool AllCategories)
{
    const bool ticket = !IsBill;
    const bool byPrinter = ticket && !AllCategories;
    // The columns the bill shows and no more, put in order here: the server's sort would copy every selected
    // column at its declared width, many times the cost of reading the lines.
    QString sql = QStringLiteral(
        "select i.itemid, i.name, i.code, i.vatid, i.applytax, i.applytax2, i.applytax3, i.applytax4, "
        "i.applytax5, i.applytax6, i.nontaxable, i.altname, i.note, i.cfield1, m.price, m.qty, m.menuitemid, "
        "m.refundreason, m.notes, m.addtime, o.orderid, i.itemcatid, i.largeicon, c.name as catname "
        "from MenuItem m join SOrder o on o.orderid = m.orderid join Item i on i.itemid = m.itemid "
        "left join ItemCat c on c.itemcatid = i.itemcatid ");
    if (byPrinter) sql += QLatin1String("join NPrinter n on n.nprinterid = c.nprinterid ");
    sql += QLatin1String("where m.orderid = :orderid ");
    if (byPrinter) sql += QLatin1String("and n.nprinterid = :nprinterid ");
    if (ticket && OnlyNew) sql += QLatin1String("and m.status = 0 ");

    Dataset &bill = *frmDM->qryBill;
    bill.Close();
    bill.SetSQL(sql);
    bill.SortFields = ByCategory ? QStringLiteral("itemcatid;menuitemid") : QStringLiteral("menuitemid");
    bill.ParamByName(QStringLiteral("orderid")).SetAsInteger(OrderId);
    if (byPrinter) {
        Dataset &printers = *frmDM->qryNotifPrinters;
        bill.ParamByName(QStringLiteral("nprinterid"))
            .SetValue(printers.Active() && !printers.IsEmpty()
                          ? printers.FieldByName(QStringLiteral("nprinterid")).Value()
                          : QVariant());
    }
    bill.Open();
    frmDM->tblOrderMod->SetMasterSource(&bill);
    frmDM->tblOrderMod->Close();
    frmDM->tblOrderMod->Open();
}
