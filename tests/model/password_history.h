#pragma once
#include <optional>
#include <string>
#include <vector>

namespace model {

// The passwords in force, one after another; nothing stands for no password file.
class PasswordHistory {
public:
    using State = std::optional<std::u16string>;

    void enter(const State& state) {
        if (states_.back() != state) states_.push_back(state);
    }
    const State& current() const { return states_.back(); }
    // After a power cut: the latest, or the password in force before it; never none in place of a password.
    bool mayBeLeftByCut(const State& state) const {
        if (state == states_.back()) return true;
        return state && states_.size() >= 2 && state == states_[states_.size() - 2];
    }

private:
    std::vector<State> states_{State{}};
};

}  // namespace model
