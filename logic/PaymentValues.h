#pragma once
#include "foundation/text/Money.h"

// The payment window's shared totals: one set for the whole program, written by the payment window (and set
// by the closing step before it opens) and read by the customer-display messages and the bill tags.

// Sums over the window's payment rows (order payments, or a deposit's): "paid", "change" and "net"; all three
// 0 when there is no row.
extern Money PaymentTotalPaid;
extern Money PaymentTotalChange;
extern Money PaymentTotalNet;
// What is still to pay of the order: its total less PaymentTotalNet, rounded to the currency.
extern Money PaymentAmountDue;
// "paid", "change" and "net" of the payment added last.
extern Money PaymentPaid;
extern Money PaymentChange;
extern Money PaymentNet;
