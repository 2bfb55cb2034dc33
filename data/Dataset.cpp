/*
 * Holds the rows of a query in memory, with a current row, named fields and links from master to
 * detail. A statement is parsed and its parameters filled, then fetch runs it, builds the field
 * definitions and reads rows through a cursor that may stay open for later portions. Each row is
 * converted from driver values and then has its calculated cells filled, so readers meet finished
 * values. Moves and re-reads first settle a pending edit through CheckBrowseMode, then change the
 * position and pass through scrolled, which tells views and detail datasets. Field objects are
 * light handles: they hold the dataset and an index and read the active row when asked.
 */
#include "data/Dataset.h"
#include "data/Connection.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <ibase.h>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The length of a CHAR value without the blanks that pad it.
qsizetype unpaddedLength(QStringView text)
{
    // "AB" padded to four characters gives 2, and a text of blanks only gives 0.
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return n;
}

QList<int> indexesOf(const Dataset &ds, const QString &fields)
{
    // The indexes keep the order of the names, since callers pair them with values by position.
    // Blanks around a name are dropped, so "A; B" names A and B.
    QList<int> indexes;
    for (const QString &name : fields.split(u';', Qt::SkipEmptyParts)) {
        const int i = ds.FieldIndex(name.trimmed());
        if (i < 0) throw AppError(QStringLiteral("The dataset has no field \"%1\".").arg(name.trimmed()));
        indexes.append(i);
    }
    return indexes;
}

} // namespace

// ---- values ----

bool Dataset::sameValue(const QVariant &a, const QVariant &b)
{
    // Nulls are settled first, so an invalid QVariant and a typed null count as the same value
    // whatever their types.
    return a.isNull() ? b.isNull() : (!b.isNull() && a == b);
}

QString ValueAccess::AsString() const
{
    const QVariant v = Value();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toText();
    return v.toString();
}

qint64 ValueAccess::AsLargeInt() const
{
    const QVariant v = Value();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().RoundTo(0).raw() / Money::Scale;
    // The raw number counts fractions of a unit, Scale of them to one, so the amount is rounded to
    // whole units before the division, which would otherwise just cut the fraction off.
    return v.toLongLong();
}

double ValueAccess::AsFloat() const
{
    const QVariant v = Value();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toDouble();
    return v.toDouble();
}

Money ValueAccess::AsMoney() const
{
    const QVariant v = Value();
    if (v.isNull()) return Money();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    if (v.metaType() == QMetaType::fromType<QString>()) return Money::fromText(v.toString());
    // An integer means whole units but fromRaw takes the smallest ones, so 5 becomes 5 raw and the
    // factor Scale lifts it to 5 units.
    if (v.metaType() == QMetaType::fromType<int>() || v.metaType() == QMetaType::fromType<qlonglong>())
        return Money::fromRaw(v.toLongLong()) * Money::Scale;
    return Money::fromDouble(v.toDouble());
}

const QString &Field::FieldName() const
{
    return Def().Name;
}

const FieldDef &Field::Def() const
{
    return m_ds->Def(m_index);
}

QVariant Field::Value() const
{
    const int row = m_ds->activeRow();
    return row < 0 ? QVariant() : m_ds->ValueAt(row, m_index);
}

void Field::SetValue(const QVariant &value) const
{
    m_ds->setField(m_index, value);
}

QString Field::DisplayText() const
{
    // A null skips the number format, which would otherwise show it as a zero. OnGetText comes
    // last and may replace either text.
    QString text =
        Def().DisplayFormat.isEmpty() || IsNull() ? AsString() : FormatFloat(Def().DisplayFormat, AsFloat());
    if (Def().OnGetText) Def().OnGetText(*this, text);
    return text;
}

void Field::SetDisplayText(const QString &text) const
{
    if (Def().OnSetText)
        Def().OnSetText(*this, text);
    else
        SetValue(text);
}

bool Field::ReadOnly() const
{
    return Def().ReadOnly;
}

void Field::SetReadOnly(bool readOnly) const
{
    // Going through DefineField makes the definition a declared one, which buildFields uses again,
    // so the setting outlives a reopening.
    m_ds->DefineField(FieldName()).ReadOnly = readOnly;
}

// ---- set-up ----

Dataset::Dataset(Connection &co, QObject *parent) : QObject(parent), m_co(co) {}

Dataset::~Dataset()
{
    if (m_master) m_master->m_details.removeAll(this);
}

void Dataset::SetSQL(const QString &sql, bool KeepRows)
{
    if (KeepRows)
        m_cursor.reset(); // the rows read stay; none of the old statement's follow them
    else
        Close();
    m_sql = sql;
    m_parsed = ParseParams(sql);
    QList<Param> params;
    for (const QString &name : std::as_const(m_parsed.Names)) {
        // A name used twice in the statement, even in different case, gets one parameter.
        // m_parsed.Names still lists both places, and paramValues supplies the value for each.
        if (std::any_of(params.cbegin(), params.cend(),
                        [&](const Param &p) { return sameName(p.Name(), name); }))
            continue;
        Param p(name);
        // Values carry over by name, so changing the statement does not lose parameters that both
        // texts use.
        for (const Param &old : std::as_const(m_params))
            if (sameName(old.Name(), name)) p.SetValue(old.Value());
        params.append(p);
    }
    m_params = params;
}

Param &Dataset::ParamByName(const QString &name)
{
    for (Param &p : m_params)
        if (sameName(p.Name(), name)) return p;
    throw AppError(QStringLiteral("The statement has no parameter \"%1\".").arg(name));
}

void Dataset::SetSequence(Sequence *sequence, const QString &sequenceField)
{
    m_sequence = sequence;
    m_sequenceField = sequenceField;
}

void Dataset::SetMasterSource(Dataset *master)
{
    if (m_master) m_master->m_details.removeAll(this);
    m_master = master;
    if (master) master->m_details.append(this);
}

FieldDef &Dataset::DefineField(const QString &name)
{
    for (const auto &def : std::as_const(m_declared))
        if (sameName(def->Name, name)) return *def;
    const int index = FieldIndex(name);
    // A field that already exists shares its definition with m_defs, so changes act on the open
    // dataset at once. A new one waits in m_declared until buildFields meets it. The reference
    // returned stays valid as the list grows, because the list holds pointers.
    auto def = index >= 0 ? m_defs[size_t(index)] : std::make_shared<FieldDef>();
    def->Name = index >= 0 ? def->Name : name;
    m_declared.append(def);
    return *def;
}

void Dataset::AddCalculatedField(const QString &name)
{
    // The width of a row is fixed when the fields are built at opening; rows already read would
    // have no cell for a new field.
    if (Active()) throw AppError(QStringLiteral("Calculated fields are added before the dataset opens."));
    DefineField(name).Kind = FieldKind::Calculated;
}

void Dataset::AddLookupField(const QString &name, const QString &keyField, Dataset *lookupDataset,
                             const QString &lookupKeyField, const QString &lookupResultField)
{
    if (Active()) throw AppError(QStringLiteral("Look-up fields are added before the dataset opens."));
    FieldDef &def = DefineField(name);
    def.Kind = FieldKind::Lookup;
    def.KeyField = keyField;
    def.LookupDataset = lookupDataset;
    def.LookupKeyField = lookupKeyField;
    def.LookupResultField = lookupResultField;
}

int Dataset::FieldIndex(const QString &name) const
{
    // Screens ask the same few names at every row they draw: each spelling asked is found once.
    if (const auto it = m_fieldIndexes.constFind(name); it != m_fieldIndexes.constEnd()) return *it;
    // A name that is not found is remembered too, as -1, so asking for it again costs no search. A
    // full table is emptied as a whole.
    int index = -1;
    for (size_t i = 0; index < 0 && i < m_defs.size(); ++i)
        if (sameName(m_defs[i]->Name, name)) index = int(i);
    if (m_fieldIndexes.size() >= MaxFieldIndexes) m_fieldIndexes.clear();
    m_fieldIndexes.insert(name, index);
    return index;
}

Field Dataset::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw AppError(QStringLiteral("The dataset has no field number %1.").arg(index));
    return Field(this, index);
}

Field Dataset::FieldByName(const QString &name)
{
    const int index = FieldIndex(name);
    if (index < 0) throw AppError(QStringLiteral("The dataset has no field \"%1\".").arg(name));
    return Field(this, index);
}

// ---- reading ----

void Dataset::requireActive() const
{
    if (!Active()) throw AppError(QStringLiteral("The dataset is not open."));
}

void Dataset::setState(DatasetState state)
{
    if (m_state == state) return;
    m_state = state;
    Q_EMIT stateChanged();
}

QVariantList Dataset::paramValues(const QStringList &names) const
{
    QVariantList values;
    values.reserve(names.size());
    // Values follow the order of the names, one for each place in the statement, since the query
    // binds them by position.
    for (const QString &name : names)
        for (const Param &p : m_params)
            if (sameName(p.Name(), name)) {
                values.append(p.Value());
                break;
            }
    return values;
}

bool Dataset::fillFromMaster(bool apply)
{
    // With apply false this only compares, which lets masterChanged find out whether a re-read is
    // needed before it touches the parameters. Parameters that name no master field are left
    // alone; the others become null while the master is closed or has no row.
    if (!m_master) return false;
    bool changed = false;
    const int row = m_master->Active() ? m_master->CurrentRow() : -1;
    for (Param &p : m_params) {
        const int index = m_master->FieldIndex(p.Name());
        if (index < 0) continue;
        const QVariant v = row < 0 ? QVariant() : m_master->ValueAt(row, index);
        if (!sameValue(v, p.Value())) {
            changed = true;
            if (apply) p.SetValue(v);
        }
    }
    return changed;
}

void Dataset::buildFields(const QSqlRecord &record)
{
    std::vector<std::shared_ptr<FieldDef>> was;
    was.swap(m_defs);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        std::shared_ptr<FieldDef> def;
        // A declared definition is taken over with its formats and handlers. Calculated and
        // look-up fields are passed by here, even when a column has the same name.
        for (const auto &d : std::as_const(m_declared))
            if (d->Kind == FieldKind::Data && sameName(d->Name, f.name())) def = d;
        if (!def) def = std::make_shared<FieldDef>();
        def->Name = f.name();
        // The lowest bit of a Firebird type code only says that the column may be null, so it is
        // masked off before comparing.
        const int sqlType = f.typeID() & ~1;
        const bool scaled = sqlType == SQL_SHORT || sqlType == SQL_LONG || sqlType == SQL_INT64;
        // DECIMAL and NUMERIC are stored as integers with a scale. A NUMERIC(15,2) column becomes
        // Money if Money holds at least two decimals; a column with more decimals than Money keeps
        // the driver's type, so no digits are lost.
        def->IsMoney = scaled && f.precision() > 0 && f.precision() <= Money::Decimals;
        def->FixedChar = sqlType == SQL_TEXT;
        def->Type = def->IsMoney ? QMetaType::fromType<Money>() : f.metaType();
        m_defs.push_back(def);
    }
    m_dataCount = int(m_defs.size());
    // Fields without a column go behind the data columns. Indexes below m_dataCount therefore
    // match the query's columns, and calculate can start at m_dataCount.
    for (const auto &d : std::as_const(m_declared))
        if (d->Kind != FieldKind::Data) m_defs.push_back(d);
    m_stride = m_defs.size();
    // A dataset opened again mostly reads the same fields: the names asked of it stay found.
    const auto sameField = [](const auto &a, const auto &b) { return a->Name == b->Name; };
    // The remembered indexes hold only while names and order are both unchanged; one column
    // inserted in front would shift them all.
    if (!std::equal(m_defs.cbegin(), m_defs.cend(), was.cbegin(), was.cend(), sameField))
        m_fieldIndexes.clear();
}

// Values cross from the driver here and only here: DECIMAL columns arrive as double and become Money at once,
// CHAR columns lose the blanks that pad them.
QVariant Dataset::fromDriver(int index, QVariant value) const
{
    const FieldDef &def = *m_defs[size_t(index)];
    if (value.isNull()) return QVariant();
    if (def.IsMoney) return QVariant::fromValue(Money::fromDouble(value.toDouble()));
    if (def.FixedChar) {
        QString s = value.toString();
        s.truncate(unpaddedLength(s));
        return s;
    }
    return value;
}

void Dataset::fetch()
{
    if (!SortFields.isEmpty() && FetchRows > 0)
        throw AppError(QStringLiteral("Rows are sorted when they are all read at once."));
    m_cursor.reset();
    auto q = std::make_unique<QSqlQuery>(m_co.Run(m_parsed.Sql, paramValues(m_parsed.Names)));
    buildFields(q->record());
    m_rows.Reset(m_stride);
    m_converted.clear();
    // Only columns that need work are listed, so convertRow does not visit the others.
    for (int i = 0; i < m_dataCount; ++i)
        if (m_defs[size_t(i)]->IsMoney || m_defs[size_t(i)]->FixedChar)
            m_converted.push_back({i, m_defs[size_t(i)]->FixedChar, {}});
    m_cursor = std::move(q);
    // Not announced, because reopen has already sent aboutToReset and views read everything again
    // after reset.
    readRows(FetchRows > 0 ? FetchRows : -1, false);
    if (!SortFields.isEmpty()) sortRows();
}

void Dataset::sortRows()
{
    const QList<int> indexes = indexesOf(*this, SortFields);
    // Nulls sort first, and equal values pass the decision to the next field. Sorted by A then B,
    // the rows (1,1), (null,2), (1,0) come out as (null,2), (1,0), (1,1).
    m_rows.SortRows([&indexes](const QVariant *a, const QVariant *b) {
        for (int i : indexes) {
            const QVariant &x = a[i], &y = b[i];
            if (x.isNull() || y.isNull()) {
                if (x.isNull() != y.isNull()) return x.isNull();
                continue;
            }
            const QPartialOrdering order = QVariant::compare(x, y);
            if (order == QPartialOrdering::Less) return true;
            if (order == QPartialOrdering::Greater) return false;
        }
        return false;
    });
}

// Converted while the row is still at hand: a second pass over many rows would fetch them from memory again.
void Dataset::convertRow(QVariant *row)
{
    // Each fixed-width column remembers its first eight different texts. Further cells with the
    // same text share that string's storage, which saves memory in columns that repeat a few
    // codes.
    constexpr size_t SharedTexts = 8;
    for (ConvertedColumn &c : m_converted) {
        QVariant &value = row[c.Index];
        if (!c.FixedChar || value.isNull()) {
            value = fromDriver(c.Index, std::move(value));
            continue;
        }
        const QString padded = value.toString();
        const QStringView text = QStringView(padded).left(unpaddedLength(padded));
        const auto kept = std::find(c.Texts.cbegin(), c.Texts.cend(), text);
        if (kept != c.Texts.cend()) {
            value = *kept;
            continue;
        }
        // A value that fills its whole width needs no cutting, so the driver's string is kept
        // instead of copied.
        QString s = text.size() == padded.size() ? padded : text.toString();
        if (c.Texts.size() < SharedTexts) c.Texts.push_back(s);
        value = std::move(s);
    }
}

int Dataset::readRows(int Count, bool Announce)
{
    // A view is told how many rows follow before they are added, so their values wait in a list first;
    // without one told they go straight into the rows.
    std::vector<QVariant> values;
    // Rows from this number on are new; it bounds both the announcement and the calculation below.
    const int first = RecordCount();
    int read = 0;
    while (m_cursor && (Count < 0 || read < Count)) {
        if (!m_cursor->next()) {
            // A failed fetch (a conversion, a lock conflict) ends the rows too: it is raised, not taken for
            // the end.
            const QSqlError error = m_cursor->lastError();
            m_cursor.reset(); // the end: the statement and its transaction end with it
            if (error.isValid()) m_co.Fail(error, m_parsed.Sql);
            break;
        }
        // A null pointer here means the values go to the waiting list instead.
        QVariant *row = Announce ? nullptr : m_rows.AppendRow();
        for (int i = 0; i < m_dataCount; ++i)
            if (row)
                row[i] = m_cursor->value(i);
            else
                values.push_back(m_cursor->value(i));
        if (row) convertRow(row);
        ++read;
    }
    if (read == 0) return 0;
    if (Announce) {
        Q_EMIT aboutToAppendRows(first, first + read - 1);
        for (int r = 0; r < read; ++r) {
            QVariant *row = m_rows.AppendRow();
            // The list holds data columns only, so its step is m_dataCount and not the row width:
            // with 3 columns, row 2, column 1 is at 7.
            for (int i = 0; i < m_dataCount; ++i)
                row[i] = std::move(values[size_t(r * m_dataCount + i)]);
            convertRow(row);
        }
    }
    // Calculated before rowsAppended goes out, so a view that draws at once finds the calculated
    // cells filled.
    for (int r = first; r < RecordCount(); ++r)
        calculate(r);
    if (Announce) Q_EMIT rowsAppended();
    return read;
}

void Dataset::FetchMore()
{
    if (readRows(FetchRows > 0 ? FetchRows : -1, true) > 0 && m_current == RecordCount() - 1) m_eof = false;
}

void Dataset::FetchAll()
{
    // readRows drops the cursor at the end of the rows, which ends this loop. When the last
    // portion was exactly full, one more call that reads nothing is needed to notice the end.
    while (m_cursor)
        FetchMore();
}

// Reads the rows again. On failure the dataset is closed, and the error goes on to the caller.
void Dataset::reopen(bool keepPosition)
{
    QStringList keys;
    QVariantList keyValues;
    // The key values are copied now, since fetch throws the old rows away.
    if (keepPosition && m_current >= 0 && !UpdateTable.isEmpty()) {
        try {
            keys = keyFields();
            for (const QString &k : std::as_const(keys))
                keyValues.append(FieldByName(k).Value());
        } catch (const AppError &) {
            keys.clear(); // rows without a usable key keep their position by number
        }
    }
    const int oldRow = m_current;
    Q_EMIT aboutToReset();
    try {
        fetch();
        m_current = RecordCount() == 0 ? -1 : 0;
        // Finding the kept row may read further rows, which can fail as the first ones can.
        if (keepPosition && RecordCount() > 0) {
            int row = -1;
            if (!keys.isEmpty()) {
                QList<int> indexes;
                for (const QString &k : std::as_const(keys))
                    indexes.append(FieldIndex(k));
                // Searches the rows already read, then reads on portion by portion until the key
                // turns up or the cursor ends. A row far down may thus bring in everything before
                // it.
                for (int r = 0;
                     row < 0 && (r < RecordCount() || (m_cursor && readRows(FetchRows, false) > 0)); ++r)
                    if (matches(r, indexes, keyValues, {})) row = r;
            }
            // A row that is gone falls back to its old number, held within the new rows: row 9 of
            // a result that now has 5 rows becomes row 4.
            m_current = row >= 0 ? row : qBound(0, oldRow, RecordCount() - 1);
        }
    } catch (...) {
        m_cursor.reset();
        m_rows.Reset(m_stride);
        m_current = -1;
        // Set directly and not through setState, so that listeners hear of the state only after
        // reset has told them that the rows are gone.
        m_state = DatasetState::Inactive;
        Q_EMIT reset();
        Q_EMIT stateChanged();
        throw;
    }
    m_bof = m_current <= 0;
    m_eof = RecordCount() == 0;
    setState(DatasetState::Browse);
    Q_EMIT reset();
    // Forced, because the same row number may now hold another record, and details must follow
    // that.
    scrolled(true);
}

void Dataset::Open()
{
    if (Active()) return;
    // Runs before the master's values are taken: the handler may set parameters, but those named
    // like a master field are then overwritten.
    if (BeforeOpen) BeforeOpen(*this);
    fillFromMaster(true);
    reopen(false);
}

void Dataset::Reopen()
{
    if (!Active()) return Open();
    // Settles a pending edit while its row still exists; reopen replaces all rows.
    CheckBrowseMode();
    if (BeforeOpen) BeforeOpen(*this);
    fillFromMaster(true);
    reopen(false);
}

void Dataset::Close()
{
    if (!Active()) return;
    m_cursor.reset();
    Q_EMIT aboutToReset();
    m_rows.Reset(m_stride);
    m_current = -1;
    m_bof = m_eof = true;
    m_original.clear();
    setState(DatasetState::Inactive);
    Q_EMIT reset();
    // -2 equals neither a row number nor the -1 of an empty dataset, so the next scrolled counts
    // as a move even without force.
    m_lastScrolledRow = -2;
    // The master now has no row, so open details whose parameters change to null read again with
    // those.
    notifyDetails();
}

void Dataset::ExecSQL()
{
    // Runs the statement without touching the rows held, the position or the state.
    QSqlQuery q = m_co.Run(m_parsed.Sql, paramValues(m_parsed.Names));
    m_rowsAffected = q.numRowsAffected();
}

void Dataset::Refresh()
{
    requireActive();
    CheckBrowseMode();
    reopen(true);
}

bool Dataset::RefreshRow(const QVariantList &KeyValues)
{
    requireActive();
    CheckBrowseMode();
    const QStringList keys = keyFields();
    if (keys.size() != KeyValues.size())
        throw AppError(QStringLiteral("RefreshRow needs one value for each key field."));
    QList<int> indexes;
    QVariantList wanted;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        indexes.append(FieldIndex(keys[k]));
        wanted.append(normalize(indexes[k], KeyValues[k]));
    }
    // RefreshSQL is parsed again only after its text has changed, as this may be called for one
    // row after another.
    if (m_refreshText != RefreshSQL) {
        m_refreshParsed = ParseParams(RefreshSQL);
        m_refreshText = RefreshSQL;
    }
    const ParsedSql &parsed = m_refreshParsed;
    QVariantList values;
    for (const QString &name : parsed.Names) {
        // A parameter named like a key field takes the wanted key value; any other name takes the
        // dataset's own parameter, and an unknown one raises an error.
        const auto key =
            std::find_if(keys.cbegin(), keys.cend(), [&](const QString &k) { return sameName(k, name); });
        values.append(key != keys.cend() ? wanted[key - keys.cbegin()] : ParamByName(name).Value());
    }
    QSqlQuery q = m_co.Run(parsed.Sql, values);
    // Asked before the row is fetched: the record of a fetched row is a copy with each of its values.
    if (q.record().count() != m_dataCount)
        throw AppError(
            QStringLiteral("The statement that reads a row again reads other columns than the dataset."));
    if (!m_co.FetchLocked(q)) return false;
    // All rows must be here before the search. A row still waiting in the cursor would be taken
    // for a new one, and a later fetch would add it a second time.
    FetchAll();
    int row = 0;
    while (row < RecordCount() && !matches(row, indexes, wanted, {}))
        ++row;
    const bool held = row < RecordCount();
    if (!held) {
        // The search ended at RecordCount, so the new row goes to the end, and views learn its
        // number before it exists.
        Q_EMIT aboutToInsertRow(row);
        m_rows.AppendRow();
    }
    QVariant *cells = m_rows.Row(row);
    for (int i = 0; i < m_dataCount; ++i)
        cells[i] = q.value(i);
    convertRow(cells);
    calculate(row);
    if (held) {
        Q_EMIT rowChanged(row);
    } else {
        Q_EMIT rowInserted(row);
        m_eof = false;
    }
    // The dataset was empty: the new row becomes current, and scrolled tells the details.
    // Otherwise the details are told only if their own master row was read again, since its values
    // may have changed without a move.
    if (m_current < 0) {
        m_current = 0;
        scrolled();
    } else if (row == m_current) {
        notifyDetails();
    }
    return true;
}

void Dataset::calculate(int row)
{
    // A row without extra fields has nothing to fill, and OnCalcFields is not called either.
    if (m_stride == size_t(m_dataCount)) return;
    // Puts the former value back on every way out, exceptions included, so a calculation started
    // inside another leaves the outer one on its own row.
    struct Restore
    {
        int &slot;
        int old;
        ~Restore() { slot = old; }
    } restore{m_calcRow, m_calcRow};
    m_calcRow = row;
    for (size_t i = size_t(m_dataCount); i < m_stride; ++i) {
        const FieldDef &def = *m_defs[i];
        // Starts as null, so a look-up without a key or an open dataset, and a calculated field
        // the handler leaves alone, show nothing left from before.
        QVariant value;
        if (def.Kind == FieldKind::Lookup && def.LookupDataset && def.LookupDataset->Active()) {
            const QVariant key = FieldByName(def.KeyField).Value();
            if (!key.isNull())
                value = def.LookupDataset->Lookup(def.LookupKeyField, {key}, def.LookupResultField);
        }
        cell(row, int(i)) = value;
    }
    // Called after the look-ups are stored, so the handler can use their results.
    if (OnCalcFields) OnCalcFields(*this);
}

QString Dataset::DisplayTextAt(int row, int index)
{
    struct Restore
    {
        int &slot;
        int old;
        ~Restore() { slot = old; }
    } restore{m_calcRow, m_calcRow};
    // The text is made for the asked row without moving the current one, so no scroll signals go
    // out and no edit is posted.
    m_calcRow = row;
    return Field(this, index).DisplayText();
}

// ---- moving ----

void Dataset::scrolled(bool force)
{
    // Moves that end on the row last announced stay silent, so details are not checked again for
    // nothing.
    if (!force && m_current == m_lastScrolledRow) return;
    m_lastScrolledRow = m_current;
    Q_EMIT currentRowChanged(m_current);
    if (AfterScroll) AfterScroll(*this);
    notifyDetails();
}

void Dataset::notifyDetails()
{
    // A copy is walked, because handlers run by a detail may link or unlink datasets. One deleted
    // meanwhile reads as null and is passed over.
    const auto details = m_details;
    for (const QPointer<Dataset> &d : details)
        if (d) d->masterChanged();
}

void Dataset::masterChanged()
{
    // Moving between master rows with the same linking values costs no query.
    if (!Active() || !fillFromMaster(false)) return;
    CheckBrowseMode(); // a pending edit is posted under the parameters it was read with
    fillFromMaster(true);
    reopen(false);
}

void Dataset::First()
{
    requireActive();
    CheckBrowseMode();
    m_current = RecordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = RecordCount() == 0;
    scrolled();
}

void Dataset::Last()
{
    requireActive();
    CheckBrowseMode();
    // The last row is known only when the cursor is used up, so this reads everything that is
    // left.
    FetchAll();
    m_current = RecordCount() - 1;
    m_bof = RecordCount() == 0;
    m_eof = true;
    scrolled();
}

void Dataset::Next()
{
    requireActive();
    CheckBrowseMode();
    // Reads on only when standing on the last row held. At the true end the position stays on the
    // last row and just the end flag is set, so a loop that tests the flag has handled that row.
    if (m_current + 1 >= RecordCount()) FetchMore();
    if (m_current + 1 < RecordCount()) {
        ++m_current;
        m_bof = false;
        m_eof = false;
        scrolled();
    } else {
        m_eof = true;
    }
}

void Dataset::Prior()
{
    requireActive();
    CheckBrowseMode();
    if (m_current > 0) {
        --m_current;
        m_bof = false;
        m_eof = false;
        scrolled();
    } else {
        m_bof = true;
    }
}

void Dataset::SetCurrentRow(int row)
{
    requireActive();
    if (row < 0 || row >= RecordCount())
        throw AppError(QStringLiteral("The dataset has no row %1.").arg(row));
    // Comes before CheckBrowseMode, so choosing the current row again leaves a pending edit open.
    if (row == m_current) return;
    // If the edit cannot be settled, the exception leaves here with m_current unchanged, which
    // BindView needs to lead the view back.
    CheckBrowseMode();
    m_current = row;
    m_bof = m_eof = false;
    scrolled();
}

bool Dataset::matches(int row, const QList<int> &fields, const QVariantList &values,
                      LocateOptions options) const
{
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const QVariant a = ValueAt(row, fields[k]);
        const QVariant &b = values[k];
        // A null matches only a null, so a key may be searched for by its empty part as well.
        if (a.isNull() || b.isNull()) {
            if (a.isNull() != b.isNull()) return false;
            continue;
        }
        if (a.metaType() == QMetaType::fromType<QString>()) {
            const Qt::CaseSensitivity cs = options.CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString sa = a.toString(), sb = b.toString();
            // The options act on texts only. With PartialKey, "Sm" matches "Smith"; without it the
            // whole text must be equal.
            if (options.PartialKey ? !sa.startsWith(sb, cs) : sa.compare(sb, cs) != 0) return false;
        } else if (a != b) {
            return false;
        }
    }
    return true;
}

bool Dataset::Locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    requireActive();
    CheckBrowseMode();
    const QList<int> indexes = indexesOf(*this, fields);
    if (indexes.size() != values.size())
        throw AppError(QStringLiteral("Locate needs one value for each field."));
    QVariantList wanted;
    for (qsizetype k = 0; k < indexes.size(); ++k)
        wanted.append(normalize(indexes[k], values[k]));
    // When the row number passes the rows held, the comma expression fetches more and tests again,
    // so the search reads only as far as the first match. Finding nothing leaves the position
    // alone.
    for (int row = 0; row < RecordCount() || (m_cursor && (FetchMore(), row < RecordCount())); ++row)
        if (matches(row, indexes, wanted, options)) {
            SetCurrentRow(row);
            return true;
        }
    return false;
}

QVariant Dataset::Lookup(const QString &keyFields, const QVariantList &values, const QString &resultField)
{
    const QList<int> indexes = indexesOf(*this, keyFields);
    const int result = FieldIndex(resultField);
    if (result < 0 || indexes.size() != values.size())
        throw AppError(QStringLiteral("The dataset has no field \"%1\".").arg(resultField));
    QVariantList wanted;
    for (qsizetype k = 0; k < indexes.size(); ++k)
        wanted.append(normalize(indexes[k], values[k]));
    // Returns the value from the first match and neither moves the current row nor settles an
    // edit, so it can serve calculate while the look-up dataset is in use elsewhere. It may still
    // read further rows.
    for (int row = 0; row < RecordCount() || (m_cursor && (FetchMore(), row < RecordCount())); ++row)
        if (matches(row, indexes, wanted, {})) return ValueAt(row, result);
    return QVariant();
}
