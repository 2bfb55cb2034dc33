#include "data/RowStore.h"
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

// The first chunks suit a small dataset; the chunks after them fill a huge page each, which the system can
// give in one step where it would otherwise fault in hundreds of small pages one at a time: most of the cost
// of reading many rows was the memory first touched.
constexpr size_t FirstChunkValues = 8192;
constexpr size_t HugePageBytes = size_t(2) << 20;
constexpr size_t LargeChunkValues = HugePageBytes / sizeof(QVariant);

} // namespace

void RowStore::ChunkFree::operator()(QVariant *values) const
{
    std::destroy_n(values, count);
    std::free(values);
}

RowStore::Chunk RowStore::newChunk(size_t count, bool large)
{
    const size_t bytes = count * sizeof(QVariant);
    const size_t pages = (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    void *memory = large ? std::aligned_alloc(HugePageBytes, pages) : std::malloc(std::max<size_t>(1, bytes));
    if (!memory) throw std::bad_alloc();
    // Only advice: without huge pages the chunk works the same.
    if (large) madvise(memory, pages, MADV_HUGEPAGE);
    // The values of a row are made as the row is handed out, while its memory is at hand in the cache.
    return Chunk(static_cast<QVariant *>(memory), ChunkFree{0});
}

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
        // Chunks double from a few rows up to FirstChunkValues values: a query of one row makes and frees
        // little. Past that, each chunk fills a huge page.
        const size_t stride = std::max<size_t>(1, m_stride);
        const size_t most = std::max<size_t>(1, FirstChunkValues / stride);
        const bool large = m_chunkRows >= most;
        m_chunkRows = large ? std::max<size_t>(1, LargeChunkValues / stride)
                            : std::min(most, std::max<size_t>(4, m_chunkRows * 2));
        m_chunks.push_back(newChunk(m_chunkRows * m_stride, large));
        m_used = 0;
    }
    Chunk &chunk = m_chunks.back();
    QVariant *values = chunk.get() + m_stride * m_used++;
    std::uninitialized_value_construct_n(values, m_stride);
    chunk.get_deleter().count += m_stride;
    return values;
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
