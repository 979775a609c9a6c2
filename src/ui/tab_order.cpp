/*
 * Derives keyboard order from the form's control tree. Each call to tabOrder walks the tree
 * afresh, parents before their children, and nextInTabOrder steps through that list until it meets
 * a reachable control.
 */
#include "ui/tab_order.h"

#include <algorithm>

#include "ui/controls.h"
#include "ui/form.h"

namespace ui {
namespace {

void visitChildren(const Form& form, const Control* parent, std::vector<Control*>& order) {
    std::vector<Control*> children;
    for (Control* control : form.controls())
        if (control->parent() == parent) children.push_back(control);
    // Siblings with equal tabOrder keep the form's order.
    std::stable_sort(children.begin(), children.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder < b->tabOrder; });
    for (Control* child : children) {
        if (child->takesFocus()) order.push_back(child);
        visitChildren(form, child, order);
    }
}

}  // namespace

std::vector<Control*> tabOrder(const Form& form) {
    std::vector<Control*> order;
    visitChildren(form, nullptr, order);
    return order;
}

Control* nextInTabOrder(const Form& form, const Control* from, bool backward) {
    const std::vector<Control*> order = tabOrder(form);
    const int count = static_cast<int>(order.size());
    const auto at = std::find(order.begin(), order.end(), from);
    // From none, forward starts before the first and backward after the last.
    const int start = at != order.end() ? static_cast<int>(at - order.begin()) : (backward ? count : -1);
    // The last step lands on the starting control itself; an empty list skips the loop and its
    // division by zero.
    for (int step = 1; step <= count; ++step) {
        // Adding count mends a negative remainder: with 3 controls, one step back from 0 gives -1,
        // then 2.
        const int index = ((backward ? start - step : start + step) % count + count) % count;
        if (order[static_cast<std::size_t>(index)]->reachable()) return order[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

}  // namespace ui
