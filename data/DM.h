#pragma once
#include "data/Connection.h"
#include "data/ScriptRunner.h"
#include "data/Sequence.h"
#include <QObject>
#include <QString>
#include <QStringList>

class Dataset;
class Field;
class Param;

// The main data module: the program's one database connection `co` with its reconnection, the data folder and
// settings file name, the script runner and the key generators. Created first of all at start-up.
class TfrmDM : public QObject
{
    Q_OBJECT
public:
    // Creates the shared datasets; it opens none of them.
    explicit TfrmDM(QObject *parent = nullptr);
    // Turns AutoReconnect off before the connection is released, so that releasing it never opens it again.
    ~TfrmDM() override;

    Connection co;
    // When true, a lost connection is opened again when the next statement needs it (coRestore).
    bool AutoReconnect = false;
    // How long a statement waits for a lost connection to come back before its action is reported as not done.
    int RestoreWaitMs = 30000;
    QString DataFolder; // ends with "/"
    QString ConfigName;
    QString ConfigFileName;

    ScriptRunner prrBatch{co};

    Sequence seqItems{co, QStringLiteral("GEN_ITEMID")};
    Sequence seqModCat{co, QStringLiteral("GEN_MODCATID")};
    Sequence seqClients{co, QStringLiteral("GEN_CLIENTID")};
    Sequence seqWShifts{co, QStringLiteral("GEN_WSHIFTID")};
    Sequence seqItemCats{co, QStringLiteral("GEN_ITEMCATID")};
    Sequence secVendors{co, QStringLiteral("GEN_VENDORID")};
    Sequence seqInvUnits{co, QStringLiteral("GEN_INVUNIT_ID")};
    Sequence seqGiftCards{co, QStringLiteral("GEN_GIFTCARD_ID")};
    Sequence seqCurrencies{co, QStringLiteral("GEN_CURRENCY_ID")};

    // Scratch queries and command: callers set the SQL text and parameters, then open or execute.
    Dataset *qryBatch;
    Dataset *qryBatch2;
    Dataset *cmdBatch;
    // The reports page sets their text; the details follow the current report row.
    Dataset *qryReports;
    Dataset *qryReportDetails;

    // Workers, with the calculated secroleparams: the stored rights of the worker's role; empty for a
    // worker without a role, null for a role without a stored list or one that no longer exists.
    Dataset *qryWorkers;
    Dataset *qrySecRoleLookup;
    Dataset *qryChooseWorker;
    Dataset *qryWorkerList;
    Dataset *qryWorkerLookup;
    Dataset *tblWShifts; // of the current qryWorkerList worker

    // Catalogue: items with their top-level category name (catname), the categories, the modifiers.
    Dataset *qryItems;
    // The top-level categories' names that qryItems' catname looks up: read with qryItems' first opening,
    // and again by whoever learns that the categories changed.
    Dataset *qryItemCatNames;
    Dataset *qryItemCats;
    Dataset *qryOrderItemCats; // top-level categories; haschilds is not null for one with sub-categories
    Dataset *qryOrderItems;    // sale items of the current qryOrderItemCats category, with NowPrice
    Dataset *tblModCat;
    Dataset *tblModifier;       // of the current tblModCat row
    Dataset *qryPriceSchedules; // of the current qryItems item
    Dataset *qryModPriceScheds; // of the current tblModifier row

    // Orders: the order list, the lines of one order (:orderid) in three forms, modifiers and payments.
    Dataset *qryOrders;
    Dataset *qryOrder;
    Dataset *qryBill;
    Dataset *qryOrderLookup;
    Dataset *tblOrderMod;  // of the current qryOrder line
    Dataset *tblAvMod;     // the modifiers offered for the current qryOrder line, with NowPrice
    Dataset *tblOrderPmnt; // of :orderid and :paidforid
    Dataset *qryOrderDiscs;
    Dataset *qryPMeths;
    Dataset *qryTables;

    // Clients, vendors and the other look-up lists.
    Dataset *qryClients;
    Dataset *qryClientTypeLookup;
    Dataset *qryCountries;
    Dataset *qryStates;
    Dataset *qryVendors;
    Dataset *qryVendorLookup;
    Dataset *qryVOrders; // of :ordertype
    Dataset *qryInvCats;
    Dataset *qryInvUnits;
    Dataset *qryTSlips;
    Dataset *qryStockLocLookup;
    Dataset *qryGiftCards;
    Dataset *qryCurrencies;

    // Devices and workstations.
    Dataset *qryNPrinters;
    Dataset *qryNotifPrinters; // the same rows without the display mapping
    Dataset *qryWorkStation;
    Dataset *qryPoleEvent;
    Dataset *tblPoleMsg; // of the current qryPoleEvent row

    // Shows the prices and amounts of the order, catalogue and gift-card datasets in Format (the money format
    // of the settings).
    void SetMoneyDisplayFormat(const QString &Format);

    // True when no worker but the current qryWorkers row is an administrator.
    bool IsLastAdministrator();

    // The reconnection, when a statement needs the lost connection and AutoReconnect is on: tries to connect
    // again with a growing pause while the status area says so (text 18174), until it succeeds or RestoreWaitMs
    // has passed (EConnectionLost: not done). The next statement tries again.
    void coRestore();

private:
    bool m_restoring = false;
    Dataset *newDataset(const QString &sql, const QString &updateTable = QString());
    void createWorkerDatasets();
    void createCatalogueDatasets();
    void createItemChecks();
    void createOrderDatasets();
    void createClientDatasets();
    void createDeviceDatasets();
    // Refuses a code, bar code or name that another item has (qryBatch).
    bool otherItemHas(const QString &condition, const QString &param, const QVariant &value);
};

extern TfrmDM *frmDM;

// The folder of the settings file and the default database, in the user's documents; ends with "/".
QString DefaultDataFolder();

// Boolean columns hold the characters '1' and '0'.
bool IsTrueField(const Field &field);
void SetBoolField(const Field &field, bool value);
// "0", empty, "n", "no" and "false" (any case) give "0"; any other text gives "1".
void SetBoolParam(Param &param, const QString &text);
// Item.hascomps: the item window stores "T" and "F"; older rows may hold '1' and '0'. Either "T" or "1" is set.
bool HasCompsField(const Field &field);
// The flags an item made of components does not carry itself: set to '0' and locked while hascomps is set.
QStringList ComponentFlags();
// DataSet[TargetField] := Default when DataSet[KeyField] is null, else the ResultField of the row of
// LookupDataSet whose LookupKeyFields equal it (null when none does).
void SetLookupField(Dataset &DataSet, const QString &TargetField, const QString &KeyField,
                    const QVariant &Default, const QString &ResultField, const QString &LookupKeyFields,
                    Dataset &LookupDataSet);

// Names for coded values, and the calculated columns several windows share.
// 1 gives "closed", any other value "open".
QString OpenClosedStatusName(int Status);
// The order-status column's text: "closed", "reconciled", "z-closed", any other value "open".
QString OrderStatusName(int Status);
// The order list's select without its conditions and order: each order of SOrder with its table code, client,
// server, waitress, workstation and tag, once per paying worker with that cashier's payment methods.
QString OrderListBaseSQL();
// statusname := OpenClosedStatusName(status) for purchase orders and transfer slips.
void SetVOrderStatusName(Dataset &DataSet);
void SetTSlipStatusName(Dataset &DataSet);
// movetypename of a client-account movement.
void SetAccountMoveTypeName(Dataset &DataSet);
// fullname := the first name, the last name and the company in brackets, each only when not null.
void SetClientFullName(Dataset &DataSet);
// The company when there is one, else the first and last name.
QString GetClientDisplayName(Dataset &DataSet);
// daysrange := the names of the set weekday flags (dmonday ... dsunday), or "All Days".
void SetDaysRangeText(Dataset &DataSet);
void SetAllWeekdays(Dataset &DataSet);
// A new room row of a stay or reservation: one adult, no children.
void SetDefaultPersons(Dataset &DataSet);
