#pragma once

class QFileDialog;

namespace ui::qt {

// Qt's own file dialog keeps its view's selection in step with the names
// typed into its name field, and answers the selection when asked for the
// chosen files. With a filtering model between the view and the file system
// model (the one that keeps hidden items out), it compares the rows of the
// one with the rows of the other: each edit then undoes what the one before
// selected, and of `"a.txt" "c.txt" "файл.txt"` the dialog chose only one.
// This puts the selection right after every edit: the rows of every typed
// name, or none when a typed name has no row (a hidden item typed by name,
// a folder not listed yet), so that the dialog takes the names as typed.
// The dialog must have its filtering model already.
void keepTypedNamesSelected(QFileDialog& dialog);

}  // namespace ui::qt
