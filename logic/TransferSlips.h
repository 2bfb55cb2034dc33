#pragma once

class Connection;

// Transfer slips (TSlip with its lines in TSItem) move stock from one stock location to another. Closing
// and deleting are one unit of work each (RunWork) on the connection given: on an error nothing is booked
// and the slip stays as it was; errors reach the caller as AppError or the database's error.

// A new open slip dated today (date and ETA) with StockLocID as both source and destination; returns its key.
int NewTSlip(Connection &co, int StockLocID);
// Adds a line for the item with the quantity of the item's newest line on any slip (1 without one); returns
// the line's key.
int AddTSlipLine(Connection &co, int TSlipId, int ItemId);
// Books every line, in key order, out of the source (type 17, the journal's cost) and into the destination
// (type 16 at the cost that left), the line's key as order-item id, and marks the slip closed. Raises
// AppError when the slip is no longer open (closed or deleted on another workstation): nothing is booked
// twice.
void CloseTSlip(Connection &co, int TSlipId);
// Deletes the slip and its lines; a closed slip's moves are reversed first (out of the destination, into the
// source at the cost that left). A slip already gone is not an error.
void DeleteTSlip(Connection &co, int TSlipId);
