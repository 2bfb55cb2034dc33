/*
 * Joins message and detail once, at construction; m_utf8 is declared last because fullText() reads
 * the members initialised before it.
 */
#include "foundation/system/Errors.h"

AppError::AppError(const QString &message, int textNo, const QString &detail)
    : m_message(message), m_textNo(textNo), m_detail(detail), m_utf8(fullText().toUtf8())
{
}

QString AppError::fullText() const
{
    if (m_detail.isEmpty())
        return m_message;
    if (m_message.isEmpty())
        return m_detail;
    return m_message + QLatin1Char(' ') + m_detail;
}
