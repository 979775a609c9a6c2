/*
 * Wraps the application's style so that a standard icon asked for without a style option comes
 * back as a placeholder, whose engine calls the base style only when it is painted, measured or
 * queried. What was made is held in a shared record, so copies of the icon cause one lookup
 * between them.
 */
#include "ui/qt/deferred_icons_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ui::qt {
namespace {

// An icon made by `make` the first time anything about it is asked; its
// copies share what was made.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : deferred_(std::make_shared<Deferred>()) {
        deferred_->make = std::move(make);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return made().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return made().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return made().availableSizes(mode, state);
    }
    QString iconName() override { return made().name(); }
    // Answering this makes the icon, so a null test ends the deferral just as painting does.
    bool isNull() override { return made().isNull(); }
    QString key() const override { return QStringLiteral("deduvuvu-deferred"); }
    // The copy takes the shared pointer, not the record: whichever clone makes the icon first
    // makes it for the others.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    struct Deferred {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    QIcon& made() {
        // The optional tells "not made yet" from "made but empty", so a null icon is not asked for
        // again.
        if (!deferred_->icon) deferred_->icon = deferred_->make();
        return *deferred_->icon;
    }

    std::shared_ptr<Deferred> deferred_;
};

}  // namespace

DeferredIconsStyle::DeferredIconsStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconsStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    // An option describes the asker's state at this moment: answered at once.
    if (option) return QProxyStyle::standardIcon(icon, option, widget);
    // Either may be gone by the time the icon is drawn.
    const QPointer<QStyle> base(baseStyle());
    const QPointer<QWidget> asker(const_cast<QWidget*>(widget));
    // With the base style gone the icon is empty; with only the widget gone the style is asked
    // with a null widget.
    return QIcon(new DeferredIconEngine(
        [base, asker, icon] { return base ? base->standardIcon(icon, nullptr, asker.data()) : QIcon(); }));
}

// The proxy owns the current style before setStyle replaces it, so the old style lives on
// underneath; a second call would add another layer.
void deferStandardIcons() { QApplication::setStyle(new DeferredIconsStyle(QApplication::style())); }

QString drawingStyleName() {
    // Steps down through nested proxies to the first style that is not one.
    const QStyle* style = QApplication::style();
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
    return style->name();
}

}  // namespace ui::qt
