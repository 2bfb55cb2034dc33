#include "data/Sequence.h"
#include "data/Connection.h"

qint64 Sequence::GetNextValue()
{
    // The name is the program's own (a generator named in code), never outside input.
    return m_co.SelectValue(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(m_name))
        .toLongLong();
}
