#pragma once
#include "data/DM.h"
#include "data/Dataset.h"
#include "logic/TakePayment.h"

// Reads the payment's rows as its window does and takes the totals from them.
inline void RefreshFromRows(TPaymentTaking &Taking)
{
    Dataset rows(frmDM->co);
    rows.SetSQL(Taking.PaymentsSQL());
    Taking.BindRows(rows);
    rows.Open();
    Taking.Refresh(rows);
}
