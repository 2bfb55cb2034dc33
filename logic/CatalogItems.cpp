/*
 * Deletes an item only after a list of lookups finds nothing that still uses it, derives an icon
 * file name from an item's name, and writes the catalogue as tab-separated text. The three
 * functions share no state. Deletion removes the dependent rows first and the item row last, in
 * one transaction. The export collects all lines in memory before it touches the file.
 */
#include "logic/CatalogItems.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringList>

namespace {

// One lookup that yields a row when something uses the item, with the text number and default text
// that name the use in the refusal. Each statement takes the item id as its single parameter; a
// new entry must do the same.
struct TItemUse
{
    const char *Sql;
    int TextNo;
    const char *Text;
};

// What keeps an item: rows that no key guards and that reports or documents still show.
const TItemUse ItemUses[] = {
    {"select first 1 1 from MenuItem where itemid = ?", 14301, "order lines"},
    {"select first 1 1 from VOItem where itemid = ?", 14302, "purchase lines"},
    {"select first 1 1 from TSItem where itemid = ?", 14303, "transfer lines"},
    {"select first 1 1 from ItemComp where compitemid = ? and itemid <> compitemid", 14304,
     "the components of other items"},
    {"select first 1 1 from Modifier where itemid = ?", 14305, "modifiers"},
};

} // namespace

void DeleteItem(Connection &co, int ItemId)
{
    // Every use is collected before refusing, so one message names them all, for example "order
    // lines, modifiers". An item listed as its own component is not counted; that row goes with
    // the deletion below.
    QStringList uses;
    for (const TItemUse &use : ItemUses)
        if (!co.SelectValue(QLatin1String(use.Sql), {ItemId}).isNull())
            uses.append(TranslateText(use.TextNo, QLatin1String(use.Text)));
    if (!uses.isEmpty()) {
        const QString name = co.SelectValue(QStringLiteral("select name from Item where itemid = ?"), {ItemId})
                                 .toString()
                                 .trimmed();
        // Both values go in with one arg call, so a "%2" inside the item's name is not taken for
        // the second placeholder.
        throw AppError(TranslateText(14300, QStringLiteral("The item \"%1\" cannot be deleted: it is used by "
                                                           "%2. Set its status to \"inaccessible\" to take "
                                                           "it off sale."))
                           .arg(name, uses.join(QStringLiteral(", "))),
                       14300);
    }
    Transaction work(co);
    co.Run(QStringLiteral("delete from ItemComp where itemid = ?"), {ItemId});
    co.Run(QStringLiteral("delete from PriceSchedule where itemid = ?"), {ItemId});
    // The links are found through the item's stock movements, as source or as destination, so they
    // must go while those movements still exist.
    co.Run(QStringLiteral("delete from InvCover where sinvchangeid in (select invchangeid from InvChange "
                          "where itemid = ?) or dinvchangeid in (select invchangeid from InvChange where "
                          "itemid = ?)"),
           {ItemId, ItemId});
    co.Run(QStringLiteral("delete from InvChange where itemid = ?"), {ItemId});
    // Price-level prices, sales locations and cart rows go with the item by their keys.
    co.Run(QStringLiteral("delete from Item where itemid = ?"), {ItemId});
    work.Commit();
}

QString ItemIconFileName(const QString &ItemName)
{
    // "Tea/Milk No. 1" gives "TeaMilk No 1.bmp"; a name without a permitted character gives just
    // ".bmp".
    QString name;
    for (const QChar c : ItemName) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ' ||
            u == u'-' || u == u'_')
            name.append(c);
    }
    return name + QStringLiteral(".bmp");
}

void ExportItems(Connection &co, const QString &FileName)
{
    // Stock is summed per item before the join, so an item with many movements still gives one
    // line. The left joins keep items without a category or stock.
    QSqlQuery q = co.Run(
        QStringLiteral("select i.code, i.name, i.altname, i.price, i.barcode, c.name, s.qty, i.note "
                       "from Item i left join ItemCat c on c.itemcatid = i.itemcatid "
                       "left join (select itemid, sum(qty) as qty from InvChange group by itemid) s "
                       "on s.itemid = i.itemid order by i.itemid"),
        {});
    QStringList lines{QStringLiteral("Code\tName\tAlternative name\tPrice\tBarcode\tCategory\tOn Hand Qty\tNote")};
    while (q.next()) {
        // A price that is not set becomes an empty field, distinct from a price of 0. A missing
        // stock sum, by contrast, is read as quantity 0.
        const QVariant price = q.value(3);
        QStringList fields{q.value(0).toString(),
                           q.value(1).toString(),
                           q.value(2).toString(),
                           price.isNull() ? QString() : FormatMoney(Money::fromDouble(price.toDouble())),
                           q.value(4).toString(),
                           q.value(5).toString(),
                           FormatQuantity(q.value(6).toDouble()),
                           q.value(7).toString()};
        // A tab or line break inside a name or note would split the item's line: it is written as a blank.
        for (QString &field : fields) {
            // The pair is replaced first, so a CR LF becomes one blank and not two.
            field.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            for (QChar &c : field)
                if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                    c = QLatin1Char(' ');
        }
        lines.append(fields.join(QLatin1Char('\t')));
    }
    QSaveFile file(FileName);
    // QSaveFile replaces the target only at commit, so a failed write leaves an earlier export as
    // it was. The added CR LF ends the last line.
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n") < 0 ||
        !file.commit())
        throw EFileError(
            TranslateText(14306, QStringLiteral("The items cannot be written to \"%1\".")).arg(FileName), 14306,
            file.errorString());
}
