#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// The kinds of old desktop-database columns as the reader hands them on.
enum class TMdbKind
{
    Integer, // Byte, Integer, Long Integer: qint64
    Float,   // Single, Double: double
    Money,   // Currency: its exact decimal text with four places
    Date,    // Date/Time: QDateTime
    Bool,    // Yes/No: 0 or 1, never null
    Text,    // Text: QString
    Memo,    // Memo: QString
    Binary,  // OLE object and binary: QByteArray
};

struct TMdbColumn
{
    QString Name;
    TMdbKind Kind;
    int Size = 0;            // characters of a Text column
    bool AutoNumber = false; // a COUNTER key
};

// Reads an old desktop database (".mdb") through libmdb, opened read-only: the file is never written. Values
// are exact: a currency keeps its decimal text, a null is read from the row's null mask (a bound value alone
// cannot tell NULL from ''). No password is needed. Raises EFileError when the file cannot be opened.
class TMdbReader
{
public:
    explicit TMdbReader(const QString &Path);
    ~TMdbReader();
    TMdbReader(const TMdbReader &) = delete;
    TMdbReader &operator=(const TMdbReader &) = delete;

    // The user tables, in the file's order.
    QStringList TableNames() const;
    QList<TMdbColumn> Columns(const QString &Table) const;
    // Calls Row with one value per column (a null QVariant for NULL) for every row, in the file's order.
    void ReadRows(const QString &Table, const std::function<void(const QVariantList &)> &Row) const;

private:
    struct Handle;
    std::unique_ptr<Handle> m;
};
