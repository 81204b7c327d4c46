#pragma once
// An ordered set of attribute records. A set may hold several records of one
// name; lookups see the first. Sets are small, so lookups are a linear search
// by name content.
#include "Common/QGfx/QAttribute.h"

#include <cstddef>
#include <vector>

class QAttributes
{
public:
    QAttributes() = default;
    // [a]. Not explicit: a single key stands wherever a set is expected.
    QAttributes(const QAttribute& i_a);
    // [a, b] in this order, even when both have one name (lookups then see a).
    QAttributes(const QAttribute& i_a, const QAttribute& i_b);
    // A copy of s merged with [a]: a replaces the first record of its name and stands last.
    QAttributes(const QAttributes& i_s, const QAttribute& i_a);
    // A copy of s merged with t: t's records win.
    QAttributes(const QAttributes& i_s, const QAttributes& i_t);
    // The records of s, then a, nothing replaced: a is a default that s overrides.
    QAttributes(const QAttribute& i_a, const QAttributes& i_s);

    QAttributes(const QAttributes&) = default;
    QAttributes& operator=(const QAttributes&) = default;
    virtual ~QAttributes() = default;

    // A copy of the first record whose name equals the key's name, or the
    // unset "unnamed" record with a zero value. Only the key's name counts.
    QAttribute Find(const QAttribute& i_key) const;

    // Merges i_other into this set: for each record of i_other the first
    // record of its name here is removed, then all of i_other's records are
    // appended in order. An unset record still replaces, so the key then
    // reads as unset. Merging a set into itself changes nothing.
    void Merge(const QAttributes& i_other);

    std::size_t Size() const { return m_records.size(); }
    const QAttribute& operator[](std::size_t i_index) const { return m_records[i_index]; }
    std::vector<QAttribute>::const_iterator begin() const { return m_records.begin(); }
    std::vector<QAttribute>::const_iterator end() const { return m_records.end(); }

private:
    std::vector<QAttribute> m_records;
};
