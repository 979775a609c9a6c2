#include "ui/qt/edit_widget.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <algorithm>

#include "ui/qt/colours.h"
#include "ui/qt/deferred_icons_style.h"
#include "ui/qt/fonts.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

// The application's style, except that a password field masks with the
// model's own character rather than the style's dot.
class MaskCharacterStyle : public QProxyStyle {
public:
    explicit MaskCharacterStyle(char16_t mask) : QProxyStyle(QStyleFactory::create(drawingStyleName())), mask_(mask) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return mask_;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    char16_t mask_;
};

}  // namespace

EditWidget::EditWidget(Edit& edit, QWidget* parent)
    : QLineEdit(parent), edit_(edit), designFont_(designedFont(edit.font)) {
    setObjectName(QString::fromStdString(edit.name()));
    setAcceptDrops(false);  // a drop anywhere on the window belongs to the window
    QPalette colours = palette();
    colours.setColor(QPalette::Base, toQColor(edit.colour));
    if (!edit.font.systemTextColour) colours.setColor(QPalette::Text, toQColor(edit.font.colour));
    setPalette(colours);
    refreshFontSize();
    refreshPasswordChar();
    refreshReadOnly();
    refreshText();
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { userEdited(text); });
}

EditWidget::~EditWidget() {
    overwriteShownText();
    if (maskStyle_) setStyle(nullptr);
    delete maskStyle_;
}

// The field may hold a password. It is compared where it lies, with no copy
// made; before the line edit takes a new text, its old one is overwritten in
// place. text() shares the line edit's own storage (Qt's strings are shared
// until written), so writing through it reaches the one copy Qt keeps; the
// undo history goes with setText.
void EditWidget::refreshText() {
    const std::u16string& text = edit_.text();
    if (QStringView(this->text()) == QStringView(text.data(), static_cast<qsizetype>(text.size()))) return;
    overwriteShownText();
    setText(toQString(text));
}

void EditWidget::overwriteShownText() {
    const QString shown = text();
    if (!shown.isEmpty() && shown.data_ptr()->isMutable())
        std::fill_n(const_cast<QChar*>(shown.constData()), shown.size(), QChar(u' '));
}

void EditWidget::refreshReadOnly() { setReadOnly(edit_.readOnly()); }

void EditWidget::refreshPasswordChar() {
    const char16_t mask = edit_.passwordChar();
    if (mask == 0) {
        setEchoMode(QLineEdit::Normal);
        centreMask();
        return;
    }
    auto* style = new MaskCharacterStyle(mask);
    setStyle(style);
    delete maskStyle_;
    maskStyle_ = style;
    setEchoMode(QLineEdit::Password);
    centreMask();
}

void EditWidget::refreshFontSize() {
    QFont font = designFont_;
    if (edit_.fontSizePoints() > 0) font.setPointSize(edit_.fontSizePoints());
    setFont(font);
    centreMask();
}

void EditWidget::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    centreMask();
}

// A line edit centres the font's whole line in the field. The mask character
// sits high in its line (an asterisk is drawn near the top of the capitals),
// so with the large password font, whose line is taller than the field, the
// masks showed at the top. The line is moved by uneven text margins so that
// the mask's own ink is centred instead.
void EditWidget::centreMask() {
    if (echoMode() != QLineEdit::Password || edit_.passwordChar() == 0) {
        setTextMargins(0, 0, 0, 0);
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QFontMetrics metrics = fontMetrics();
    const QRect ink = metrics.boundingRect(QChar(edit_.passwordChar()));  // relative to the baseline
    // Where the line's top lies now, and where it must lie for the ink's
    // centre to meet the field's, both relative to the contents' top; twice
    // the difference, since a margin on one side moves the line by half.
    const int lineTopNow = (contents.height() - metrics.height() + 1) / 2;
    const int inkCentreInLine = metrics.ascent() + (ink.top() + ink.bottom()) / 2;
    const int lineTopWanted = contents.height() / 2 - inkCentreInLine;
    const int shift = 2 * (lineTopWanted - lineTopNow);
    setTextMargins(0, std::max(shift, 0), 0, std::max(-shift, 0));
}

void EditWidget::userEdited(const QString& text) {
    edit_.form().runEvent([&] { edit_.userEdited(toU16(text)); });
    refreshText();  // the model refused or changed it
}

}  // namespace ui::qt
