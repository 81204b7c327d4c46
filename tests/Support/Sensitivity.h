#pragma once
// First-order error bounds for a model run on decoded card words.
//
// A word only tells its value to within one step, so a model of the card's
// arithmetic run on decoded values differs from the host-CPU arithmetic run
// on exact ones by, to first order, the sum over the inputs i of
// |dy/dtheta_i| x step_i. Sensitive<N> carries those derivatives through the
// model's own arithmetic (forward differentiation): seed input i with
// Input(value, i), run the model on Sensitive<N> instead of double, and
// Bound(y, steps) gives the bound of each output sample.
#include <array>
#include <cmath>
#include <cstddef>

namespace testsupport {

template <size_t N>
struct Sensitive {
    double value = 0.0;
    std::array<double, N> d{};

    Sensitive() = default;
    Sensitive(double i_value) : value(i_value) {}  // a constant: no derivatives

    static Sensitive Input(double i_value, size_t i_index)
    {
        Sensitive s(i_value);
        s.d[i_index] = 1.0;
        return s;
    }

    friend Sensitive operator+(const Sensitive& a, const Sensitive& b)
    {
        Sensitive r(a.value + b.value);
        for (size_t i = 0; i < N; ++i)
            r.d[i] = a.d[i] + b.d[i];
        return r;
    }
    friend Sensitive operator-(const Sensitive& a, const Sensitive& b)
    {
        Sensitive r(a.value - b.value);
        for (size_t i = 0; i < N; ++i)
            r.d[i] = a.d[i] - b.d[i];
        return r;
    }
    friend Sensitive operator*(const Sensitive& a, const Sensitive& b)
    {
        Sensitive r(a.value * b.value);
        for (size_t i = 0; i < N; ++i)
            r.d[i] = a.d[i] * b.value + a.value * b.d[i];
        return r;
    }
    Sensitive operator-() const { return Sensitive(0.0) - *this; }
};

// Sum of |dy/dtheta_i| x step_i.
template <size_t N>
double Bound(const Sensitive<N>& i_y, const std::array<double, N>& i_steps)
{
    double bound = 0.0;
    for (size_t i = 0; i < N; ++i)
        bound += std::fabs(i_y.d[i]) * i_steps[i];
    return bound;
}

} // namespace testsupport
