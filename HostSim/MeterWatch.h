#pragma once
// The meters of an instance as a workstation watches them over a whole
// render: one reading per idle tick, keeping each meter's extreme. For an
// output or input meter that is its highest reading; for a gain-reduction
// meter (whose reading is the gain left, 1.0 for none) its lowest, the
// deepest reduction.
#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

class Instance;

struct MeterExtreme {
    std::string name;
    int32_t kind = 0;  // 0 input, 1 output, 2 gain reduction
    bool reduction = false;
    bool seen = false;     // a reading was taken
    double extreme = 0.0;  // 0..1 of full scale
};

class MeterWatch {
public:
    explicit MeterWatch(Instance& i_instance);

    // One reading of every meter.
    void Read();
    const std::vector<MeterExtreme>& Meters() const { return m_meters; }

private:
    Instance& m_instance;
    std::vector<MeterExtreme> m_meters;
    std::vector<int32_t> m_values;
};

} // namespace hostsim
