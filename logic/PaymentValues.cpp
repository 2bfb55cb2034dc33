/*
 * Gives the shared payment amounts their single storage; computes nothing.
 */
#include "logic/PaymentValues.h"

Money PaymentTotalPaid;
Money PaymentTotalChange;
Money PaymentTotalNet;
Money PaymentAmountDue;
Money PaymentPaid;
Money PaymentChange;
Money PaymentNet;
