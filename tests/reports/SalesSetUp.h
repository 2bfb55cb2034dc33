#pragma once
#include "data/Connection.h"

// The point of sale of the catalogue's tests: the sales locations Bar (1) and Restaurant (2) with the
// workstations W1 and W2 selling from them, the item categories Food (1) and Drinks (2), and the items Burger
// (1, "B1", 30.00, Food) and Cola (2, "C1", 35.00, Drinks). The tables must hold none of these keys.
inline void WriteSalesSetUp(Connection &co)
{
    for (const char *statement :
         {"insert into SalesLoc (saleslocid, name) values (1, 'Bar')",
          "insert into SalesLoc (saleslocid, name) values (2, 'Restaurant')",
          "insert into WorkStation (workstationid, name, saleslocid) values (1, 'W1', 1)",
          "insert into WorkStation (workstationid, name, saleslocid) values (2, 'W2', 2)",
          "insert into ItemCat (itemcatid, name) values (1, 'Food')",
          "insert into ItemCat (itemcatid, name) values (2, 'Drinks')",
          "insert into Item (itemid, code, name, price, itemcatid) values (1, 'B1', 'Burger', 30, 1)",
          "insert into Item (itemid, code, name, price, itemcatid) values (2, 'C1', 'Cola', 35, 2)"})
        co.Run(QLatin1String(statement), {});
}
