/*
 * Picks a suggestion by edit distance, comparing lower-cased copies but answering the candidate as
 * it is spelled.
 */
#include "HostTool/NearestName.h"

#include <algorithm>

#include "HostSim/NoCase.h"

namespace hosttool {

size_t EditDistance(const std::string& i_a, const std::string& i_b)
{
    // One row of the distance table is enough: diagonal keeps the value up and to the left, which
    // the row has already overwritten.
    std::vector<size_t> row(i_b.size() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= i_a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= i_b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (i_a[i - 1] == i_b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

std::string NearestName(const std::string& i_text, const std::vector<std::string>& i_candidates, size_t i_limit)
{
    const std::string text = hostsim::Lower(i_text);
    std::string nearest;
    size_t best = i_limit + 1;
    for (const std::string& candidate : i_candidates) {
        const size_t distance = EditDistance(text, hostsim::Lower(candidate));
        // Strictly nearer, so the first of equals wins. The floor of 2 lets a one-letter text
        // match at one edit, if i_limit allows it.
        if (distance < best && distance < std::max<size_t>(text.size(), 2)) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

} // namespace hosttool
