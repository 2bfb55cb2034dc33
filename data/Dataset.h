#pragma once
#include "data/RowStore.h"
#include "data/SqlText.h"
#include "foundation/text/Money.h"
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Connection;
class Dataset;
class Sequence;
class Field;
class QSqlQuery;
class QSqlRecord;

enum class DatasetState
{
    Inactive,
    Browse,
    Edit,
    Insert
};
enum class FieldKind
{
    Data,
    Calculated,
    Lookup
};

// How Locate compares texts.
struct LocateOptions
{
    bool CaseInsensitive = false;
    bool PartialKey = false; // the field's text begins with the value
};

// How a column of a dataset behaves, kept across re-opens. Declared before Open for calculated and look-up
// fields and for the events of a data column; the rest is filled from the query when it opens.
struct FieldDef
{
    QString Name;
    FieldKind Kind = FieldKind::Data;
    QMetaType Type;
    bool IsMoney = false;   // a DECIMAL/NUMERIC column with up to four decimals: held as Money
    bool FixedChar = false; // a CHAR column: trailing blanks are dropped on reading
    bool ReadOnly = false;
    // Look-up fields: the row of LookupDataset whose LookupKeyField equals this row's KeyField gives
    // LookupResultField.
    QString KeyField;
    QPointer<Dataset> LookupDataset;
    QString LookupKeyField;
    QString LookupResultField;
    // A look-up field the user sets by picking one of the look-up rows' texts: KeyField then takes that row's
    // key (an empty text clears it). Grids offer the texts as a list.
    bool Pickable = false;
    // Runs with the new value in place; raising refuses it and the old value comes back.
    std::function<void(const Field &)> OnValidate;
    // Runs after a value was accepted.
    std::function<void(const Field &)> OnChange;
    // The name the page shows the field under (a grid's column title). A field with a title that its table
    // requires (NOT NULL without a default) is refused by Post, naming it, when it is left null.
    QString Title;
    // The page asks for a value though the table would store the row without one: Post refuses the row while
    // the field is null or blank, naming it.
    bool Required = false;
    // A number pattern (FormatFloat) for showing the value; empty: the value's own text.
    QString DisplayFormat;
    // The shown text of a value, and a typed text turned into a value.
    std::function<void(const Field &, QString &text)> OnGetText;
    std::function<void(const Field &, const QString &text)> OnSetText;
};

// Reading and writing a value of one type; shared by fields and parameters.
class ValueAccess
{
public:
    virtual ~ValueAccess() = default;
    virtual QVariant Value() const = 0;
    virtual void SetValue(const QVariant &value) const = 0;

    bool IsNull() const { return Value().isNull(); }
    void Clear() const { SetValue(QVariant()); }
    QString AsString() const;
    void SetAsString(const QString &v) const { SetValue(v); }
    // Amounts are rounded to whole numbers.
    int AsInteger() const { return int(AsLargeInt()); }
    void SetAsInteger(int v) const { SetValue(v); }
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 v) const { SetValue(v); }
    double AsFloat() const;
    void SetAsFloat(double v) const { SetValue(v); }
    // Money from a DECIMAL column, a number or a text; zero for null.
    Money AsMoney() const;
    void SetAsMoney(Money v) const { SetValue(QVariant::fromValue(v)); }
    QDateTime AsDateTime() const { return Value().toDateTime(); }
    void SetAsDateTime(const QDateTime &v) const { SetValue(v); }
};

// A named parameter of a dataset's statement (":orderid").
class Param : public ValueAccess
{
public:
    explicit Param(const QString &name = QString()) : m_name(name) {}
    const QString &Name() const { return m_name; }
    QVariant Value() const override { return m_value; }
    void SetValue(const QVariant &value) const override { m_value = value; }

private:
    QString m_name;
    mutable QVariant m_value;
};

// A column of a dataset at its active row (the current row; the row being calculated inside OnCalcFields).
// A handle: cheap to copy, valid while the dataset's fields stay the same.
class Field : public ValueAccess
{
public:
    Field(Dataset *ds, int index) : m_ds(ds), m_index(index) {}
    Dataset &DataSet() const { return *m_ds; }
    int Index() const { return m_index; }
    const QString &FieldName() const;
    const FieldDef &Def() const;
    QVariant Value() const override;
    // Needs the dataset in edit or insert state (calculated fields: inside OnCalcFields).
    void SetValue(const QVariant &value) const override;
    // The text shown for the value (in DisplayFormat, then OnGetText), and a typed text stored (OnSetText,
    // else as it is).
    QString DisplayText() const;
    void SetDisplayText(const QString &text) const;
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly) const;

private:
    Dataset *m_ds;
    int m_index;
};

// The rows of a query held in memory with a current row, edited in place and written back row by row: the
// dataset of the database components that every window works with.
//
// Writing back: INSERT, UPDATE and DELETE are generated for UpdateTable by its key (the primary key unless
// KeyFields says otherwise), or taken from InsertSQL, ModifySQL and DeleteSQL, whose parameters name fields
// (":name" the new value, ":OLD_name" the value before the edit). A generated UPDATE writes only the changed
// columns; a generated INSERT writes the assigned columns and reads the whole stored row back (defaults, keys
// set by triggers). A key field with a Sequence gets its value from the generator when a new row is posted
// without one.
class Dataset : public QObject
{
    Q_OBJECT
public:
    explicit Dataset(Connection &co, QObject *parent = nullptr);
    ~Dataset() override;

    Connection &Conn() const { return m_co; }

    // Setting the text closes the dataset, unless KeepRows: the rows read stay until Reopen reads the new
    // statement's. Parameters keep the values of names that stay.
    void SetSQL(const QString &sql, bool KeepRows = false);
    const QString &SQL() const { return m_sql; }
    Param &ParamByName(const QString &name);
    const QList<Param> &Params() const { return m_params; }

    QString UpdateTable;
    QString KeyFields; // "a;b"
    QString InsertSQL, ModifySQL, DeleteSQL;
    // Reads one row again by its key (RefreshRow): the dataset's columns; its parameters name key fields or
    // parameters of the dataset.
    QString RefreshSQL;
    void SetSequence(Sequence *sequence, const QString &sequenceField);

    // The parameters named like fields of the master are taken from the master's current row, and the dataset
    // follows the master: it opens again whenever they change.
    void SetMasterSource(Dataset *master);
    Dataset *MasterSource() const { return m_master; }

    // The definition of a field by name, kept across re-opens: set its events and flags here.
    FieldDef &DefineField(const QString &name);
    void AddCalculatedField(const QString &name);
    void AddLookupField(const QString &name, const QString &keyField, Dataset *lookupDataset,
                        const QString &lookupKeyField, const QString &lookupResultField);

    // Runs before Open reads the rows (look-up sources are opened here); raising leaves the dataset closed.
    std::function<void(Dataset &)> BeforeOpen;
    std::function<void(Dataset &)> OnNewRecord;
    std::function<void(Dataset &)> BeforePost; // raising refuses the post; the row stays in editing
    std::function<void(Dataset &)> AfterPost;
    // Post writes the row and runs AfterPost in one unit of work: a cascade of AfterPost stands or falls with
    // the row.
    bool PostAsUnitOfWork = false;
    std::function<void(Dataset &)> AfterScroll;
    std::function<void(Dataset &)> OnCalcFields;

    // Rows read at a time: 0 reads every row at Open; more reads that many, and the rest as they are asked
    // for (FetchMore, moving past the last row read, Locate, Lookup, Last).
    int FetchRows = 0;

    // Fields "a;b" by which the rows are put in order once read, ascending, nulls first as the server orders
    // them (texts by their characters, not by a collation): a statement of wide rows then needs no ORDER BY,
    // whose sort on the server copies every selected column. Needs every row read at Open (FetchRows 0).
    QString SortFields;

    // Runs the query and reads its rows (see FetchRows); nothing when already open. Close drops the rows and
    // any edit.
    void Open();
    void Close();
    // Runs a statement that returns no rows; RowsAffected tells how many it changed.
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }
    // Reads the rows again and stays on the row with the same key (or the same position).
    void Refresh();
    // Reads the row of the key KeyValues (a value for each key field) again through RefreshSQL, and puts it
    // in place of the row with that key, or after the last row when none has it; the current row stays (an
    // empty dataset moves to the new row). Answers false, the rows unchanged, when the statement reads no
    // row.
    bool RefreshRow(const QVariantList &KeyValues);
    // Reads the rows again from the first, as Open does (opening a closed dataset), without closing first:
    // views are told once, and details read again only when the current row's parameters change.
    void Reopen();

    bool Active() const { return m_state != DatasetState::Inactive; }
    DatasetState State() const { return m_state; }
    // The rows read so far.
    int RecordCount() const { return m_rows.Count(); }
    // The query has rows not read yet; FetchMore reads the next FetchRows of them, FetchAll the rest.
    bool CanFetchMore() const { return m_cursor != nullptr; }
    void FetchMore();
    void FetchAll();
    bool IsEmpty() const { return m_rows.Count() == 0; }
    int CurrentRow() const { return m_current; } // -1 when empty
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    void First();
    void Last();
    void Next();
    void Prior();
    void SetCurrentRow(int row);

    // Fields with "a;b" and as many values: moves to the first matching row and answers whether there was
    // one.
    bool Locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    bool Locate(const QString &field, const QVariant &value, LocateOptions options = {})
    {
        return Locate(field, QVariantList{value}, options);
    }
    // The result field of the first row matching the key fields, without moving; null when none matches.
    QVariant Lookup(const QString &keyFields, const QVariantList &values, const QString &resultField);

    int FieldCount() const { return int(m_defs.size()); }
    Field Fields(int index);
    Field FieldByName(const QString &name);
    int FieldIndex(const QString &name) const; // -1 when there is no such field
    const FieldDef &Def(int index) const { return *m_defs[size_t(index)]; }
    QVariant ValueAt(int row, int index) const { return m_rows.Row(row)[index]; }
    // The shown text of a field in any row (OnGetText runs with that row active).
    QString DisplayTextAt(int row, int index);

    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const;
    // The names of the fields written since Edit or Insert.
    QStringList ModifiedFields() const;
    // Posts an edited or inserted row; nothing in browse state.
    void CheckBrowseMode();

    // Bound editors that hold typed text not yet written: Post runs these first, and their errors stop it.
    int AddRecordWriter(std::function<void()> writer);
    void RemoveRecordWriter(int id);

Q_SIGNALS:
    void aboutToReset();
    void reset();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    // Rows read on after the first ones: first to last are about to follow the rows read so far.
    void aboutToAppendRows(int first, int last);
    void rowsAppended();
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged();

private:
    friend class Field;
    // Both null, or both set and equal.
    static bool sameValue(const QVariant &a, const QVariant &b);
    int activeRow() const { return m_calcRow >= 0 ? m_calcRow : m_current; }
    QVariant &cell(int row, int index) { return m_rows.Row(row)[index]; }
    void requireActive() const;
    void requireBrowse() const;
    void setState(DatasetState state);
    void setField(int index, const QVariant &value);
    void pickLookup(const FieldDef &def, const QVariant &value);
    QVariant normalize(int index, const QVariant &value) const;
    QVariantList paramValues(const QStringList &names) const;
    // Takes the parameters from the master's current row when `apply`; answers whether any differs.
    bool fillFromMaster(bool apply);
    void fetch();
    void sortRows();
    // Reads up to Count rows of the open cursor (all with a negative Count), announced to the views when
    // Announce; answers how many it read.
    int readRows(int Count, bool Announce);
    void reopen(bool keepPosition);
    void buildFields(const QSqlRecord &record);
    QVariant fromDriver(int index, QVariant value) const;
    // Converts the data values of a row just read as fromDriver does.
    void convertRow(QVariant *row);
    void calculate(int row);
    void scrolled(bool force = false);
    void notifyDetails();
    void masterChanged();
    void insertRow(int row);
    void removeRow(int row);
    QStringList keyFields();
    void checkRequired();
    void postInsert();
    void postUpdate();
    void runUpdateSql(const QString &sql);
    bool matches(int row, const QList<int> &fields, const QVariantList &values, LocateOptions options) const;

    Connection &m_co;
    QString m_sql;
    QList<Param> m_params;
    ParsedSql m_parsed;
    // RefreshSQL as last parsed, and what it was parsed from: a row is read again after every add.
    QString m_refreshText;
    ParsedSql m_refreshParsed;
    // Definitions made by the program (events, calculated and look-up fields) and those of the open query;
    // a definition made by the program is shared by both lists and so outlives a re-open.
    QList<std::shared_ptr<FieldDef>> m_declared;
    std::vector<std::shared_ptr<FieldDef>> m_defs;
    // The index of each field name as asked (any case), -1 for none; emptied with the fields.
    static constexpr qsizetype MaxFieldIndexes = 512;
    mutable QHash<QString, int> m_fieldIndexes;
    int m_dataCount = 0;
    size_t m_stride = 0;
    RowStore m_rows;
    std::unique_ptr<QSqlQuery> m_cursor; // while the query has rows not read yet
    // A data column that fromDriver changes. CHAR columns hold codes and flags of few distinct values: the
    // rows read share one copy of each of the first texts met instead of a trimmed copy each.
    struct ConvertedColumn
    {
        int Index;
        bool FixedChar;
        std::vector<QString> Texts;
    };
    std::vector<ConvertedColumn> m_converted;
    int m_current = -1;
    int m_calcRow = -1;
    bool m_bof = true;
    bool m_eof = true;
    DatasetState m_state = DatasetState::Inactive;
    std::vector<QVariant> m_original; // the row before Edit
    std::vector<bool> m_modified;
    int m_rowsAffected = 0;
    Sequence *m_sequence = nullptr;
    QString m_sequenceField;
    QPointer<Dataset> m_master;
    QList<QPointer<Dataset>> m_details;
    int m_lastScrolledRow = -2;
    QList<std::pair<int, std::function<void()>>> m_writers;
    int m_nextWriter = 0;
};
