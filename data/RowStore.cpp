#include "data/RowStore.h"

void RowStore::Reset(size_t stride)
{
    m_rows.clear();
    m_chunks.clear();
    m_stride = stride;
    m_chunkRows = 0;
    m_used = 0;
}

QVariant *RowStore::newRow()
{
    if (m_used == m_chunkRows) {
        // Chunks double from a few rows up to 8192 values: a query of one row makes and frees little, a long
        // one still takes few chunks.
        const size_t most = std::max<size_t>(1, 8192 / std::max<size_t>(1, m_stride));
        m_chunkRows = std::min(most, std::max<size_t>(4, m_chunkRows * 2));
        m_chunks.push_back(std::make_unique<QVariant[]>(m_chunkRows * m_stride));
        m_used = 0;
    }
    return m_chunks.back().get() + m_stride * m_used++;
}

QVariant *RowStore::AppendRow()
{
    m_rows.push_back(newRow());
    return m_rows.back();
}

QVariant *RowStore::InsertRow(int row)
{
    QVariant *values = newRow();
    m_rows.insert(m_rows.begin() + row, values);
    return values;
}

void RowStore::RemoveRow(int row)
{
    QVariant *values = m_rows[size_t(row)];
    std::fill(values, values + m_stride, QVariant()); // the slot stays unused until the next Reset
    m_rows.erase(m_rows.begin() + row);
}
