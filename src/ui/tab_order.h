#pragma once
#include <vector>

namespace ui {

class Control;
class Form;

// The controls the keyboard focus can rest on, in the order Tab visits them:
// the form's own controls by their tab order, each followed by its children
// in theirs (creation order among equal tab orders). Hidden ones are listed
// too: the focus passes over whatever cannot be seen when it moves.
std::vector<Control*> tabOrder(const Form& form);

// Where Tab (Shift+Tab: backward) takes the focus from `from` among the
// controls the user can see and use (Control::reachable): from none, the
// first (the last going backward); `from` itself when it is the only one;
// nullptr when none can take it.
Control* nextInTabOrder(const Form& form, const Control* from, bool backward);

}  // namespace ui
