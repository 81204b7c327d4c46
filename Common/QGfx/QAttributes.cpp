/*
 * Keeps attribute records in a vector whose order decides lookups: Find stops at the first match,
 * so a record appended behind another of its name stays hidden.
 */
#include "Common/QGfx/QAttributes.h"

QAttributes::QAttributes(const QAttribute& i_a) : m_records{i_a} {}

QAttributes::QAttributes(const QAttribute& i_a, const QAttribute& i_b) : m_records{i_a, i_b} {}

QAttributes::QAttributes(const QAttributes& i_s, const QAttribute& i_a) : m_records(i_s.m_records)
{
    Merge(QAttributes(i_a));
}

QAttributes::QAttributes(const QAttributes& i_s, const QAttributes& i_t) : m_records(i_s.m_records)
{
    Merge(i_t);
}

QAttributes::QAttributes(const QAttribute& i_a, const QAttributes& i_s) : m_records(i_s.m_records)
{
    m_records.push_back(i_a);
}

QAttribute QAttributes::Find(const QAttribute& i_key) const
{
    for (const QAttribute& record : m_records)
    {
        if (record.HasSameName(i_key))
            return record;
    }
    return QAttribute();
}

void QAttributes::Merge(const QAttributes& i_other)
{
    // The loop below erases from the vector it would be walking, and a vector cannot insert its
    // own range.
    if (&i_other == this)
        return;
    for (const QAttribute& incoming : i_other.m_records)
    {
        // One match is removed per incoming record: [x1, x2, y1] merged with [x3] becomes [x2, y1,
        // x3].
        for (auto it = m_records.begin(); it != m_records.end(); ++it)
        {
            if (it->HasSameName(incoming))
            {
                m_records.erase(it);
                break;
            }
        }
    }
    m_records.insert(m_records.end(), i_other.m_records.begin(), i_other.m_records.end());
}
