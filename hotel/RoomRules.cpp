/*
 * Guards room data by counting the rows that refer to a record, or by testing fields of the row it
 * is given. A check returns quietly when all is well and otherwise throws an AppError with a
 * numbered, translated message. The deletion checks query the database through the data module's
 * connection; the field checks look only at their dataset.
 */
#include "hotel/RoomRules.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"

namespace {

// The statement must have exactly one placeholder, for id. A null result counts as 0.
int count(const QString &sql, int id)
{
    return frmDM->co.SelectValue(sql, {id}).toInt();
}

QString name(const QString &sql, int id)
{
    return frmDM->co.SelectValue(sql, {id}).toString();
}

} // namespace

void CheckRoomTypeUnused(int RoomTypeId)
{
    const int rooms = count(QStringLiteral("select count(*) from Room where roomtypeid = ?"), RoomTypeId);
    if (rooms == 0) return;
    throw AppError(
        TranslateText(12801,
                      QStringLiteral("The room type \"%1\" cannot be deleted: %2 rooms are of this type."))
            .arg(name(QStringLiteral("select name from RoomType where roomtypeid = ?"), RoomTypeId))
            .arg(rooms),
        12801);
}

void CheckRoomUnused(int RoomId)
{
    // The status of the stay is not asked, so a room that only finished stays used is kept too;
    // the same goes for the reservations below.
    const int stays = count(QStringLiteral("select count(*) from StayRoom where roomid = ?"), RoomId);
    const int reservations =
        count(QStringLiteral("select count(*) from StayResRoom where roomid = ?"), RoomId);
    if (stays == 0 && reservations == 0) return;
    throw AppError(
        TranslateText(12802, QStringLiteral("The room \"%1\" cannot be deleted: %2 stay rooms and %3 "
                                            "reservation rooms book it."))
            .arg(name(QStringLiteral("select code from Room where roomid = ?"), RoomId))
            .arg(stays)
            .arg(reservations),
        12802);
}

void CheckDayPrice(Dataset &DataSet)
{
    // A price of exactly 0 passes.
    if (DataSet.FieldByName(QStringLiteral("priceday")).AsMoney() < Money())
        throw AppError(TranslateText(12803, QStringLiteral("The price per day cannot be negative.")), 12803);
}

void CheckRoomDiscount(Dataset &DataSet)
{
    if (DataSet.FieldByName(QStringLiteral("disc_name")).AsString().isEmpty())
        throw AppError(TranslateText(12804, QStringLiteral("The discount needs a name.")), 12804);
    // A null percent passes, and so do the limits 0 and 100 themselves; 100.5 is refused.
    const Field percent = DataSet.FieldByName(QStringLiteral("disc_perc"));
    if (!percent.IsNull() && (percent.AsFloat() < 0 || percent.AsFloat() > 100))
        throw AppError(TranslateText(12805, QStringLiteral("The discount must be from 0 to 100 percent.")),
                       12805);
}
