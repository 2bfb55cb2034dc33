#pragma once
#include "data/Connection.h"

// Count sale items named "Item <n>" at 2.50, stock items that return to stock, written by the server in one
// statement: no round trip per row.
inline void InsertItems(Connection &co, int Count)
{
    co.ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                              "INSERT INTO ITEM (NAME, PRICE, STATUS, ISSALEITEM, ISSTOCKITEM, RETURNTOSTOCK, "
                              "ROPOINT) VALUES ('Item ' || :i, 2.5, 0, '1', '1', '1', 0); i = i + 1; END END")
                   .arg(Count));
}
