#pragma once
#include <QString>
#include <map>

#include "ui/desktop.h"

class QWidget;

namespace ui::qt {

class FormWindow;

// The desktop as Qt offers it: message boxes, the file dialogs, the desktop's
// default handler for paths and addresses, the wait cursor, and the windows
// of the forms it shows.
class QtDesktop : public Desktop {
public:
    explicit QtDesktop(QString messageTitle = QStringLiteral("Deduvuvu"));
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    // Every form window registers itself while it lives.
    void addWindow(FormWindow& window);
    void removeWindow(FormWindow& window);
    FormWindow* windowOf(const Form& form) const;

    void showMessage(const std::u16string& text) override;
    void showError(const std::u16string& text) override;
    std::optional<std::u16string> browseForFolder(const std::u16string& title) override;
    std::optional<std::vector<std::u16string>> chooseFiles() override;
    void openPath(const std::u16string& path) override;
    void openUrl(const std::u16string& url) override;
    void setCursor(Cursor cursor) override;
    Cursor cursor() const override { return cursor_; }
    void showModal(Form& form) override;
    void close(Form& form) override;
    void activate(Form& form) override;
    void setDropAcceptance(Form& form, bool accept) override;

private:
    // The window dialogs belong to: the modal form on top, else the main window.
    QWidget* dialogOwner() const;

    QString messageTitle_;
    std::map<const Form*, FormWindow*> windows_;
    Cursor cursor_ = Cursor::Default;
};

}  // namespace ui::qt
