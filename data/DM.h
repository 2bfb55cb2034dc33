#pragma once
#include "data/Connection.h"
#include "data/ScriptRunner.h"
#include "data/Sequence.h"
#include <QObject>
#include <QString>

class Dataset;
class Field;
class Param;

// The main data module: the program's one database connection `co` with its reconnection, the data folder and
// settings file name, the script runner and the key generators. Created first of all at start-up.
class TfrmDM : public QObject
{
    Q_OBJECT
public:
    explicit TfrmDM(QObject *parent = nullptr);
    // Turns AutoReconnect off before the connection is released, so that releasing it never opens it again.
    ~TfrmDM() override;

    Connection co;
    // When true, every disconnect of `co` is followed at once by one attempt to connect again.
    bool AutoReconnect = false;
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

    // The reconnection: with AutoReconnect on, connect again; a failure is shown with text 180 and the
    // program goes on without a connection (the next database access raises its own error).
    void coAfterDisconnect();
};

extern TfrmDM *frmDM;

// The folder of the settings file and the default database, in the user's documents; ends with "/".
QString DefaultDataFolder();

// Boolean columns hold the characters '1' and '0'.
bool IsTrueField(const Field &field);
void SetBoolField(const Field &field, bool value);
// "0", empty, "n", "no" and "false" (any case) give "0"; any other text gives "1".
void SetBoolParam(Param &param, const QString &text);
// DataSet[TargetField] := Default when DataSet[KeyField] is null, else the ResultField of the row of
// LookupDataSet whose LookupKeyFields equal it (null when none does).
void SetLookupField(Dataset &DataSet, const QString &TargetField, const QString &KeyField,
                    const QVariant &Default, const QString &ResultField, const QString &LookupKeyFields,
                    const Dataset &LookupDataSet);
