/*
 * Saves an order's header and totals to its SOrder row and tells whether the row already holds
 * them. UpdateOrder and OrderRowDiffers share one SQL text and one binding function, so the
 * comparison covers exactly the columns the save writes. StoreOrderTotals touches the totals
 * columns alone, with totals passed in or computed from the stored lines. The writes go through
 * the shared cmdBatch, where the SQL has to be set before its parameters are bound. UpdateAll
 * turns a failed save into a message and a false result.
 */
#include "logic/OrderUpdate.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/OrderModel.h"
#include "logic/OrderTotals.h"

// Stays 0 until a save succeeds. A failed save, an order that is not open and order id 0 leave the
// earlier value in place.
int LastOrderId = 0;

namespace {

// The totals columns of the order row: subtotal, taxes with the settings' rates and their taxable amounts,
// tips, total, points and the discount as a percent.
const char *const TotalsColumns =
    "subtotal = :subtotal, tax = :tax,  tips = :tips, total = :total, tax_perc = :tax_perc,  "
    "tips_perc = :tips_perc, disctypeid=:disctypeid, discount=:discount, disc_perc=:disc_perc,  tax2=:tax2, "
    "tax_perc2=:tax_perc2, tax3=:tax3, tax_perc3=:tax_perc3, tax4=:tax4, tax_perc4=:tax_perc4,  tax5=:tax5, "
    "tax_perc5=:tax_perc5, tax6=:tax6, tax_perc6=:tax_perc6,  taxabletotal = :taxabletotal, "
    "taxabletotal2 = :taxabletotal2,  taxabletotal3 = :taxabletotal3, taxabletotal4 = :taxabletotal4,  "
    "taxabletotal5 = :taxabletotal5, taxabletotal6 = :taxabletotal6,  points = :points";

// Gives a value to each parameter named in TotalsColumns, so a column added there needs a line
// here. The caller binds orderid itself.
void bindTotals(Dataset &cmd, const TOrderTotals &Totals)
{
    auto p = [&cmd](const QString &name) -> Param & { return cmd.ParamByName(name); };
    p(QStringLiteral("subtotal")).SetAsMoney(Totals.OrderSubtotal);
    // The rates are not part of TOrderTotals: the row gets the settings' rates at the moment of
    // saving, in the same order as the tax arrays.
    const double rates[] = {TaxRate, TaxRate2, TaxRate3, TaxRate4, TaxRate5, TaxRate6};
    for (int i = 0; i < 6; ++i) {
        // The first tax has no number in its column names: index 0 gives tax and tax_perc, index 2
        // gives tax3 and tax_perc3.
        const QString n = i == 0 ? QString() : QString::number(i + 1);
        p(QStringLiteral("tax") + n).SetAsMoney(Totals.OrderTax[i]);
        p(QStringLiteral("tax_perc") + n).SetAsFloat(rates[i]);
        p(QStringLiteral("taxabletotal") + n).SetAsMoney(Totals.OrderTaxableTotal[i]);
    }
    p(QStringLiteral("tips")).SetAsMoney(Totals.OrderTips);
    p(QStringLiteral("total")).SetAsMoney(Totals.OrderTotal);
    p(QStringLiteral("points")).SetAsInteger(Totals.OrderPoints);
    p(QStringLiteral("tips_perc")).SetAsFloat(Totals.OrderTipsRate);
    p(QStringLiteral("disctypeid")).SetAsInteger(Totals.OrderDiscTypeID);
    p(QStringLiteral("discount")).SetAsMoney(Totals.OrderDiscount);
    // Held as a fraction but stored as a percent, so 0.125 is written as 12.5. The tips rate above
    // is a percent already.
    p(QStringLiteral("disc_perc")).SetAsFloat(Totals.OrderDiscRate * 100);
}

// The dataset is shared, so each user sets its own SQL first. A missing data module raises
// AppError, which UpdateAll reports like a failed save.
Dataset &batchCommand()
{
    if (!frmDM) throw AppError(QStringLiteral("The data module does not exist."));
    return *frmDM->cmdBatch;
}

} // namespace

namespace {

// The statement of UpdateOrder as the settings shape it.
QString updateOrderSql()
{
    QString sql =
        QStringLiteral(
            "UPDATE SOrder SET tableid = :tableid, persons = :persons, chit = :chit,  "
            "waitressid=:waitressid,  ordertypeid = :ordertypeid, ticketstatus = :ticketstatus, "
            "clienttypeid=:clienttypeid, clienttypeno=:clienttypeno, orderdiscid = :orderdiscid, ") +
        QLatin1String(TotalsColumns) + QStringLiteral("  WHERE orderid = :orderid;");
    // The optional columns are inserted after this exact text; if its spacing differed from the
    // statement's, they would silently be left out. With both settings on, pricelevelid lands
    // before duedate, which does no harm because parameters are bound by name.
    const QString chit = QStringLiteral("chit = :chit,");
    if (Prefs->UseDueDates) sql.replace(chit, chit + QStringLiteral(" duedate=:duedate,"));
    if (Prefs->UsePriceLevels) sql.replace(chit, chit + QStringLiteral(" pricelevelid=:pricelevelid,"));
    return sql;
}

// Tests the same two settings as updateOrderSql, so that the parameters bound are those the
// statement has. Works for the update and for the comparison query, as both use the same names.
void bindOrder(Dataset &cmd, const TOrderHeader &Header, const TOrderTotals &Totals)
{
    auto p = [&cmd](const QString &name) -> Param & { return cmd.ParamByName(name); };
    bool personsIsNumber = false;
    // "4" gives 4; an empty box or "4 p" is no number and gives 1. A typed 0 is a number and stays
    // 0.
    const int persons = Header.Persons.trimmed().toInt(&personsIsNumber);
    p(QStringLiteral("tableid")).SetAsInteger(Header.TableId);
    p(QStringLiteral("persons")).SetAsInteger(personsIsNumber ? persons : 1);
    p(QStringLiteral("chit")).SetAsString(Header.Chit.trimmed());
    if (Prefs->UseDueDates)
        p(QStringLiteral("duedate")).SetAsDateTime(QDateTime(Header.DueDate, QTime(0, 0)));
    if (Prefs->UsePriceLevels) p(QStringLiteral("pricelevelid")).SetAsInteger(Header.PriceLevelId);
    bindTotals(cmd, Totals);
    p(QStringLiteral("waitressid")).SetAsInteger(Header.WaitressId);
    p(QStringLiteral("ordertypeid")).SetAsInteger(Header.OrderTypeId);
    p(QStringLiteral("ticketstatus")).SetAsInteger(Header.TicketStatus);
    p(QStringLiteral("clienttypeid")).SetAsInteger(Header.ClientTypeId);
    p(QStringLiteral("clienttypeno")).SetAsInteger(Header.ClientTypeNo);
    p(QStringLiteral("orderdiscid")).SetAsInteger(Header.OrderDiscId);
    p(QStringLiteral("orderid")).SetAsInteger(Header.OrderId);
}

} // namespace

void UpdateOrder(const TOrderHeader &Header, const TOrderTotals &Totals)
{
    Dataset &cmd = batchCommand();
    cmd.SetSQL(updateOrderSql());
    bindOrder(cmd, Header, Totals);
    cmd.ExecSQL();
}

bool OrderRowDiffers(const TOrderHeader &Header, const TOrderTotals &Totals)
{
    // The columns of UpdateOrder's statement compared with the same values, bound as the write binds them:
    // the database converts them to the columns' types (a float rate, an integer tips rate) as it would store
    // them.
    const QString sql = updateOrderSql();
    // Cuts out the list between SET and WHERE; 5 is the length of " SET ". This relies on both
    // words being in capitals and on each assignment being a plain column and parameter, with no
    // comma or second equals sign inside.
    const qsizetype set = sql.indexOf(QLatin1String(" SET ")) + 5;
    const qsizetype where = sql.indexOf(QLatin1String(" WHERE "));
    QStringList differs;
    for (const QString &assignment : sql.mid(set, where - set).split(QLatin1Char(','))) {
        const QStringList sides = assignment.split(QLatin1Char('='));
        // "tax2=:tax2" becomes "tax2 is distinct from :tax2". Unlike <>, this counts null against
        // a value as a difference and two nulls as equal.
        differs << sides[0].trimmed() + QStringLiteral(" is distinct from ") + sides[1].trimmed();
    }
    Dataset q(frmDM->co);
    q.SetSQL(QStringLiteral("select count(*) from SOrder where orderid = :orderid and (") +
             differs.join(QStringLiteral(" or ")) + QStringLiteral(")"));
    bindOrder(q, Header, Totals);
    q.Open();
    // The count is 0 or 1 for one order id. An order without a row gives 0 and so counts as not
    // different.
    return q.Fields(0).AsInteger() > 0;
}

void StoreOrderTotals(int OrderId)
{
    TOrderTotals totals;
    TOrderModel model;
    // The totals are local, so the order on the screen keeps its own. The model is only there
    // because the calculation fills one, and is dropped afterwards.
    CalcOrderTotals(ReadOrderTotalsInput(frmDM->co, OrderId), totals, model);
    StoreOrderTotals(OrderId, totals);
}

void StoreOrderTotals(int OrderId, const TOrderTotals &Totals)
{
    Dataset &cmd = batchCommand();
    // The discount type, amount and percent are among these columns and are rewritten; the
    // header's orderdiscid is not.
    cmd.SetSQL(QStringLiteral("UPDATE SOrder SET ") + QLatin1String(TotalsColumns) +
               QStringLiteral(" WHERE orderid = :orderid"));
    bindTotals(cmd, Totals);
    cmd.ParamByName(QStringLiteral("orderid")).SetAsInteger(OrderId);
    cmd.ExecSQL();
}

bool UpdateAll(bool IsOrderOpen, const TOrderHeader &Header, const TOrderTotals &Totals)
{
    // An order that is not open has nothing to save, which counts as success so that the command
    // goes on.
    if (!IsOrderOpen) return true;
    try {
        UpdateOrder(Header, Totals);
    } catch (const AppError &e) {
        // Only AppError is caught; other exceptions pass to the caller. The database's own text
        // goes along as the detail of the message.
        ShowError(AppError(TranslateText(13800, QStringLiteral("The order could not be saved.")), 13800,
                           e.fullText()));
        return false;
    }
    if (Header.OrderId != 0) LastOrderId = Header.OrderId;
    return true;
}
