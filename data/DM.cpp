#include "data/DM.h"
#include "data/Dataset.h"
#include "data/services/Prompt.h"
#include <QStandardPaths>

TfrmDM *frmDM = nullptr;

TfrmDM::TfrmDM(QObject *parent) : QObject(parent)
{
    AutoReconnect = false;
    co.Disconnect();
    co.AfterDisconnect = [this] { coAfterDisconnect(); };
    DataFolder = DefaultDataFolder();
    ConfigName = QStringLiteral("default.cfg");
    ConfigFileName = DataFolder + ConfigName;
}

QString DefaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Keltro Hotel Management System 12/");
}

TfrmDM::~TfrmDM()
{
    AutoReconnect = false;
    co.AfterDisconnect = nullptr;
}

void TfrmDM::coAfterDisconnect()
{
    if (!AutoReconnect) return;
    try {
        co.Connect();
    } catch (const AppError &e) {
        ShowError(AppError(QStringLiteral("Error when trying to connect to DB:"), 180, e.fullText()));
    }
}

bool IsTrueField(const Field &field)
{
    return field.AsString() == QLatin1String("1");
}

void SetBoolField(const Field &field, bool value)
{
    field.SetAsString(value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SetBoolParam(Param &param, const QString &text)
{
    static const QStringList no = {QStringLiteral("0"), QString(), QStringLiteral("n"), QStringLiteral("no"),
                                   QStringLiteral("false")};
    param.SetAsString(no.contains(text.toLower()) ? QStringLiteral("0") : QStringLiteral("1"));
}

void SetLookupField(Dataset &DataSet, const QString &TargetField, const QString &KeyField,
                    const QVariant &Default, const QString &ResultField, const QString &LookupKeyFields,
                    const Dataset &LookupDataSet)
{
    const QVariant key = DataSet.FieldByName(KeyField).Value();
    DataSet.FieldByName(TargetField)
        .SetValue(key.isNull() ? Default : LookupDataSet.Lookup(LookupKeyFields, {key}, ResultField));
}
