#pragma once
#include <QVariant>
#include <algorithm>
#include <memory>
#include <vector>

// The rows of a dataset: the values of a row side by side, rows in chunks that never move, and a list of row
// pointers in row order. Reading rows in, inserting or removing a row never moves the values of other rows.
class RowStore
{
public:
    // Removes every row; rows from now on have `stride` values.
    void Reset(size_t stride);
    size_t Stride() const { return m_stride; }
    int Count() const { return int(m_rows.size()); }
    QVariant *Row(int row) { return m_rows[size_t(row)]; }
    const QVariant *Row(int row) const { return m_rows[size_t(row)]; }
    // A new row of null values at the end or before `row`.
    QVariant *AppendRow();
    QVariant *InsertRow(int row);
    void RemoveRow(int row);
    // Puts the rows in the order of `less`; rows it finds equal keep theirs, and no value moves.
    template <class Less> void SortRows(Less less) { std::stable_sort(m_rows.begin(), m_rows.end(), less); }

private:
    QVariant *newRow();

    // Frees a chunk whose first `count` values were made.
    struct ChunkFree
    {
        size_t count;
        void operator()(QVariant *values) const;
    };
    using Chunk = std::unique_ptr<QVariant[], ChunkFree>;
    static Chunk newChunk(size_t count, bool large); // room for `count` values, none made yet

    size_t m_stride = 0;
    size_t m_chunkRows = 0; // rows of the last chunk
    size_t m_used = 0;      // rows handed out of the last chunk
    std::vector<Chunk> m_chunks;
    std::vector<QVariant *> m_rows;
};
