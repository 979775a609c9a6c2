#pragma once
#include <vector>

#include "run.h"
#include "steps.h"

namespace model {

// Cuts a failing sequence down: first to the step that failed, then leaves
// out ever smaller runs of steps for as long as the same promise still breaks.
// failure is updated to the failure of the shorter sequence.
std::vector<Step> shrink(std::vector<Step> steps, Failure& failure);

}  // namespace model
