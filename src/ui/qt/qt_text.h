#pragma once
#include <QString>
#include <string>
#include <string_view>

// The window model holds UTF-16 text, as QString does: both ways are copies.
namespace ui::qt {

inline QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string toU16(const QString& text) { return text.toStdU16String(); }

}  // namespace ui::qt
