// Editing a dataset's rows and writing them back to the database.
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sequence.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QSqlQuery>
#include <optional>

namespace {

// Doubles inner quotes, so A"B becomes "A""B". Quoted names are case-sensitive in Firebird, which
// is why UpdateTable and the field names are upper-cased first.
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

bool Dataset::Modified() const
{
    return std::find(m_modified.begin(), m_modified.end(), true) != m_modified.end();
}

QStringList Dataset::ModifiedFields() const
{
    QStringList names;
    for (size_t i = 0; i < m_modified.size(); ++i)
        if (m_modified[i]) names << Def(int(i)).Name;
    return names;
}

int Dataset::AddRecordWriter(std::function<void()> writer)
{
    m_writers.append({++m_nextWriter, std::move(writer)});
    return m_nextWriter;
}

void Dataset::RemoveRecordWriter(int id)
{
    m_writers.removeIf([id](const auto &w) { return w.first == id; });
}

void Dataset::CheckBrowseMode()
{
    // A refused post throws out of here, so Insert and Append stop before they add a row.
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert) Post();
}

// Brings a value to the field's type so that cells can be compared and bound: null stays null,
// blank text empties a money field or any other field that is not text, and a field with no
// declared type takes the value as it is. For an integer field "12" becomes 12, " " becomes null
// and "12x" throws.
QVariant Dataset::normalize(int index, const QVariant &value) const
{
    const FieldDef &def = Def(index);
    if (value.isNull()) return QVariant();
    const bool isText = value.metaType() == QMetaType::fromType<QString>();
    if (def.IsMoney) {
        if (value.metaType() == QMetaType::fromType<Money>()) return value;
        if (isText)
            return value.toString().trimmed().isEmpty()
                       ? QVariant()
                       : QVariant::fromValue(Money::fromText(value.toString()));
        Param p;
        p.SetValue(value);
        return QVariant::fromValue(p.AsMoney());
    }
    if (!def.Type.isValid() || value.metaType() == def.Type) return value;
    if (isText && def.Type != QMetaType::fromType<QString>() && value.toString().trimmed().isEmpty())
        return QVariant();
    QVariant converted = value;
    if (value.metaType() == QMetaType::fromType<Money>()) converted = value.value<Money>().toText();
    if (!converted.convert(def.Type))
        throw EConvertError(
            QStringLiteral("\"%1\" is not a valid value for the field %2.").arg(value.toString(), def.Name));
    return converted;
}

// Writes one field of the current row or, while m_calcRow is set, one calculated cell of that row.
// Calculated cells take the value as given, with no state check, modified mark or signal; data
// fields pass through normalize, validation and the change handler.
void Dataset::setField(int index, const QVariant &value)
{
    const FieldDef &def = Def(index);
    if (def.Kind == FieldKind::Lookup && def.Pickable && m_calcRow < 0) {
        pickLookup(def, value);
        return;
    }
    if (def.Kind != FieldKind::Data) {
        if (m_calcRow < 0)
            throw AppError(
                QStringLiteral("The field %1 is calculated and cannot be modified.").arg(def.Name));
        cell(m_calcRow, index) = value;
        return;
    }
    if (m_calcRow >= 0)
        throw AppError(
            QStringLiteral("The field %1 cannot be modified while fields are calculated.").arg(def.Name));
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        throw AppError(QStringLiteral("The dataset is not in edit or insert mode."));
    if (def.ReadOnly) throw AppError(QStringLiteral("The field %1 cannot be modified.").arg(def.Name));
    const QVariant v = normalize(index, value);
    const QVariant old = cell(m_current, index);
    // Compared after normalize, so entering "12" over 12 leaves the row unmodified and runs no
    // handler.
    if (sameValue(old, v)) return;
    cell(m_current, index) = v;
    if (def.OnValidate) {
        try {
            // The validator reads the new value from the cell itself, so the cell is written
            // before the call and put back when it throws.
            def.OnValidate(Field(this, index));
        } catch (...) {
            cell(m_current, index) = old;
            Q_EMIT rowChanged(m_current);
            throw;
        }
    }
    m_modified[size_t(index)] = true;
    // The mark is set first, so OnChange sees the row as modified; calculation comes last to take
    // in fields the handler has changed.
    if (def.OnChange) def.OnChange(Field(this, index));
    calculate(m_current);
    Q_EMIT rowChanged(m_current);
}

// Picking a text in a look-up field changes its key field instead: the text is searched in the
// look-up rows and the key found there is set. Empty text clears the key; text not found throws.
void Dataset::pickLookup(const FieldDef &def, const QVariant &value)
{
    const QString text = value.toString();
    QVariant key;
    if (!text.isEmpty()) {
        if (!def.LookupDataset)
            throw AppError(QStringLiteral("The field %1 has no rows to pick from.").arg(def.Name));
        def.LookupDataset->Open();
        key = def.LookupDataset->Lookup(def.LookupResultField, {text}, def.LookupKeyField);
        if (key.isNull())
            throw AppError(TranslateText(12800, QStringLiteral("\"%1\" is not in the list.")).arg(text),
                           12800);
    }
    FieldByName(def.KeyField).SetValue(key);
}

void Dataset::Edit()
{
    requireActive();
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert) return;
    if (IsEmpty()) {
        Append();
        return;
    }
    // The copy of the whole row serves Cancel, which puts it back, and postUpdate, which finds the
    // row by its old key.
    const QVariant *values = m_rows.Row(m_current);
    m_original.assign(values, values + m_stride);
    m_modified.assign(m_stride, false);
    setState(DatasetState::Edit);
}

void Dataset::Insert()
{
    requireActive();
    CheckBrowseMode();
    insertRow(m_current < 0 ? 0 : m_current);
}

void Dataset::Append()
{
    requireActive();
    CheckBrowseMode();
    insertRow(RecordCount());
}

void Dataset::insertRow(int row)
{
    // The signal must precede the storage change, because a bound DatasetModel calls
    // beginInsertRows on it.
    Q_EMIT aboutToInsertRow(row);
    m_rows.InsertRow(row);
    m_current = row;
    m_bof = m_eof = false;
    m_original.clear();
    m_modified.assign(m_stride, false);
    setState(DatasetState::Insert);
    Q_EMIT rowInserted(row);
    if (OnNewRecord) {
        // The handler may set fields because the state is already Insert; if it throws, the row is
        // taken out again.
        try {
            OnNewRecord(*this);
        } catch (...) {
            Cancel();
            throw;
        }
    }
    calculate(row);
    Q_EMIT rowChanged(row);
    scrolled(true);
}

void Dataset::removeRow(int row)
{
    Q_EMIT aboutToRemoveRow(row);
    m_rows.RemoveRow(row);
    // The row that moves up becomes current, or else the new last one: of 5 rows, removing row 2
    // leaves 2 current, removing row 4 leaves 3, and removing an only row leaves -1.
    m_current = RecordCount() == 0 ? -1 : qMin(row, RecordCount() - 1);
    m_eof = RecordCount() == 0;
    m_bof = m_current <= 0;
    Q_EMIT rowRemoved(row);
}

void Dataset::Cancel()
{
    if (m_state == DatasetState::Edit) {
        std::copy(m_original.begin(), m_original.end(), m_rows.Row(m_current));
        m_original.clear();
        m_modified.clear();
        setState(DatasetState::Browse);
        Q_EMIT rowChanged(m_current);
    } else if (m_state == DatasetState::Insert) {
        // Browse is set before the row goes, so receivers of the removal signals do not find a
        // dataset still inserting a row that is gone.
        m_modified.clear();
        setState(DatasetState::Browse);
        removeRow(m_current);
        scrolled(true);
    }
}

// Writes the current row in a fixed order: record writers, BeforePost, the required check, the
// statement, then AfterPost. A refusal up to the statement leaves the state and m_original as they
// were, so the row can be corrected and posted again or cancelled.
void Dataset::Post()
{
    requireActive();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert) return;
    for (const auto &writer : std::as_const(m_writers))
        writer.second();
    // Opened before BeforePost and committed after AfterPost, so what both handlers do on this
    // connection belongs to the same unit as the row; details are told only after the commit.
    std::optional<Transaction> work;
    if (PostAsUnitOfWork) work.emplace(m_co);
    if (BeforePost) BeforePost(*this);
    checkRequired();
    try {
        if (m_state == DatasetState::Insert)
            postInsert();
        else
            postUpdate();
    } catch (const ERequiredValue &e) {
        // The engine's refusal of a field the page shows is told under the page's name for it.
        const int index = FieldIndex(e.Column());
        if (index < 0 || Def(index).Title.isEmpty()) throw;
        throw ERequiredValue(Def(index).Title, e.Column());
    }
    m_original.clear();
    m_modified.clear();
    setState(DatasetState::Browse);
    calculate(m_current);
    Q_EMIT rowChanged(m_current);
    if (AfterPost) AfterPost(*this);
    if (work) work->Commit();
    notifyDetails();
}

void Dataset::Delete()
{
    requireActive();
    if (m_state == DatasetState::Insert) {
        Cancel();
        return;
    }
    if (IsEmpty()) throw AppError(QStringLiteral("There is no row to delete."));
    // Drops a pending edit first, so the key values read below are the stored ones and not edited
    // ones; in browse state it does nothing.
    Cancel();
    if (!DeleteSQL.isEmpty()) {
        runUpdateSql(DeleteSQL);
    } else {
        const QStringList keys = keyFields();
        QStringList where;
        QVariantList values;
        for (const QString &k : keys) {
            where.append(quotedName(k) + QLatin1String(" = ?"));
            values.append(FieldByName(k).Value());
        }
        m_co.Run(QStringLiteral("delete from %1 where %2")
                     .arg(quotedName(UpdateTable.toUpper()), where.join(QLatin1String(" and "))),
                 values);
    }
    removeRow(m_current);
    scrolled(true);
}

// The key of the rows written back: KeyFields, else the primary key of UpdateTable.
QStringList Dataset::keyFields()
{
    if (UpdateTable.isEmpty()) throw AppError(QStringLiteral("This list cannot be changed."));
    QStringList keys;
    if (!KeyFields.isEmpty()) {
        for (const QString &k : KeyFields.split(u';', Qt::SkipEmptyParts))
            keys.append(k.trimmed().toUpper());
    } else {
        keys = m_co.Table(UpdateTable).KeyFields;
    }
    if (keys.isEmpty()) throw AppError(QStringLiteral("The table %1 has no key.").arg(UpdateTable));
    for (const QString &k : std::as_const(keys))
        if (FieldIndex(k) < 0)
            throw AppError(QStringLiteral("The key field %1 is not among the dataset's fields.").arg(k));
    return keys;
}

// A field the page requires, or shows while the table cannot store it empty, is refused under the page's name
// for it, before the database would refuse it in its own words.
void Dataset::checkRequired()
{
    for (int i = 0; i < m_dataCount; ++i) {
        const FieldDef &def = Def(i);
        const QVariant &value = cell(m_current, i);
        if (def.Required && (value.isNull() || (value.metaType() == QMetaType::fromType<QString>() &&
                                                value.toString().trimmed().isEmpty())))
            throw ERequiredValue(def.Title.isEmpty() ? ColumnCaption(def.Name) : def.Title, QString());
        if (def.Title.isEmpty() || !value.isNull() || UpdateTable.isEmpty()) continue;
        // Keys are the generator's (or a trigger's) to fill, when the row is written.
        const TableInfo table = m_co.Table(UpdateTable);
        if (table.Required.contains(def.Name.toUpper()) && !table.KeyFields.contains(def.Name.toUpper()))
            throw ERequiredValue(def.Title, QString());
    }
}

void Dataset::postInsert()
{
    if (!InsertSQL.isEmpty()) {
        runUpdateSql(InsertSQL);
        return;
    }
    if (UpdateTable.isEmpty()) throw AppError(QStringLiteral("This list cannot be changed."));
    const TableInfo table = m_co.Table(UpdateTable);
    // The number is taken only when the cell is empty. After a refused insert the cell still holds
    // it, so posting again takes no second one.
    if (m_sequence) {
        const int index = FieldByName(m_sequenceField).Index();
        if (cell(m_current, index).isNull()) {
            cell(m_current, index) = normalize(index, m_sequence->GetNextValue());
            m_modified[size_t(index)] = true;
        }
    }
    QStringList columns, marks, returning;
    QVariantList values;
    QList<int> returned;
    for (int i = 0; i < m_dataCount; ++i) {
        const QString column = Def(i).Name.toUpper();
        // Fields that are no column of the table, such as those joined from another one, are
        // neither written nor read back.
        if (!table.Columns.contains(column)) continue;
        returning.append(quotedName(column));
        returned.append(i);
        // Only modified fields are listed, so the table's defaults fill the rest, and the
        // returning clause brings the columns back as stored. With NAME alone set: insert into
        // "ITEM" ("NAME") values (?) returning "ID","NAME".
        if (m_modified[size_t(i)]) {
            columns.append(quotedName(column));
            marks.append(QStringLiteral("?"));
            values.append(cell(m_current, i));
        }
    }
    QString sql = QStringLiteral("insert into %1 ").arg(quotedName(UpdateTable.toUpper()));
    sql += columns.isEmpty() ? QStringLiteral("default values")
                             : QStringLiteral("(%1) values (%2)").arg(columns.join(u','), marks.join(u','));
    if (!returning.isEmpty()) sql += QLatin1String(" returning ") + returning.join(u',');
    QSqlQuery q = m_co.Run(sql, values);
    if (q.next())
        for (qsizetype k = 0; k < returned.size(); ++k)
            cell(m_current, returned[k]) = fromDriver(returned[k], q.value(int(k)));
}

void Dataset::postUpdate()
{
    // A given statement replaces all of this, as InsertSQL does for inserts, and the cells are not
    // refreshed from its result.
    if (!ModifySQL.isEmpty()) {
        runUpdateSql(ModifySQL);
        return;
    }
    const QStringList keys = keyFields();
    const TableInfo table = m_co.Table(UpdateTable);
    QStringList sets, returning, where;
    QVariantList values;
    QList<int> returned;
    for (int i = 0; i < m_dataCount; ++i) {
        const QString column = Def(i).Name.toUpper();
        if (!table.Columns.contains(column)) continue;
        returning.append(quotedName(column));
        returned.append(i);
        if (m_modified[size_t(i)]) {
            sets.append(quotedName(column) + QLatin1String(" = ?"));
            values.append(cell(m_current, i));
        }
    }
    // Nothing to write, for instance when only joined fields were changed; Post still finishes
    // normally.
    if (sets.isEmpty()) return;
    for (const QString &k : keys) {
        where.append(quotedName(k) + QLatin1String(" = ?"));
        // The key's value before the edit finds the row even when the key itself was changed: from
        // 5 to 7 it sets 7 where the key is 5. These values follow those of the set list, in the
        // order of the question marks.
        values.append(m_original[size_t(FieldIndex(k))]);
    }
    const QString sql = QStringLiteral("update %1 set %2 where %3 returning %4")
                            .arg(quotedName(UpdateTable.toUpper()), sets.join(u','),
                                 where.join(QLatin1String(" and ")), returning.join(u','));
    QSqlQuery q = m_co.Run(sql, values);
    if (q.numRowsAffected() == 0)
        throw AppError(QStringLiteral("The row was deleted or its key changed on another workstation. "
                                      "Refresh the list and try again."));
    if (q.next())
        for (qsizetype k = 0; k < returned.size(); ++k)
            cell(m_current, returned[k]) = fromDriver(returned[k], q.value(int(k)));
}

// Runs a statement given for writing back: ":name" is the field's value, ":OLD_name" its value before the
// edit.
void Dataset::runUpdateSql(const QString &sql)
{
    const ParsedSql parsed = ParseParams(sql);
    QVariantList values;
    for (const QString &name : parsed.Names) {
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        const int index = FieldIndex(old ? name.mid(4) : name);
        if (index < 0)
            throw AppError(QStringLiteral("The statement names no field of the dataset: %1.").arg(name));
        // While editing, :OLD_ID takes ID from m_original and :ID the edited cell. In an insert,
        // and in Delete after its Cancel, m_original is empty, so both give the current cell.
        values.append(old && !m_original.empty() ? m_original[size_t(index)] : cell(m_current, index));
    }
    m_co.Run(parsed.Sql, values);
}
