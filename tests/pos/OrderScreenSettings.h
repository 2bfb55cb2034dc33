#pragma once
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/TouchPanel.h"
#include "logic/OrderNumbers.h"
#include "logic/OrderTotals.h"
#include "logic/WorkStation.h"
#include <memory>

// The settings of a counter with tables whose screen follows the table box; worker 1 logged in at
// workstation 1 as a cashier.
inline void OrderScreenSettings()
{
    Prefs = std::make_unique<TPrefs>();
    Prefs->UseTables = true;
    Prefs->AutoSelectTable = true;
    Prefs->ShowItemsCats = true;
    Prefs->ShowItemCodeField = true;
    Prefs->ShowNewOrderButton = true;
    Prefs->GroupSameItems = true;
    Prefs->ShowRemoveItem = true;
    Prefs->OnlyAdminsCanRemoveItem = false;
    CurrentWorkerID = 1;
    CurrentWorkStationID = 1;
    IsAdmin = false;
    IsCashier = true;
    WorkerCanSeeOwnOrders = false;
    AdminsCanSeeAllOrders = false;
    CashiersCanSeeAllOrders = false;
    UseTouchScreen = false;
    PresetOrderNo = 0;
    CurrentOrderTotals = TOrderTotals();
}

