#pragma once
#include "data/Connection.h"

// Count sale items named "Item <n>" at 2.50, stock items that return to stock, written by the server in one
// statement: no round trip per row.
inline void InsertItems(Connection &co, int Count)
{
    co.ExecSQL(
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                       "INSERT INTO ITEM (NAME, PRICE, STATUS, ISSALEITEM, ISSTOCKITEM, RETURNTOSTOCK, "
                       "ROPOINT) VALUES ('Item ' || :i, 2.5, 0, '1', '1', '1', 0); i = i + 1; END END")
            .arg(Count));
}

// Rows of incoming stock at location 1 (cost 1.25 to 7.25, Qty each, still all available), the item of each
// given by ItemExpr over the row's number :i; written by the server in one statement.
inline void InsertJournalRows(Connection &co, int Rows, const QString &ItemExpr, double Qty)
{
    co.ExecSQL(
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                       "INSERT INTO INVCHANGE (ITEMID, STOCKLOCID, QTY, AVQTY, COST, CHANGETYPEID, SDATE) "
                       "VALUES (%2, 1, %3, %3, 1.25 + MOD(:i, 7), 3, CURRENT_TIMESTAMP); i = i + 1; END END")
            .arg(Rows)
            .arg(ItemExpr)
            .arg(Qty));
}
