/*
 * Starts the main data module with a closed connection, gives that connection a way back after a
 * loss, and deletes the datasets before it goes. The constructor makes the scratch queries and
 * then calls the create methods, which attach handlers to the datasets. Those handlers call many
 * of the free functions here, which write names, flags and defaults into the row they are given. A
 * statement that finds the connection lost reaches coRestore through co.Restore and is held there
 * until the connection is back or the wait is used up.
 */
#include "data/DM.h"
#include "data/CodedColumns.h"
#include "data/Dataset.h"
#include "data/services/MainFrame.h"
#include "data/services/Services.h"
#include "foundation/text/Translator.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

TfrmDM *frmDM = nullptr;

TfrmDM::TfrmDM(QObject *parent) : QObject(parent)
{
    AutoReconnect = false;
    co.Disconnect();
    co.Restore = [this] { coRestore(); };
    DataFolder = DefaultDataFolder();
    ConfigName = QStringLiteral("default.cfg");
    ConfigFileName = DataFolder + ConfigName;
    qryBatch = newDataset(QString());
    qryBatch2 = newDataset(QString());
    cmdBatch = newDataset(QString());
    // The workers come before the orders: createOrderDatasets hands the qryWorkerList pointer
    // itself to a lookup field, so that dataset must exist by then.
    createWorkerDatasets();
    createCatalogueDatasets();
    createOrderDatasets();
    createClientDatasets();
    createDeviceDatasets();
}

QString DefaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Keltro Hotel Management System 12/");
}

// QObject would delete the datasets too, but only in its own destructor, which runs after the
// members of this class, co among them, are destroyed. That is why the body deletes them while co
// still exists.
TfrmDM::~TfrmDM()
{
    AutoReconnect = false;
    co.Restore = nullptr;
    // The datasets go before the connection they run on.
    qDeleteAll(findChildren<Dataset *>(Qt::FindDirectChildrenOnly));
}

void TfrmDM::coRestore()
{
    // A statement run while the status is shown (a timer's) waits for nothing: its action is not done.
    if (!AutoReconnect || m_restoring) return;
    m_restoring = true;
    const auto showState = [](const QString &Text) {
        if (TMainFrame *frame = Services::Slot<TMainFrame>()) frame->SetStatusPanel(0, Text);
    };
    // The guard runs on the return and on a throw alike, so the status text is cleared and the
    // next lost connection is not mistaken for a nested call.
    const auto done = qScopeGuard([&] {
        m_restoring = false;
        showState(QString());
    });
    showState(TranslateText(18174, QStringLiteral("Connection to the server lost; trying again\u2026")));
    QElapsedTimer clock;
    clock.start();
    int pause = 250;
    for (;;) {
        try {
            co.Connect();
            return;
        } catch (const EDatabaseError &e) {
            qWarning("Connecting again failed: %s", e.what());
        }
        // The next pause is counted before it is taken, so the wait ends early rather than late.
        // With 30000 ms and attempts that fail at once, the pauses are 250, 500, 1000, 2000 and
        // then 4000 six times; at 27750 ms one more would reach 31750, so it gives up there.
        if (clock.elapsed() + pause > RestoreWaitMs) throw EConnectionLost(false);
        // The status area is drawn while the user waits; what the user does waits with them.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(pause);
        pause = qMin(pause * 2, 4000);
    }
}

bool IsTrueField(const Field &field)
{
    return field.AsString() == QLatin1String("1");
}

bool HasCompsField(const Field &field)
{
    const QString text = field.AsString();
    return text == QLatin1String("T") || text == QLatin1String("1");
}

// An item made of components is neither stocked, purchased nor serialized itself.
QStringList ComponentFlags()
{
    return {QStringLiteral("isstockitem"), QStringLiteral("ispurchaseitem"), QStringLiteral("serialized")};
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

// Default stands only for a null key. A key without a matching row gives null instead, which lets
// a caller tell "nothing chosen" from "chosen but gone".
void SetLookupField(Dataset &DataSet, const QString &TargetField, const QString &KeyField,
                    const QVariant &Default, const QString &ResultField, const QString &LookupKeyFields,
                    Dataset &LookupDataSet)
{
    const QVariant key = DataSet.FieldByName(KeyField).Value();
    DataSet.FieldByName(TargetField)
        .SetValue(key.isNull() ? Default : LookupDataSet.Lookup(LookupKeyFields, {key}, ResultField));
}

void TfrmDM::SetMoneyDisplayFormat(const QString &Format)
{
    const std::pair<Dataset *, const char *> fields[] = {
        {qryOrder, "price"},         {qryItems, "price"},          {tblModifier, "price"},
        {tblAvMod, "price"},         {tblOrderMod, "price"},       {qryOrderItems, "Price"},
        {qryOrderItems, "NowPrice"}, {qryPriceSchedules, "price"}, {qryModPriceScheds, "price"},
        {tblAvMod, "NowPrice"},      {qryGiftCards, "AMOUNT"},     {qryGiftCards, "BALANCE"},
        {qryOrders, "total"},        {qryClients, "accountbalance"}, {qryClients, "accountlimit"},
        {qryClients, "authorizedamount"}};
    for (const auto &[dataset, field] : fields)
        dataset->DefineField(QLatin1String(field)).DisplayFormat = Format;
}

QString OpenClosedStatusName(int Status)
{
    return Status == 1 ? TranslateText(228, QStringLiteral("closed"))
                       : TranslateText(227, QStringLiteral("open"));
}

QString OrderStatusName(int Status)
{
    return CodedDisplayText(*CodedTextOf<TOrderStatus>(Status));
}

void SetVOrderStatusName(Dataset &DataSet)
{
    DataSet.FieldByName(QStringLiteral("statusname"))
        .SetValue(OpenClosedStatusName(DataSet.FieldByName(QStringLiteral("status")).AsInteger()));
}

void SetTSlipStatusName(Dataset &DataSet)
{
    SetVOrderStatusName(DataSet);
}

void SetAccountMoveTypeName(Dataset &DataSet)
{
    QString name;
    // Type 1 covers both directions and the sign decides: an amount of 20 or 0 is a withdrawal,
    // -20 a deposit. Any type other than 1 and 2 is named as a sales order.
    switch (DataSet.FieldByName(QStringLiteral("movetypeid")).AsInteger()) {
    case 1:
        name = DataSet.FieldByName(QStringLiteral("amount")).AsMoney() >= Money()
                   ? TranslateText(940, QStringLiteral("Withdraw from Account"))
                   : TranslateText(842, QStringLiteral("Deposit into Account"));
        break;
    case 2:
        name = TranslateText(1508, QStringLiteral("Room Charge"));
        break;
    default:
        name = TranslateText(941, QStringLiteral("Sales Order"));
    }
    DataSet.FieldByName(QStringLiteral("movetypename")).SetValue(name);
}

QString GetClientDisplayName(Dataset &DataSet)
{
    const QString company = DataSet.FieldByName(QStringLiteral("company")).AsString();
    if (!company.isEmpty()) return company;
    const QString fname = DataSet.FieldByName(QStringLiteral("fname")).AsString();
    return (fname.isEmpty() ? QString() : fname + QLatin1Char(' ')) +
           DataSet.FieldByName(QStringLiteral("lname")).AsString();
}

namespace {

// The order here is the order of the names in daysrange, so Sunday comes last although its text
// number is the lowest.
const struct
{
    const char *field;
    int textNo;
    const char *name;
} Weekdays[] = {{"dmonday", 608, "Monday"},       {"dtuesday", 609, "Tuesday"},
                {"dwednesday", 610, "Wednesday"}, {"dthursday", 611, "Thursday"},
                {"dfriday", 612, "Friday"},       {"dsaturday", 613, "Saturday"},
                {"dsunday", 607, "Sunday"}};

} // namespace

void SetDaysRangeText(Dataset &DataSet)
{
    // Monday and Wednesday set give "Monday, Wednesday"; no day set gives an empty text. The 7 is
    // the number of rows in Weekdays.
    QStringList names;
    for (const auto &day : Weekdays)
        if (IsTrueField(DataSet.FieldByName(QLatin1String(day.field))))
            names.append(TranslateText(day.textNo, QLatin1String(day.name)));
    DataSet.FieldByName(QStringLiteral("daysrange"))
        .SetValue(names.size() == 7 ? TranslateText(618, QStringLiteral("All Days"))
                                    : names.join(QStringLiteral(", ")));
}

void SetAllWeekdays(Dataset &DataSet)
{
    for (const auto &day : Weekdays)
        SetBoolField(DataSet.FieldByName(QLatin1String(day.field)), true);
}

void SetDefaultPersons(Dataset &DataSet)
{
    DataSet.FieldByName(QStringLiteral("personsadults")).SetAsInteger(1);
    DataSet.FieldByName(QStringLiteral("personschilds")).SetAsInteger(0);
}

// "Ann", "Lee" and a null company give "Ann Lee"; with the company "Inn" the result is "Ann Lee
// (Inn)".
void SetClientFullName(Dataset &DataSet)
{
    const Field fname = DataSet.FieldByName(QStringLiteral("fname"));
    const Field lname = DataSet.FieldByName(QStringLiteral("lname"));
    const Field company = DataSet.FieldByName(QStringLiteral("company"));
    // Only a missing (null) part is left out; an empty one keeps its blank or its brackets.
    QString full = fname.AsString();
    if (!lname.IsNull()) full += QLatin1Char(' ') + lname.AsString();
    if (!company.IsNull()) full += QStringLiteral(" (") + company.AsString() + QLatin1Char(')');
    DataSet.FieldByName(QStringLiteral("fullname")).SetValue(full);
}
