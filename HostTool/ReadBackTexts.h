#pragma once
// The texts the editor command prints for control values: each one the
// text that `--set NAME=TEXT` on an instance in the same state reads back
// to the very value, so that a value set by hand and printed sets again
// as it was. A control's own text rounds: a drag that stops between two
// steps of a continuous control (Blend at 54.6875) shows "54.7", which
// sets 54.7; the number then takes as many more digits as it needs
// ("54.6875"). Each text is tried as --set takes it, on a scratch instance
// of the type restored to the state the value was read in.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostSim/StateChunks.h"

namespace hostsim {
class Host;
class Instance;
}

namespace hosttool {

class ReadBackTexts {
public:
    // The scratch instance of i_typeID is made in io_host when first needed.
    ReadBackTexts(hostsim::Host& io_host, uint32_t i_typeID);
    ~ReadBackTexts();
    ReadBackTexts(const ReadBackTexts&) = delete;
    ReadBackTexts& operator=(const ReadBackTexts&) = delete;

    // The text for i_value of control i_number (host number) of an instance
    // in i_state: i_shown (the control's own text for it) when --set reads
    // that back to i_value, else the shortest that adds digits to its number
    // and does; i_shown when none does (a list's item, a text that is no
    // number).
    std::string Text(const std::vector<hostsim::StateChunk>& i_state, int32_t i_number, int32_t i_value,
                     const std::string& i_shown);

private:
    // The value --set stores for the text; none when it refuses the text.
    std::optional<int32_t> Reads(const std::vector<hostsim::StateChunk>& i_state, int32_t i_number,
                                 const std::string& i_text);
    std::string MoreDigits(const std::vector<hostsim::StateChunk>& i_state, int32_t i_number, int32_t i_value,
                           const std::string& i_shown);

    hostsim::Host& m_host;
    uint32_t m_typeID;
    std::unique_ptr<hostsim::Instance> m_scratch;
};

} // namespace hosttool
