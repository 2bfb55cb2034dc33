#pragma once
#include <QString>

class Connection;

// A generator of new keys on the server. Every workstation draws from the same generator, so keys never clash
// (reading max() back would).
class Sequence
{
public:
    Sequence(Connection &co, const QString &SequenceName) : m_co(co), m_name(SequenceName) {}

    const QString &SequenceName() const { return m_name; }
    qint64 GetNextValue();

private:
    Connection &m_co;
    QString m_name;
};
