#pragma once
// Texts between the core (UTF-8 std::string) and Qt. The one converter every
// window uses, so that no window decodes a text of its own way.
#include <QString>
#include <string>
#include <string_view>

namespace trovalin {

inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toStdString(); }

}  // namespace trovalin
