#pragma once
#include <QStringList>

class Connection;

// Transfer slips (TSlip with its lines in TSItem) move stock from one stock location to another. Closing
// and deleting are one unit of work each (RunWork) on the connection given: on an error nothing is booked
// and the slip stays as it was; errors reach the caller as AppError or the database's error.

// A new open slip dated today (date and ETA) with StockLocID as both source and destination; returns its key.
int NewTSlip(Connection &co, int StockLocID);
// Adds a line for the item with the quantity of the item's newest line on any slip (1 without one); returns
// the line's key. Raises 17030 when the slip is no longer open.
int AddTSlipLine(Connection &co, int TSlipId, int ItemId);
// Deletes the line of the slip; raises 17030 when the slip is no longer open.
void DeleteTSlipLine(Connection &co, int TSlipId, int TSItemId);
// The stored header of the slip (status, locations, dates, worker), column by column; a screen keeps the
// header it read. Empty when the slip no longer exists.
QStringList TSlipHeaderStamp(Connection &co, int TSlipId);
// Inside a unit of work: the slip's row locked until it ends; one closed or deleted elsewhere raises 17030;
// one whose header another workstation changed since a screen read ReadStamp (when given) raises 17032,
// naming the fields that changed.
void LockOpenTSlip(Connection &co, int TSlipId, const QStringList &ReadStamp = {});
// Books every line, in key order, out of the source (type 17, the journal's cost) and into the destination
// (type 16 at the cost that left), the line's key as order-item id, and marks the slip closed. Raises
// AppError when the slip is no longer open (closed or deleted on another workstation): nothing is booked
// twice.
void CloseTSlip(Connection &co, int TSlipId);
// Deletes the slip and its lines; a closed slip's moves are reversed first (out of the destination, into the
// source at the cost that left). A slip already gone is not an error.
void DeleteTSlip(Connection &co, int TSlipId);
// The names of the items whose stock at a closed slip's destination is below what the slip brought there:
// deleting the slip would make it negative. Empty for an open slip or one within one location.
QStringList TSlipShortages(Connection &co, int TSlipId);
