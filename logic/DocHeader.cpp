/*
 * Compares two readings of a document header and names the differing columns, by the captions a
 * user knows, in the text of an AppError. Column names, read values and stored values are matched
 * by position, so all three must keep one order. The error is returned, not thrown.
 */
#include "logic/DocHeader.h"
#include "data/SettingsGlobals.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"

namespace {

QString HeaderCaption(const QString &Column)
{
    static const struct
    {
        const char *column;
        int no;
        const char *caption;
    } captions[] = {
        {"vendorid", 17050, "Vendor"},
        {"sdate", 17051, "Date"},
        {"code", 131, "Code"},
        {"subtotal", 71, "SubTotal"},
        {"disc_perc", 17052, "Discount %"},
        {"discount", 217, "Discount"},
        {"freight", 17053, "Freight"},
        {"fee", 17054, "Fee"},
        {"total", 72, "Total"},
        {"fromstocklocid", 17055, "From Stock Location"},
        {"tostocklocid", 17056, "To Stock Location"},
        {"etadate", 17057, "ETA"},
        {"workerid", 17058, "Worker"},
    };
    for (const auto &c : captions)
        if (Column == QLatin1String(c.column)) return TranslateText(c.no, QLatin1String(c.caption));
    // The tax fields show the names of the taxes.
    const QString taxes[] = {TaxName, TaxName2, TaxName3, TaxName4, TaxName5, TaxName6};
    // Column numbers start at 1 and the array at 0: "tax3" matches at n = 2 and gives TaxName3.
    for (int n = 0; n < 6; ++n)
        if (Column == QStringLiteral("tax%1").arg(n + 1)) return taxes[n];
    // A column without a caption appears under its own name, so its change is still reported.
    return Column;
}

} // namespace

AppError HeaderChangedError(const QString &Text, int TextNo, const char *Columns, const QStringList &Read,
                            const QStringList &Stored)
{
    const QStringList columns = QString::fromLatin1(Columns).split(QStringLiteral(", "));
    QStringList changed;
    // value(i) gives an empty string past the end of a list, so a shorter list counts as holding
    // empty values there.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (Read.value(i) != Stored.value(i)) changed << HeaderCaption(columns[i]);
    return AppError(QString(Text).replace(QLatin1String("%s"), changed.join(QStringLiteral(", "))), TextNo);
}
