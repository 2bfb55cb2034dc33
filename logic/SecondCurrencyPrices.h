#pragma once

class Connection;

// Sets the main price of every item that has a second-currency price to that price divided by Rate, rounded
// to the currency (halves to even), in one unit of work: a failure leaves every price as it was. Rate 0 does
// nothing. Returns the number of items updated.
int CalcMainPricesFromSecondCurrency(Connection &co, double Rate);
