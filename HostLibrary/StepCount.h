#pragma once
// The number of values from min to max in steps of step ((max - min) / step
// + 1, rounded), at least 2; a step that is not a positive finite number
// gives 2.
#include <cstdint>

int32_t LinearStepCount(double i_min, double i_max, double i_step);
