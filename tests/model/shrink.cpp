/*
 * Plays shortened copies of a failing run and keeps a cut only if the same kind of promise breaks
 * again. The steps and their failure are replaced together, so the pair handed back always comes
 * from one play.
 */
#include "shrink.h"

#include <cctype>
#include <string>

namespace model {
namespace {

// The promise a failure broke, without the numbers that name its target.
std::string promise(const std::string& what) {
    std::string kind;
    for (const char c : what)
        if (!std::isdigit(static_cast<unsigned char>(c))) kind += c;
    return kind;
}

}  // namespace

std::vector<Step> shrink(std::vector<Step> steps, Failure& failure) {
    steps.resize(failure.step + 1);
    const std::string broken = promise(failure.what);
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t start = 0; start < steps.size();) {
            std::vector<Step> shorter(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(start));
            if (start + chunk < steps.size())
                shorter.insert(shorter.end(), steps.begin() + static_cast<std::ptrdiff_t>(start + chunk), steps.end());
            // An empty sequence counts as not failing, so at least one step remains.
            const std::optional<Failure> again = shorter.empty() ? std::nullopt : play(shorter);
            if (again && promise(again->what) == broken) {
                shorter.resize(again->step + 1);
                steps = std::move(shorter);
                failure = *again;
            } else {
                // Only a stretch that is needed moves start on; after a cut, the following steps
                // have slid into its place.
                start += chunk;
            }
        }
        if (chunk == 1) break;
    }
    return steps;
}

}  // namespace model
