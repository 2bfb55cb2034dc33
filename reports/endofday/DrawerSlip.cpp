/*
 * Keeps the drawers whose slip is still to be printed as rows in DbInfo and works them off. A row
 * is added by MarkDrawerSlipDue, found by DueDrawerSlips and deleted by PrintDrawerSlip only after
 * the print succeeded.
 */
#include "reports/endofday/DrawerSlip.h"
#include "data/Connection.h"
#include "data/Prefs.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include "logic/SmtpMail.h"
#include "reports/endofday/XZOutReport.h"
#include "reports/engine/SendMail.h"
#include <QSqlQuery>

namespace {

const QString SlipDueParam = QStringLiteral("drawerslipdue");

} // namespace

void MarkDrawerSlipDue(Connection &co, int ZDrawerId)
{
    co.Run(QStringLiteral("insert into DbInfo (param, val) values (?, ?)"), {SlipDueParam, ZDrawerId});
}

QList<int> DueDrawerSlips(Connection &co, int WorkStationId)
{
    // Compared as text: the other rows of DbInfo hold no numbers.
    QSqlQuery q = co.Run(QStringLiteral("select z.zdrawerid from DbInfo d join ZDrawer z on d.val = "
                                        "cast(z.zdrawerid as varchar(50)) where d.param = ? and (? = 0 or "
                                        "z.workstationid = ?) order by z.zdrawerid"),
                         {SlipDueParam, WorkStationId, WorkStationId});
    QList<int> drawers;
    while (q.next())
        drawers << q.value(0).toInt();
    return drawers;
}

bool PrintDrawerSlip(Connection &co, int ZDrawerId)
{
    try {
        if (!PrintDrawerZOut(co, ZDrawerId)) return false;
        if (Prefs->SendEmailOnEndOfDay)
            StartNotificationMail(QStringLiteral("Z-Out Drawer report"), NotifyMailBody);
        // Comes last on purpose: an AppError from the print or the mail start skips it, so the
        // slip stays due and is printed again later.
        co.Run(QStringLiteral("delete from DbInfo where param = ? and val = ?"),
               {SlipDueParam, QString::number(ZDrawerId)});
        return true;
    } catch (const AppError &e) {
        ShowError(e);
    }
    return false;
}

bool PrintDueDrawerSlips(Connection &co, int WorkStationId)
{
    bool all = true;
    // The print stands left of the && so that each due slip is tried; the other way round, the
    // first failure would skip all the drawers after it.
    for (int drawer : DueDrawerSlips(co, WorkStationId))
        all = PrintDrawerSlip(co, drawer) && all;
    return all;
}
