// The shared datasets of the main data module: their statements, keys, links, calculated columns, defaults
// and checks.
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/LogicServices.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"

namespace {

// The Boolean columns hold characters, so their defaults are given as these texts and not as C++
// bool values.
const QString One = QStringLiteral("1");
const QString Zero = QStringLiteral("0");

void SetDefaults(Dataset &ds, const QStringList &fields, const QVariant &value)
{
    for (const QString &name : fields)
        ds.FieldByName(name).SetValue(value);
}

QString Flag(bool on)
{
    return on ? One : Zero;
}

// A coded column shown as words: 0 and 1 as the two texts, any other value empty; a typed text that is
// neither word leaves the value as it is.
void MapTwoCodes(FieldDef &def, int text0, const char *word0, int text1, const char *word1)
{
    // The words are translated on each call and not once at start-up, so they follow the language
    // in use at that moment. The lambda keeps the two char pointers, not copies of the texts;
    // callers must pass string literals or other text that lives as long as the dataset.
    const auto words = [=] {
        return QStringList{TranslateText(text0, QLatin1String(word0)),
                           TranslateText(text1, QLatin1String(word1))};
    };
    // The number is tested before it is used as an index into the two words: 0 and 1 pick a word,
    // while 2 or a null gives an empty text instead of reading past the list.
    def.OnGetText = [words](const Field &f, QString &text) {
        const QStringList w = words();
        text = f.IsNull() || (f.AsInteger() != 0 && f.AsInteger() != 1) ? QString() : w[f.AsInteger()];
    };
    // The position in the list is the code, so the words must stay in code order. The comparison
    // is exact, including upper and lower case, and if both words were translated alike the first
    // one, code 0, would be taken.
    def.OnSetText = [words](const Field &f, const QString &text) {
        const qsizetype code = words().indexOf(text);
        if (code >= 0) f.SetAsInteger(int(code));
    };
}

// NowPrice: the scheduled price when the row uses price schedules, else its price.
void SetNowPrice(Dataset &ds, const QString &idField, bool isModifier)
{
    // Works on the current row during OnCalcFields, so the dataset's select must supply price,
    // usepricesched and the column named by idField. Dropping one of them from the statement
    // breaks the calculation.
    const Field now = ds.FieldByName(QStringLiteral("NowPrice"));
    const Field price = ds.FieldByName(QStringLiteral("price"));
    // The service is looked up for each row, not when the dataset is made, so the datasets can be
    // created before TSharedLogic is registered. Until then a row with price schedules gets no
    // NowPrice here. isModifier tells ScheduledPrice whether the number is a modifierid or an
    // itemid.
    if (!IsTrueField(ds.FieldByName(QStringLiteral("usepricesched"))))
        now.SetValue(price.Value());
    else if (Services::IsRegistered<TSharedLogic>())
        now.SetAsMoney(Services::Get<TSharedLogic>().ScheduledPrice(ds.FieldByName(idField).AsInteger(),
                                                                    isModifier, price.AsMoney()));
}

// First and last name are both needed before a client or vendor is stored.
void RequireNames(Dataset &ds)
{
    // One missing name is enough to refuse the row, and a company does not stand in for it: a
    // vendor entered with a company alone is refused as well.
    if (ds.FieldByName(QStringLiteral("fname")).AsString().isEmpty() ||
        ds.FieldByName(QStringLiteral("lname")).AsString().isEmpty())
        throw AppError(TranslateText(634, QStringLiteral("Please specify first name and last name.")), 634);
}

// A client's address is one the mass e-mail can send to, or none.
void RequireNamesAndEmail(Dataset &ds)
{
    // The names are tested first, so a row with both faults reports the names and the address only
    // on the next attempt.
    RequireNames(ds);
    // Trimming makes an address of blanks only count as no address.
    const QString email = ds.FieldByName(QStringLiteral("email")).AsString().trimmed();
    if (!email.isEmpty() && !IsEmailAddress(email))
        throw AppError(
            TranslateText(13620, QStringLiteral("\"%1\" is not an e-mail address: it needs an \"@\" "
                                                "and a domain, as in name@example.com."))
                .arg(email),
            13620);
}

// Takes the values of the master's current row into a new detail row.
void CopyFromMaster(Dataset &ds, Dataset &master, const QList<std::pair<QString, QString>> &fields)
{
    // Each pair is target first, source second. With a closed or empty master the targets are set
    // to null, so the new row never picks up values from a master row that is not there.
    for (const auto &[target, source] : fields)
        ds.FieldByName(target).SetValue(
            master.Active() && !master.IsEmpty() ? master.FieldByName(source).Value() : QVariant());
}

// A new schedule starts on all seven days at the present price of its item or modifier, so it
// changes nothing until the user edits it. keyField has the same name in master and detail, hence
// the pair of equal names.
void PriceScheduleDefaults(Dataset &ds, Dataset &master, const QString &keyField)
{
    SetAllWeekdays(ds);
    CopyFromMaster(ds, master, {{QStringLiteral("price"), QStringLiteral("price")}, {keyField, keyField}});
}

// The lock belongs to the field and has to be set again whenever another row becomes current. It
// also has to be lifted before the program itself writes these flags, as the new-record and
// hascomps handlers do.
void LockComponentFlags(Dataset &ds, bool locked)
{
    for (const QString &name : ComponentFlags())
        ds.FieldByName(name).SetReadOnly(locked);
}

// Shared by qryOrder, qryBill and qryOrderLookup, whose column lists and conditions rely on the
// aliases m, i, o and c. The inner joins leave out a line whose item or order is missing; the left
// join keeps a line whose item has no category. The closing blank is needed because more SQL is
// appended directly.
const char *const ItemJoins = "from MenuItem m join Item i on i.itemid = m.itemid "
                              "join SOrder o on o.orderid = m.orderid "
                              "left join ItemCat c on c.itemcatid = i.itemcatid ";

} // namespace

// The module becomes the parent, and that is how the destructor finds the datasets to delete. A
// dataset made with another parent would be missed there and could outlive the connection.
Dataset *TfrmDM::newDataset(const QString &sql, const QString &updateTable)
{
    auto *ds = new Dataset(co, this);
    ds->SetSQL(sql);
    ds->UpdateTable = updateTable;
    return ds;
}

void TfrmDM::createWorkerDatasets()
{
    qrySecRoleLookup = newDataset(QStringLiteral("select * from SecRole"), QStringLiteral("SecRole"));
    qryChooseWorker = newDataset(QStringLiteral("select * from Worker"), QStringLiteral("Worker"));
    // This list has two further uses: it is the master of tblWShifts and the lookup source for the
    // worker of a payment. Moving its current row therefore moves the shifts with it. The final
    // workerid keeps workers of the same name in a fixed order.
    qryWorkerList = newDataset(QStringLiteral("select * from Worker order by lname, fname, workerid"),
                               QStringLiteral("Worker"));
    qryWorkerLookup =
        newDataset(QStringLiteral("select * from Worker order by workerid"), QStringLiteral("Worker"));

    tblWShifts =
        newDataset(QStringLiteral("select * from WShift where workerid = :workerid order by wshiftid desc"),
                   QStringLiteral("WShift"));
    // The parameter :workerid is filled from the master's column of the same name, so the master's
    // select must keep that column.
    tblWShifts->SetMasterSource(qryWorkerList);
    tblWShifts->SetSequence(&seqWShifts, QStringLiteral("wshiftid"));
    tblWShifts->OnNewRecord = [this](Dataset &ds) {
        CopyFromMaster(ds, *qryWorkerList, {{QStringLiteral("workerid"), QStringLiteral("workerid")}});
    };

    qryWorkers = newDataset(QStringLiteral("select * from Worker"), QStringLiteral("Worker"));
    qryWorkers->AddCalculatedField(QStringLiteral("secroleparams"));
    // The roles are read afresh with the workers, so that a login sees the rights as they are stored now.
    qryWorkers->BeforeOpen = [this](Dataset &) {
        qrySecRoleLookup->Close();
        qrySecRoleLookup->Open();
    };
    // Reads the role from qrySecRoleLookup, which BeforeOpen has just opened. A worker whose
    // secroleid is null gets the empty default, and one whose role is not found gets null.
    qryWorkers->OnCalcFields = [this](Dataset &ds) {
        SetLookupField(ds, QStringLiteral("secroleparams"), QStringLiteral("secroleid"), QStringLiteral(""),
                       QStringLiteral("paramvalues"), QStringLiteral("secroleid"), *qrySecRoleLookup);
    };
    // A new worker starts without a single role flag, so each right has to be given on purpose.
    qryWorkers->OnNewRecord = [](Dataset &ds) {
        SetDefaults(ds,
                    {QStringLiteral("isadmin"), QStringLiteral("iswaitress"), QStringLiteral("ishostess"),
                     QStringLiteral("iscashier"), QStringLiteral("isinvclerk"), QStringLiteral("ispurchman")},
                    Zero);
        ds.FieldByName(QStringLiteral("tipsrate")).SetAsInteger(0);
    };
    // A worker not yet stored takes no administrator away from the database, whatever its flag.
    qryWorkers->DefineField(QStringLiteral("isadmin")).OnValidate = [this](const Field &f) {
        // The cheap tests come first: setting the flag, or editing a worker not yet stored, ends
        // here without a query. Only clearing the flag of a stored worker asks the database, and
        // that replaces the contents of qryBatch.
        if (IsTrueField(f) || f.DataSet().State() == DatasetState::Insert || !IsLastAdministrator()) return;
        throw AppError(
            TranslateText(600, QStringLiteral("You cannot uncheck Is Admin option for this worker.\n"
                                              "Because of there are no other administrators in this "
                                              "database.\nCheck Is Admin option for one of other "
                                              "workers.\nAfter that you may uncheck the option for "
                                              "this worker.")),
            600);
    };
    // An empty login is refused when it is typed and when a row is posted without one (a new worker whose
    // login was never typed could not log in).
    const auto checkLogin = [](const QString &login) {
        if (login.isEmpty()) throw AppError(QStringLiteral("Login cannot be empty for worker."));
    };
    qryWorkers->DefineField(QStringLiteral("login")).OnValidate = [checkLogin](const Field &f) {
        checkLogin(f.AsString());
    };
    qryWorkers->BeforePost = [checkLogin](Dataset &ds) {
        checkLogin(ds.FieldByName(QStringLiteral("login")).AsString());
    };
}

bool TfrmDM::IsLastAdministrator()
{
    // A worker not yet stored has no key: every stored administrator is another one.
    const QVariant id = qryWorkers->Active() && !qryWorkers->IsEmpty()
                            ? qryWorkers->FieldByName(QStringLiteral("workerid")).Value()
                            : QVariant();
    // qryBatch is shared scratch space: its former text, parameters and rows are lost here. Do not
    // call this while reading rows from qryBatch.
    qryBatch->Close();
    qryBatch->SetSQL(QStringLiteral("select first 1 workerid from Worker where isadmin = '1' and "
                                    "workerid <> :workerid"));
    // In SQL a comparison with null is never true, so a null key would filter out every
    // administrator and make the answer wrongly true. The -1 stands for a key that no stored
    // worker is expected to have.
    qryBatch->ParamByName(QStringLiteral("workerid")).SetValue(id.isNull() ? QVariant(-1) : id);
    qryBatch->Open();
    // One row is enough to decide, hence "first 1". With administrators 5 and 8 and worker 5
    // current, row 8 is found and the answer is false; with 5 alone nothing is found and it is
    // true.
    const bool last = qryBatch->IsEmpty();
    qryBatch->Close();
    return last;
}

void TfrmDM::createCatalogueDatasets()
{
    // The inner select returns the category's own number when some category names it as parent,
    // and null otherwise. Category 3 with two sub-categories gives haschilds 3, and "first 1"
    // keeps the second one from making the subquery return two rows.
    qryOrderItemCats = newDataset(QStringLiteral(
        "select c.*, (select first 1 s.parenticid from ItemCat s where s.parenticid = c.itemcatid) "
        "as haschilds from ItemCat c where c.parenticid is null order by c.itemcatid"));

    qryItemCats =
        newDataset(QStringLiteral("select * from ItemCat order by itemcatid"), QStringLiteral("ItemCat"));
    qryItemCats->SetSequence(&seqItemCats, QStringLiteral("itemcatid"));
    qryItemCats->OnNewRecord = [](Dataset &ds) {
        ds.FieldByName(QStringLiteral("btcolor")).SetAsInteger(0xDCF5F5); // beige
        ds.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral(""));
    };

    qryItems =
        newDataset(QStringLiteral("select * from Item order by itemcatid, name"), QStringLiteral("Item"));
    qryItems->SetSequence(&seqItems, QStringLiteral("itemid"));
    qryItems->FetchRows = 20;
    // Not the order screen's list, which it reads at the level the waiter stands on.
    qryItemCatNames = newDataset(
        QStringLiteral("select itemcatid, name from ItemCat where parenticid is null order by itemcatid"));
    // The lookup holds a pointer to qryItemCatNames, so that dataset is created before this line.
    qryItems->AddLookupField(QStringLiteral("catname"), QStringLiteral("itemcatid"), qryItemCatNames,
                             QStringLiteral("itemcatid"), QStringLiteral("name"));
    // There is no Close before the Open, so names already read are kept when the items are opened
    // again. Code that changes a category has to reread qryItemCatNames itself.
    qryItems->BeforeOpen = [this](Dataset &) { qryItemCatNames->Open(); };
    qryItems->OnNewRecord = [](Dataset &ds) {
        // The row that was current before may have been an item made of components and have left
        // three flags read-only. They are unlocked first because the defaults below write to all
        // three of them.
        LockComponentFlags(ds, false);
        ds.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral(""));
        // The order must match the columns: n = 0 writes applytax, n = 1 applytax2 and n = 5
        // applytax6. The first column carries no number, which is why it is treated apart.
        const bool taxes[] = {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
        for (int n = 0; n < 6; ++n)
            ds.FieldByName(n == 0 ? QStringLiteral("applytax") : QStringLiteral("applytax%1").arg(n + 1))
                .SetAsString(Flag(taxes[n]));
        SetDefaults(ds,
                    {QStringLiteral("nontaxable"), QStringLiteral("nondisc"), QStringLiteral("flagged"),
                     QStringLiteral("choosehostess"), QStringLiteral("askforprice"),
                     QStringLiteral("hascomps"), QStringLiteral("serialized"), QStringLiteral("hasexpdate"),
                     QStringLiteral("usepricesched")},
                    Zero);
        // These agree with hascomps being 0 above: an item without components may be stocked and
        // purchased itself.
        SetDefaults(ds,
                    {QStringLiteral("issaleitem"), QStringLiteral("ispurchaseitem"),
                     QStringLiteral("isstockitem"), QStringLiteral("returntostock")},
                    One);
        ds.FieldByName(QStringLiteral("price")).SetAsMoney(Money());
        ds.FieldByName(QStringLiteral("status")).SetAsInteger(0);
    };
    // The default of zero does not cover a price the user has emptied, so a null is turned into
    // zero once more before the row is stored.
    qryItems->BeforePost = [](Dataset &ds) {
        const Field price = ds.FieldByName(QStringLiteral("price"));
        if (price.IsNull()) price.SetAsMoney(Money());
    };
    // 0 reads "available" and 1 "inaccessible". qryOrderItems selects status 0 only, so an item
    // set to 1 disappears from the order screen's list.
    MapTwoCodes(qryItems->DefineField(QStringLiteral("status")), 193, "available", 194, "inaccessible");
    // The checks are attached to qryItems and therefore have to follow its creation.
    createItemChecks();

    tblModCat =
        newDataset(QStringLiteral("select * from ModCat order by modcatid"), QStringLiteral("ModCat"));
    tblModCat->SetSequence(&seqModCat, QStringLiteral("modcatid"));

    tblModifier = newDataset(
        QStringLiteral("select * from Modifier where modcatid = :modcatid order by pos, modifierid"),
        QStringLiteral("Modifier"));
    tblModifier->SetMasterSource(tblModCat);
    tblModifier->AddLookupField(QStringLiteral("itemname"), QStringLiteral("itemid"), qryItems,
                                QStringLiteral("itemid"), QStringLiteral("name"));
    // The item names come from qryItems, which must be open before the modifier rows look them up.
    // Its own BeforeOpen in turn opens the category names.
    tblModifier->BeforeOpen = [this](Dataset &) { qryItems->Open(); };
    tblModifier->OnNewRecord = [this](Dataset &ds) {
        ds.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral(""));
        ds.FieldByName(QStringLiteral("usepricesched")).SetAsString(Zero);
        // The column's default, shown before the row is saved.
        ds.FieldByName(QStringLiteral("btcolor")).SetAsInteger(14531001);
        // The key of the category is copied by hand because the link to the master only selects
        // rows. Without it a new modifier would belong to no category and would not be found by
        // the select above.
        CopyFromMaster(ds, *tblModCat, {{QStringLiteral("modcatid"), QStringLiteral("modcatid")}});
        ds.FieldByName(QStringLiteral("price")).SetAsMoney(Money());
    };

    // Only sale items with status 0 are offered. The columns price and usepricesched are needed by
    // SetNowPrice, besides being shown or used by the screen.
    qryOrderItems =
        newDataset(QStringLiteral("select itemid, name as Item, altname, price, note, code, largeicon, "
                                  "usepricesched from Item where itemcatid = :itemcatid and status = 0 "
                                  "and issaleitem = '1' order by Code"));
    qryOrderItems->SetMasterSource(qryOrderItemCats);
    qryOrderItems->AddCalculatedField(QStringLiteral("NowPrice"));
    qryOrderItems->OnCalcFields = [](Dataset &ds) { SetNowPrice(ds, QStringLiteral("itemid"), false); };

    qryPriceSchedules = newDataset(
        QStringLiteral("select * from PriceSchedule where itemid = :itemid order by pricescheduleid"),
        QStringLiteral("PriceSchedule"));
    qryPriceSchedules->SetMasterSource(qryItems);
    qryModPriceScheds = newDataset(
        QStringLiteral("select * from ModPriceSched where modifierid = :modifierid order by modpriceschedid"),
        QStringLiteral("ModPriceSched"));
    qryModPriceScheds->SetMasterSource(tblModifier);
    // Both tables name their weekday columns alike, so one handler serves the schedules of items
    // and of modifiers.
    for (Dataset *ds : {qryPriceSchedules, qryModPriceScheds}) {
        ds->AddCalculatedField(QStringLiteral("daysrange"));
        ds->OnCalcFields = [](Dataset &d) { SetDaysRangeText(d); };
    }
    qryPriceSchedules->OnNewRecord = [this](Dataset &ds) {
        PriceScheduleDefaults(ds, *qryItems, QStringLiteral("itemid"));
    };
    qryModPriceScheds->OnNewRecord = [this](Dataset &ds) {
        PriceScheduleDefaults(ds, *tblModifier, QStringLiteral("modifierid"));
    };

    qryInvCats =
        newDataset(QStringLiteral("select * from InvCat order by invcatid"), QStringLiteral("InvCat"));
    qryInvUnits = newDataset(QStringLiteral("select * from InvUnit"), QStringLiteral("InvUnit"));
    qryInvUnits->SetSequence(&seqInvUnits, QStringLiteral("invunitid"));
}

// Meant for the validation of qryItems, because the row left out of the search is the current
// qryItems row. If item 12 keeps its own code nothing is found; if item 30 has that code the
// answer is true. Only the condition, written in this code, goes into the SQL text, while the
// typed value is passed as a parameter.
bool TfrmDM::otherItemHas(const QString &condition, const QString &param, const QVariant &value)
{
    const QVariant id = qryItems->FieldByName(QStringLiteral("itemid")).Value();
    qryBatch->Close();
    qryBatch->SetSQL(
        QStringLiteral("select first 1 itemid from Item where %1 and itemid <> :itemid").arg(condition));
    qryBatch->ParamByName(param).SetValue(value);
    // A null key would make the comparison fail for each row and no duplicate would be found, so
    // an item without a key yet searches with -1 and is compared with the whole table.
    qryBatch->ParamByName(QStringLiteral("itemid")).SetValue(id.isNull() ? QVariant(-1) : id);
    qryBatch->Open();
    const bool found = !qryBatch->IsEmpty();
    qryBatch->Close();
    return found;
}

void TfrmDM::createItemChecks()
{
    // The same code or bar code on another item is refused; an empty one is never tested.
    const auto refuseTaken = [this](const char *field, int textNo, const char *refusal) {
        const QString name = QLatin1String(field);
        // The marker %1 stands twice in the condition and both are replaced: for "code" it becomes
        // "code = :code", so the parameter bears the field's name. The name is captured as a copy,
        // since the handler runs long after this method has ended.
        qryItems->DefineField(name).OnValidate = [this, name, textNo, refusal](const Field &f) {
            if (!f.AsString().isEmpty() &&
                otherItemHas(QStringLiteral("%1 = :%1").arg(name), name, f.Value()))
                throw AppError(TranslateText(textNo, QLatin1String(refusal)), textNo);
        };
    };
    refuseTaken("code", 637,
                "The list of items already contains an item with this code.\nPlease enter another code.");
    refuseTaken("barcode", 638,
                "The list of items already contains an item with this bar code.\nPlease enter another bar "
                "code.");
    qryItems->DefineField(QStringLiteral("name")).OnValidate = [this](const Field &f) {
        // Without Prefs the test is made, as if equal names were not allowed.
        if (f.AsString().isEmpty() || (Prefs && Prefs->AllowItemsWithSameName)) return;
        // Both sides are lowered, so "Tea" and "tea" count as the same name. The cast gives the
        // parameter a type, which the engine cannot derive from lower() alone.
        if (otherItemHas(QStringLiteral("lower(name) = lower(cast(:name as varchar(100)))"),
                         QStringLiteral("name"), f.Value()))
            throw AppError(
                QStringLiteral("Cannot save item. Because there is already item with the same name."));
    };

    // The order matters: the flags are unlocked, set to 0 and only then locked, since a lock left
    // from before would stand in the way of the write. Setting "T" clears and locks the three
    // flags; going back to "F" unlocks them but leaves them at 0, and the user sets them again.
    qryItems->DefineField(QStringLiteral("hascomps")).OnChange = [](const Field &f) {
        const bool locked = HasCompsField(f);
        LockComponentFlags(f.DataSet(), false);
        if (locked) SetDefaults(f.DataSet(), ComponentFlags(), Zero);
        LockComponentFlags(f.DataSet(), locked);
    };
    // Only the locks are changed here and never the values, so merely moving through the list does
    // not alter an item.
    const auto lockByRow = [](Dataset &ds) {
        LockComponentFlags(ds, HasCompsField(ds.FieldByName(QStringLiteral("hascomps"))));
    };
    qryItems->AfterScroll = lockByRow;
    // A cancelled edit brings the row's own hascomps back, and the flags follow it.
    connect(qryItems, &Dataset::stateChanged, this, [this, lockByRow] {
        // During an edit the hascomps handler keeps the locks right, so only the return to
        // browsing needs attention. An empty list has no row to read hascomps from.
        if (qryItems->State() == DatasetState::Browse && !qryItems->IsEmpty()) lockByRow(*qryItems);
    });
    // An emptied category is stored as 0 instead of null. Should the assignment raise this handler
    // again, the value is no longer null and the handler does nothing, so it cannot loop.
    qryItems->DefineField(QStringLiteral("itemcatid")).OnChange = [](const Field &f) {
        if (f.IsNull()) f.SetAsInteger(0);
    };
}

namespace {

// In SQL, joining text with null gives null. A missing first name therefore takes its blank along:
// null and "Lee" give "Lee", not " Lee". The last name has its own coalesce, or a missing one
// would wipe out the whole name.
QString orderListFullName(const char *Table)
{
    return QStringLiteral("coalesce(%1.fname || ' ', '') || coalesce(%1.lname, '')")
        .arg(QLatin1String(Table));
}

} // namespace

// The joins to the other tables are left joins, so an order without client, table or payment still
// appears. The payment subquery has one row for each order and cashier: order 7 paid partly at two
// cashiers is listed twice with the same orderid, so orderid alone does not identify a row.
QString OrderListBaseSQL()
{
    // The payments counted are those with paidforid 0 and 1, which leaves out deposits (2). The
    // third name expression stands in both the select and the group by and must be the same in
    // both, so one argument fills the two places. ClientFullName stays null for an order without a
    // client, unlike the names of worker and waitress, which become empty.
    return QStringLiteral(
               "select SOrder.orderid, SOrder.orderno, SOrder.tableid, SOrder.status, SOrder.total, "
               "SOrder.sdate, SOrder.persons, SOrder.chit, %1 as WorkerFullName, "
               "coalesce(Client.fname || ' ', '') || Client.lname as ClientFullName, %2 as WaitressFullName, "
               "RTable.code, WorkStation.name, OrderTag.name as TagName, pmntnames.pmntname, "
               "pmntnames.CashierFullName "
               "from SOrder left join Worker on SOrder.workerid = Worker.workerid "
               "left join Client on SOrder.clientid = Client.clientid "
               "left join Worker Waitress on SOrder.waitressid = Waitress.workerid "
               "left join RTable on SOrder.tableid = RTable.tableid "
               "left join WorkStation on SOrder.workstationid = WorkStation.workstationid "
               "left join OrderTag on SOrder.ordertagid = OrderTag.ordertagid "
               // Names beyond what the column holds are cut off rather than failing the whole list.
               "left join (select OrderPmnt.orderid, %3 as CashierFullName, "
               "cast(substring(list(PayOption.name) from 1 for 255) as varchar(255)) as pmntname "
               "from OrderPmnt join PayOption on OrderPmnt.payoptionid = PayOption.payoptionid "
               "join Worker PayWorker on OrderPmnt.workerid = PayWorker.workerid "
               "where OrderPmnt.paidforid in (0, 1) group by OrderPmnt.orderid, %3) pmntnames "
               "on pmntnames.orderid = SOrder.orderid")
        .arg(orderListFullName("Worker"), orderListFullName("Waitress"), orderListFullName("PayWorker"));
}

void TfrmDM::createOrderDatasets()
{
    qryOrders =
        newDataset(OrderListBaseSQL() + QStringLiteral(" order by SOrder.orderid"), QStringLiteral("SOrder"));
    qryOrders->FetchRows = 20;
    qryOrders->AddCalculatedField(QStringLiteral("statusname"));
    // A null status is kept apart and shown as an empty text, because OrderStatusName takes a
    // plain number and would name it like a real status.
    qryOrders->OnCalcFields = [](Dataset &ds) {
        const Field status = ds.FieldByName(QStringLiteral("status"));
        ds.FieldByName(QStringLiteral("statusname"))
            .SetValue(status.IsNull() ? QString() : OrderStatusName(status.AsInteger()));
    };
    // The buttons follow the current row. An open order (status 0) can be shown and opens on a
    // double click; a closed one can be shown only with ShowClosedOrders on and never opens on a
    // double click. An empty list switches both off.
    qryOrders->AfterScroll = [](Dataset &ds) {
        if (!Services::IsRegistered<TOrderList>()) return;
        const Field status = ds.FieldByName(QStringLiteral("status"));
        const bool open = !ds.IsEmpty() && status.AsInteger() == 0;
        Services::Get<TOrderList>().SetShowOrderEnabled(open || (!ds.IsEmpty() && ShowClosedOrders));
        Services::Get<TOrderList>().SetOpenOnDoubleClick(open);
    };

    // Used for the whole order and for the single line read again, so that both deliver the same
    // columns. A column added here reaches both statements.
    const QString orderLines = QStringLiteral(
        "select i.itemid, i.name, i.altname, m.price, m.qty, m.menuitemid, m.status, m.notes, "
        "o.subtotal, o.tax, o.tax2, o.tips, o.total, o.tax_perc, o.tax_perc2, o.tips_perc, "
        "o.istaxfree, o.partscount, i.nondisc, i.itemcatid, c.name as catname, i.nontaxable, "
        "i.modcatid, i.applytax, i.applytax2, i.applytax3, i.applytax4, i.applytax5, i.applytax6 ");
    qryOrder = newDataset(orderLines + QLatin1String(ItemJoins) +
                              QLatin1String("where m.orderid = :orderid order by m.menuitemid"),
                          QStringLiteral("MenuItem"));
    // The join also brings the keys of other tables, such as itemid and itemcatid. A line is
    // identified by menuitemid, because the same item may stand on an order more than once.
    qryOrder->KeyFields = QStringLiteral("menuitemid");
    // One line read again (after each add) joins outward from the line, which the engine compiles in half the
    // time of inner joins whose order it must choose; a line without its item or order is left out as the
    // inner joins leave it out.
    qryOrder->RefreshSQL =
        orderLines + QLatin1String("from MenuItem m left join Item i on i.itemid = m.itemid "
                                   "left join SOrder o on o.orderid = m.orderid "
                                   "left join ItemCat c on c.itemcatid = i.itemcatid "
                                   "where m.menuitemid = :menuitemid and m.orderid = :orderid "
                                   "and i.itemid is not null and o.orderid is not null");

    // Sorted by category before the line number, so that lines of one category stand together;
    // qryOrder keeps the plain line order. The tag is joined from the left, so an order without
    // one still has its bill.
    qryBill = newDataset(
        QStringLiteral(
            "select i.itemid, i.name, i.code, i.vatid, i.applytax, i.applytax2, i.applytax3, i.applytax4, "
            "i.applytax5, i.altname, i.serialized, i.note, i.cfield1, i.cfield2, i.cfield3, i.cfield4, "
            "i.cfield5, i.cfield6, i.cfield7, i.cfield8, i.cfield9, i.recipe, i.largeicon, m.serialn, "
            "m.price, m.qty, m.menuitemid, m.refundreason, m.notes, m.addtime, o.subtotal, o.tax, o.tax2, "
            "o.tips, o.clienttypeno, o.total, o.tax_perc, o.tax_perc2, o.tips_perc, o.discount, "
            "o.disc_perc, o.partscount, c.name as catname, g.name as ordertagname ") +
        QLatin1String(ItemJoins) +
        QLatin1String("left join OrderTag g on g.ordertagid = o.ordertagid where m.orderid = :orderid "
                      "order by i.itemcatid, m.menuitemid"));

    // The price here is i.price, the one stored with the item, whereas qryOrder and qryBill
    // deliver m.price, the one stored with the line. The two can differ, so the datasets are not
    // interchangeable for amounts.
    qryOrderLookup = newDataset(
        QStringLiteral(
            "select i.itemid, i.name, i.serialized, i.price, i.itemtype, i.modcatid, i.nontaxable, "
            "i.itemcatid, c.name as catname, m.status, m.qty, m.menuitemid, m.hostessid, o.subtotal, "
            "o.tax, o.tax2, o.tax3, o.tax4, o.tax5, o.tax6, o.tips, o.discount, o.total, o.orderno, "
            "o.ordertype ") +
        QLatin1String(ItemJoins) + QLatin1String("where m.orderid = :orderid order by m.menuitemid"));

    // The left join keeps a modifier on the order line even when its Modifier row no longer
    // exists; name, itemid and barcode are then null.
    tblOrderMod = newDataset(QStringLiteral("select mm.*, md.name, md.itemid, md.barcode from MenuMod mm "
                                            "left join Modifier md on md.modifierid = mm.modifierid "
                                            "where mm.menuitemid = :menuitemid order by mm.menumodid"),
                             QStringLiteral("MenuMod"));
    tblOrderMod->SetMasterSource(qryOrder);
    tblOrderMod->KeyFields = QStringLiteral("menumodid");

    tblAvMod = newDataset(
        QStringLiteral("select * from Modifier where modcatid = :modcatid order by pos, modifierid"),
        QStringLiteral("Modifier"));
    // The :modcatid comes from the item of the current order line, which is why orderLines selects
    // i.modcatid. An item without one gives a null parameter, which matches no row, so no
    // modifiers are offered.
    tblAvMod->SetMasterSource(qryOrder);
    tblAvMod->AddCalculatedField(QStringLiteral("NowPrice"));
    tblAvMod->OnCalcFields = [](Dataset &ds) { SetNowPrice(ds, QStringLiteral("modifierid"), true); };

    qryPMeths = newDataset(QStringLiteral("select * from PayOption"), QStringLiteral("PayOption"));
    qryPMeths->OnNewRecord = [](Dataset &ds) {
        ds.FieldByName(QStringLiteral("mediatype")).SetAsInteger(0);
        ds.FieldByName(QStringLiteral("countmedia")).SetAsString(Zero);
    };

    tblOrderPmnt = newDataset(QStringLiteral("select * from OrderPmnt where orderid = :orderid and "
                                             "paidforid = :paidforid order by orderpmntid"),
                              QStringLiteral("OrderPmnt"));
    for (const char *field : {"paidforname", "pmntname", "pmntfiscname", "mediatype"})
        tblOrderPmnt->AddCalculatedField(QLatin1String(field));
    // The column called workername shows the worker's login.
    tblOrderPmnt->AddLookupField(QStringLiteral("workername"), QStringLiteral("workerid"), qryWorkerList,
                                 QStringLiteral("workerid"), QStringLiteral("login"));
    // The lookup field needs qryWorkerList and the calculated columns need qryPMeths. Both are
    // opened first, so that they are ready when the first payment row is calculated.
    tblOrderPmnt->BeforeOpen = [this](Dataset &) {
        qryPMeths->Open();
        qryWorkerList->Open();
    };
    tblOrderPmnt->OnCalcFields = [this](Dataset &ds) {
        const int paidFor = ds.FieldByName(QStringLiteral("paidforid")).AsInteger();
        ds.FieldByName(QStringLiteral("paidforname"))
            .SetValue(paidFor == 1   ? QStringLiteral("Tips")
                      : paidFor == 2 ? QStringLiteral("Deposit")
                                     : QStringLiteral("Order"));
        // One name serves as the key in both tables. A payment without a method gets empty texts
        // and media type 0; one whose method is not found gets null in all three columns.
        const QString key = QStringLiteral("payoptionid");
        SetLookupField(ds, QStringLiteral("pmntname"), key, QStringLiteral(""), QStringLiteral("name"), key,
                       *qryPMeths);
        SetLookupField(ds, QStringLiteral("pmntfiscname"), key, QStringLiteral(""),
                       QStringLiteral("fiscname"), key, *qryPMeths);
        SetLookupField(ds, QStringLiteral("mediatype"), key, 0, QStringLiteral("mediatype"), key, *qryPMeths);
    };
    tblOrderPmnt->OnNewRecord = [](Dataset &ds) {
        ds.FieldByName(QStringLiteral("change")).SetAsMoney(Money());
    };

    qryOrderDiscs = newDataset(QStringLiteral("select * from OrderDisc order by orderdiscid"),
                               QStringLiteral("OrderDisc"));
    qryOrderDiscs->AddCalculatedField(QStringLiteral("disclabel"));
    qryOrderDiscs->OnCalcFields = [](Dataset &ds) {
        // disc_perc has two meanings, and disctypeid decides between them: 12.5 is shown as "12.5
        // %", but with type 1 it is an amount of money. Until TMoneyTexts is registered, a label
        // of type 1 is not set here.
        const Field rate = ds.FieldByName(QStringLiteral("disc_perc"));
        const Field label = ds.FieldByName(QStringLiteral("disclabel"));
        if (ds.FieldByName(QStringLiteral("disctypeid")).AsInteger() != 1)
            label.SetValue(QString::number(rate.AsFloat()) + QStringLiteral(" %"));
        else if (Services::IsRegistered<TMoneyTexts>())
            label.SetValue(Services::Get<TMoneyTexts>().FormatMoneyWithSymbol(rate.AsMoney()));
    };

    qryTables = newDataset(QStringLiteral("select * from RTable"), QStringLiteral("RTable"));
    qryReports = newDataset(QString());
    qryReportDetails = newDataset(QString());
    qryReportDetails->SetMasterSource(qryReports);
}

void TfrmDM::createClientDatasets()
{
    qryClientTypeLookup =
        newDataset(QStringLiteral("select * from ClientType"), QStringLiteral("ClientType"));
    qryClients = newDataset(QStringLiteral("select * from Client order by lname, fname, clientid"),
                            QStringLiteral("Client"));
    qryClients->SetSequence(&seqClients, QStringLiteral("clientid"));
    qryClients->AddCalculatedField(QStringLiteral("fullname"));
    qryClients->AddCalculatedField(QStringLiteral("authorizedamount"));
    qryClients->AddLookupField(QStringLiteral("clienttypename"), QStringLiteral("clienttypeid"),
                               qryClientTypeLookup, QStringLiteral("clienttypeid"), QStringLiteral("name"));
    qryClients->BeforeOpen = [this](Dataset &) { qryClientTypeLookup->Open(); };
    qryClients->OnCalcFields = [](Dataset &ds) {
        SetClientFullName(ds);

        const Field limit = ds.FieldByName(QStringLiteral("accountlimit"));
        const Field balance = ds.FieldByName(QStringLiteral("accountbalance"));
        const Field authorized = ds.FieldByName(QStringLiteral("authorizedamount"));
        // What the client may still spend: a limit of 500 and a balance of 120 give 380, and a
        // balance of 600 gives -100. With a limit of zero or below, or a null in either column,
        // the amount is not set at all, which is different from showing 0.
        if (!limit.IsNull() && !balance.IsNull() && limit.AsMoney() > Money())
            authorized.SetAsMoney(limit.AsMoney() - balance.AsMoney());
    };
    qryClients->OnNewRecord = [](Dataset &ds) {
        ds.FieldByName(QStringLiteral("accountbalance")).SetAsMoney(Money());
        // Without Prefs the limit is 0, and the calculation above then sets no authorized amount.
        ds.FieldByName(QStringLiteral("accountlimit")).SetAsInteger(Prefs ? Prefs->DefaultCAccountLimit : 0);
    };
    qryClients->BeforePost = RequireNamesAndEmail;

    qryCountries =
        newDataset(QStringLiteral("select * from Country order by Name"), QStringLiteral("Country"));
    qryStates = newDataset(QStringLiteral("select * from State"), QStringLiteral("State"));

    qryVendors =
        newDataset(QStringLiteral("select * from Vendor order by vendorid"), QStringLiteral("Vendor"));
    qryVendors->SetSequence(&secVendors, QStringLiteral("vendorid"));
    qryVendors->BeforePost = RequireNames;
    qryVendorLookup =
        newDataset(QStringLiteral("select * from Vendor order by vendorid"), QStringLiteral("Vendor"));
    // Gives vendors a name column that lookup fields can use like a stored one.
    // GetClientDisplayName serves here because it reads only company, fname and lname.
    qryVendorLookup->AddCalculatedField(QStringLiteral("name"));
    qryVendorLookup->OnCalcFields = [](Dataset &ds) {
        ds.FieldByName(QStringLiteral("name")).SetValue(GetClientDisplayName(ds));
    };

    qryVOrders =
        newDataset(QStringLiteral("select * from VOrder where ordertype = :ordertype order by vorderid"),
                   QStringLiteral("VOrder"));
    qryVOrders->AddCalculatedField(QStringLiteral("statusname"));
    // The vendor as the vendor list names it (the company, or the person), read anew with the list: a
    // vendor may have changed since.
    qryVOrders->AddLookupField(QStringLiteral("vendorname"), QStringLiteral("vendorid"), qryVendorLookup,
                               QStringLiteral("vendorid"), QStringLiteral("name"));
    // The lookup is closed first because an Open by itself would keep the rows already read.
    qryVOrders->BeforeOpen = [this](Dataset &) {
        qryVendorLookup->Close();
        qryVendorLookup->Open();
    };
    qryVOrders->OnCalcFields = SetVOrderStatusName;

    qryStockLocLookup =
        newDataset(QStringLiteral("select * from StockLoc order by stocklocid"), QStringLiteral("StockLoc"));
    qryTSlips = newDataset(QStringLiteral("select * from TSlip order by tslipid"), QStringLiteral("TSlip"));
    qryTSlips->AddCalculatedField(QStringLiteral("statusname"));
    // Both locations of a slip are looked up in the same dataset, each by its own key column, so a
    // single Open in BeforeOpen serves the two.
    qryTSlips->AddLookupField(QStringLiteral("fromstocklocname"), QStringLiteral("fromstocklocid"),
                              qryStockLocLookup, QStringLiteral("stocklocid"), QStringLiteral("name"));
    qryTSlips->AddLookupField(QStringLiteral("tostocklocname"), QStringLiteral("tostocklocid"),
                              qryStockLocLookup, QStringLiteral("stocklocid"), QStringLiteral("name"));
    qryTSlips->BeforeOpen = [this](Dataset &) { qryStockLocLookup->Open(); };
    qryTSlips->OnCalcFields = SetTSlipStatusName;

    qryGiftCards =
        newDataset(QStringLiteral("select * from GiftCard order by giftcardid"), QStringLiteral("GiftCard"));
    qryGiftCards->SetSequence(&seqGiftCards, QStringLiteral("giftcardid"));
    qryGiftCards->OnNewRecord = [](Dataset &ds) {
        ds.FieldByName(QStringLiteral("cdate")).SetAsDateTime(QDateTime::currentDateTime());
    };
    // A new card starts with its full amount: amount 50 and no balance give balance 50. Only a
    // null is filled in, so a card used up to 0 is not topped up again when its row is edited and
    // posted.
    qryGiftCards->BeforePost = [](Dataset &ds) {
        const Field balance = ds.FieldByName(QStringLiteral("balance"));
        if (balance.IsNull()) balance.SetValue(ds.FieldByName(QStringLiteral("amount")).Value());
    };

    qryCurrencies =
        newDataset(QStringLiteral("select * from Currency order by currencyid"), QStringLiteral("Currency"));
    qryCurrencies->SetSequence(&seqCurrencies, QStringLiteral("currencyid"));
}

void TfrmDM::createDeviceDatasets()
{
    qryNPrinters =
        newDataset(QStringLiteral("select * from NPrinter order by nprinterid"), QStringLiteral("NPrinter"));
    qryNPrinters->AddCalculatedField(QStringLiteral("idldn"));
    // Printer 3 with the ldn "Bar" reads "3 - Bar".
    qryNPrinters->OnCalcFields = [](Dataset &ds) {
        ds.FieldByName(QStringLiteral("idldn"))
            .SetValue(ds.FieldByName(QStringLiteral("nprinterid")).AsString() + QStringLiteral(" - ") +
                      ds.FieldByName(QStringLiteral("ldn")).AsString());
    };
    qryNPrinters->OnNewRecord = [](Dataset &ds) { ds.FieldByName(QStringLiteral("cntype")).SetAsInteger(0); };
    MapTwoCodes(qryNPrinters->DefineField(QStringLiteral("cntype")), 202, "System Printer (CUPS)", 203,
                "OPOS Driver");
    qryNotifPrinters = newDataset(QStringLiteral("select * from NPrinter order by nprinterid"));

    qryWorkStation = newDataset(QStringLiteral("select * from WorkStation"), QStringLiteral("WorkStation"));

    qryPoleEvent = newDataset(QStringLiteral("select * from PoleEvent"), QStringLiteral("PoleEvent"));
    qryPoleEvent->AddCalculatedField(QStringLiteral("name"));
    qryPoleEvent->AddCalculatedField(QStringLiteral("useeventlabel"));
    // The stored code is matched exactly, and an event whose code is not in the table gets an
    // empty name. An event added elsewhere therefore needs a row here to be named in the list.
    qryPoleEvent->OnCalcFields = [](Dataset &ds) {
        static const struct
        {
            const char *code;
            int textNo;
            const char *text;
        } names[] = {{"OnNewOrder", 5, "New Order"},
                     {"OnPrintBill", 6, "Print Bill"},
                     {"OnShowPaymentWindow", 92, "Show Take Payment window"},
                     {"OnAddPayment", 635, "Add Payment"},
                     {"OnClosePaymentWindow", 636, "Close Take Payment window"},
                     {"OnAddItemToOrder", 765, "Add Item to Order"}};
        const QString code = ds.FieldByName(QStringLiteral("code")).AsString();
        QString name;
        for (const auto &n : names)
            if (code == QLatin1String(n.code)) name = TranslateText(n.textNo, QLatin1String(n.text));
        ds.FieldByName(QStringLiteral("name")).SetValue(name);
        ds.FieldByName(QStringLiteral("useeventlabel"))
            .SetValue(IsTrueField(ds.FieldByName(QStringLiteral("useevent")))
                          ? TranslateText(137, QStringLiteral("Yes"))
                          : TranslateText(138, QStringLiteral("No")));
    };

    tblPoleMsg = newDataset(QStringLiteral("select * from PoleMsg where poleeventid = :poleeventid"),
                            QStringLiteral("PoleMsg"));
    tblPoleMsg->SetMasterSource(qryPoleEvent);
    // The message takes the key of the current event, without which the select above would not
    // find it again, and starts with blinking off and an empty text.
    tblPoleMsg->OnNewRecord = [this](Dataset &ds) {
        CopyFromMaster(ds, *qryPoleEvent, {{QStringLiteral("poleeventid"), QStringLiteral("poleeventid")}});
        ds.FieldByName(QStringLiteral("blink")).SetAsString(Zero);
        ds.FieldByName(QStringLiteral("ptext")).SetAsString(QStringLiteral(""));
    };
}
