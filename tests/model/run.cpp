#include "run.h"

#include "world.h"

namespace model {

std::optional<Failure> play(const std::vector<Step>& steps) {
    Tally ignored;
    return play(steps, ignored);
}

std::optional<Failure> play(const std::vector<Step>& steps, Tally& tally) {
    World world(tally);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (std::optional<std::string> broken = world.step(steps[i])) return Failure{i, *broken};
    }
    return std::nullopt;
}

}  // namespace model
