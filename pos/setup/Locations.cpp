/*
 * Fills combos with sales or stock locations and refuses the deletion of a location still in use.
 * Both kinds share the helpers below, which take the SQL or the table and key names from their
 * callers. The checks return quietly when nothing uses the location and otherwise throw an
 * AppError naming the users or counting the entries.
 */
#include "pos/setup/Locations.h"
#include "data/DM.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QComboBox>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The query must give the id in column 0 and the name in column 1. The id becomes the item's data,
// by which callers find and read the choice.
void fillCombo(QComboBox *Combo, const QString &Sql, bool AddAll, const QString &AllText)
{
    Combo->clear();
    if (AddAll) Combo->addItem(AllText, 0);
    QSqlQuery q = frmDM->co.Run(Sql, {});
    while (q.next())
        Combo->addItem(q.value(1).toString(), q.value(0).toInt());
}

// The names of the rows the query finds, quoted and joined by commas.
QString quotedNames(const QString &Sql, int Id)
{
    // Two rows Bar and Desk give "Bar", "Desk". No rows give an empty string, which the checks
    // take as unused; because of the quotes even a row with a blank name counts as a user.
    QStringList names;
    QSqlQuery q = frmDM->co.Run(Sql, {Id});
    while (q.next())
        names.append(QLatin1Char('"') + q.value(0).toString() + QLatin1Char('"'));
    return names.join(QStringLiteral(", "));
}

// Table and Key go into the SQL text, since identifiers cannot be bound, so pass only fixed names.
// The id is bound.
QString locationName(const QString &Table, const QString &Key, int Id)
{
    return frmDM->co.SelectValue(QStringLiteral("select name from %1 where %2 = ?").arg(Table, Key), {Id})
        .toString();
}

} // namespace

void FillSalesLocationCombo(QComboBox *Combo, bool AddAll)
{
    fillCombo(Combo, QStringLiteral("select saleslocid, name from salesloc order by name"), AddAll,
              TranslateText(13701, QStringLiteral("All sales locations")));
}

void FillStockLocationCombo(QComboBox *Combo, bool AddAll)
{
    fillCombo(Combo, QStringLiteral("select stocklocid, name from stockloc order by name"), AddAll,
              TranslateText(13702, QStringLiteral("All stock locations")));
}

void CheckSalesLocationUnused(int SalesLocId)
{
    const QString workstations = quotedNames(
        QStringLiteral("select name from workstation where saleslocid = ? order by name"), SalesLocId);
    if (workstations.isEmpty()) return;
    // Both texts go into one arg call, which fills the places in a single pass: a location name
    // that itself contains %2 is left as it is.
    throw AppError(
        TranslateText(
            13703,
            QStringLiteral("The sales location \"%1\" cannot be deleted: the workstations %2 sell from it."))
            .arg(locationName(QStringLiteral("salesloc"), QStringLiteral("saleslocid"), SalesLocId),
                 workstations));
}

// The sales locations are checked before the journal, so when both use the stock location the
// error names the sales locations.
void CheckStockLocationUnused(int StockLocId)
{
    const QString name = locationName(QStringLiteral("stockloc"), QStringLiteral("stocklocid"), StockLocId);
    const QString salesLocations = quotedNames(
        QStringLiteral("select name from salesloc where stocklocid = ? order by name"), StockLocId);
    if (!salesLocations.isEmpty())
        throw AppError(
            TranslateText(
                13704, QStringLiteral("The stock location \"%1\" cannot be deleted: the sales locations %2 "
                                      "take their stock from it."))
                .arg(name, salesLocations));
    // The journal entries are counted rather than listed, and the count goes into the message.
    const int journal =
        frmDM->co
            .SelectValue(QStringLiteral("select count(*) from invchange where stocklocid = ?"), {StockLocId})
            .toInt();
    if (journal > 0)
        throw AppError(
            TranslateText(13705,
                          QStringLiteral("The stock location \"%1\" cannot be deleted: the stock journal "
                                         "holds %2 entries booked at it."))
                .arg(name)
                .arg(journal));
}
