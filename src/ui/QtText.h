#pragma once
// Texts between the core (UTF-8 std::string) and Qt. The one converter every
// window uses, so that no window decodes a text of its own way.
#include <QString>
#include <string>
#include <string_view>

namespace trovalin {

inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toStdString(); }

// A text of the core, whose lines end in CR LF, as Qt's text boxes, grids and
// the clipboard take it: lines ending in LF.
inline QString QLines(std::string_view s) { return Q(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace trovalin
