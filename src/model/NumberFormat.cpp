/*
 * Turns numbers into texts and back with the decimal separator read from Tables() on each call,
 * and gives rounding helpers for axes, steps and nice values. FormatNumber reads a pattern of '#',
 * '0' and '.' through ParsePattern, rounds the value's 15-significant-digit decimal form with
 * RoundedDigits, and joins prefix, sign, digits, separator and suffix; FormatNumberTrimmed then
 * drops trailing zeros. TryParseDouble and ParseSingle take '.' or the separator as the point.
 * Every conversion goes through to_chars or from_chars, which ignore the C locale.
 */
#include "model/NumberFormat.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "model/GlobalTables.h"

namespace trovalin {
namespace {

char Separator() { return Tables().DecimalSeparator; }

struct DigitPattern {
  std::string prefix, suffix;
  int minIntegerDigits = 0;
  int requiredDecimals = 0;
  int optionalDecimals = 0;
  bool hasPoint = false;
};

// Text before the first or after the last '#', '0' or '.' becomes prefix or suffix. "#####0.000"
// gives one minimum integer digit and three required decimals; "#####0.####" gives one and four
// optional decimals.
DigitPattern ParsePattern(std::string_view p) {
  DigitPattern d;
  std::size_t first = p.find_first_of("#0.");
  if (first == std::string_view::npos) {
    d.prefix = std::string(p);
    return d;
  }
  std::size_t last = p.find_last_of("#0.");
  d.prefix = std::string(p.substr(0, first));
  d.suffix = std::string(p.substr(last + 1));
  bool afterPoint = false;
  for (std::size_t i = first; i <= last; ++i) {
    const char c = p[i];
    if (c == '.') {
      afterPoint = true;
      d.hasPoint = true;
    } else if (!afterPoint) {
      if (c == '0') ++d.minIntegerDigits;
    } else if (c == '0') {
      // A required digit after optional ones still counts up to its place.
      d.requiredDecimals += d.optionalDecimals + 1;
      // So ".#0#" ends with two required decimals and one optional.
      d.optionalDecimals = 0;
    } else if (c == '#') {
      ++d.optionalDecimals;
    }
  }
  return d;
}

// The digits of |value| rounded half away from zero to `decimals` places, from
// its 15-significant-digit decimal form: integer digits and decimal digits.
void RoundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart) {
  // The C library's conversions follow its numeric locale, which the window
  // system sets from the user's; these never do.
  char buf[64];
  // Fourteen digits after the leading one make fifteen significant digits; the sign is left to the
  // caller.
  const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  // buf: d.dddddddddddddde[+-]xx
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 14);
  const char* e = std::find(buf, written.ptr, 'e') + 1;
  if (*e == '+') ++e;
  int exponent = 0;
  std::from_chars(e, written.ptr, exponent);
  // value = 0.digits x 10^(exponent + 1); point sits after `pointPos` digits.
  int pointPos = exponent + 1;
  // For 0.00123 the exponent is -3 and pointPos -2, so two zeros go in front and the point then
  // sits before all the digits.
  if (pointPos < 0) {
    digits.insert(0, static_cast<std::size_t>(-pointPos), '0');
    pointPos = 0;
  }
  const int keep = pointPos + decimals;
  if (keep < static_cast<int>(digits.size())) {
    // Rounding works on the magnitude, so ties go away from zero: 2.5 to 0 decimals finds the
    // digit '5' and becomes 3.
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++pointPos;
      }
    }
  } else {
    digits.append(static_cast<std::size_t>(keep) - digits.size(), '0');
  }
  intPart = digits.substr(0, static_cast<std::size_t>(pointPos));
  fracPart = digits.substr(static_cast<std::size_t>(pointPos));
  const auto nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
  if (!std::isfinite(value)) return Tables().MissingValueText;
  const DigitPattern d = ParsePattern(pattern);
  const int decimals = d.hasPoint ? d.requiredDecimals + d.optionalDecimals : 0;
  std::string intPart, fracPart;
  RoundedDigits(value, decimals, intPart, fracPart);
  // Decimals past the required ones lose trailing zeros: 1.5 with "#####0.####" rounds to "5000"
  // and keeps "5".
  while (static_cast<int>(fracPart.size()) > d.requiredDecimals && !fracPart.empty() && fracPart.back() == '0') {
    fracPart.pop_back();
  }
  if (static_cast<int>(intPart.size()) < d.minIntegerDigits) {
    intPart.insert(0, static_cast<std::size_t>(d.minIntegerDigits) - intPart.size(), '0');
  }
  // A negative value that rounds to zero, such as -0.0004 with "0.000", gets no minus sign.
  const bool isZero = intPart.find_first_not_of('0') == std::string::npos &&
                      fracPart.find_first_not_of('0') == std::string::npos;
  std::string out = d.prefix;
  if (value < 0 && !isZero) out += '-';
  out += intPart;
  // The separator stays with no decimals left: 2 with "0.##" gives "2.".
  if (d.hasPoint) {
    out += Separator();
    out += fracPart;
  }
  out += d.suffix;
  return out;
}

// 2.5 with "#####0.000" gives "2.500", trimmed to "2.5"; 3 gives "3". Only a text holding the
// separator is trimmed, so "100" keeps its zeros. A text trimmed to nothing, as "." from 0 with
// "#.##", comes back as "0".
std::string FormatNumberTrimmed(double value, std::string_view pattern) {
  std::string s = FormatNumber(value, pattern);
  const char sep = Separator();
  if (s.find(sep) != std::string::npos) {
    while (!s.empty()) {
      if (s.back() == '0') {
        s.pop_back();
      } else {
        if (s.back() == sep) s.pop_back();
        break;
      }
    }
  }
  if (s.empty()) return "0";
  return s;
}

// Spaces and tabs at either end are ignored; a sign may stand only first or right after 'e', one
// point only before the exponent, and 'e' only after a digit. With ',' as separator "1,5" reads
// 1.5; "1e", "e5" and "1.2.3" fail, leaving `value` unchanged.
bool TryParseDouble(std::string_view text, double& value) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  if (b == e) return false;
  const char sep = Separator();
  std::string s;
  bool digits = false, point = false, exponent = false, expDigits = false;
  for (std::size_t i = b; i < e; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      (exponent ? expDigits : digits) = true;
      s += c;
    } else if ((c == '+' || c == '-') && (i == b || (exponent && (text[i - 1] == 'e' || text[i - 1] == 'E')))) {
      s += c;
    } else if ((c == sep || c == '.') && !point && !exponent) {
      point = true;
      s += '.';
    } else if ((c == 'e' || c == 'E') && digits && !exponent) {
      exponent = true;
      s += 'e';
    } else {
      return false;
    }
  }
  if (!digits || (exponent && !expDigits)) return false;
  // from_chars reads "." whatever the C library's locale; it takes no "+".
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (*first == '+') ++first;
  double v = 0;
  const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
  if (ec != std::errc() || end != last || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Unreadable text and values beyond float range, such as 1E39, both give 0.
float ParseSingle(std::string_view text) {
  double v = 0;
  if (!TryParseDouble(text, v)) return 0;
  if (std::fabs(v) > FLT_MAX) return 0;
  return static_cast<float>(v);
}

void FilterNumericKey(int16_t& code) {
  // Either separator key types the decimal separator: a "," typed where the
  // separator is "." must not vanish and make 1,5 read as 15.
  if (code == '.' || code == ',') {
    code = static_cast<unsigned char>(Separator());
    return;
  }
  // Any other key becomes 0; 'e' is among them, so an exponent cannot be typed.
  const bool ok = (code >= '0' && code <= '9') || code == 8 || code == '+' || code == '-';
  if (!ok) code = 0;
}

float Log10(float x) {
  if (!(x > 0)) return 0;
  return static_cast<float>(std::log(static_cast<double>(x)) / std::log(10.0));
}

float RoundToIncrement(float x, float increment, int16_t direction) {
  if (increment == 0) return x;
  // With x = 7 and increment 5, direction 0, 1 and -1 make q 1.9, 2.4 and 1.4, giving 5, 10 and 5.
  const double q = static_cast<double>(x) / increment + 0.5 + 0.5 * direction;
  return static_cast<float>(std::floor(q) * increment);
}

// x splits into a decade e and a mantissa m from 1 to 10, and c = log10(m) picks 1, 2, 5 or 10
// times that decade. For 3.7, c is about 0.568: direction 1 gives 5, -1 gives 2, and 0 gives 5.
float RoundToNiceNumber(float x, int16_t direction) {
  const float e = static_cast<float>(std::floor(Log10(x)));
  const float m = static_cast<float>(x / std::pow(10.0, e));
  const float c = Log10(m);
  float n = 1;
  if (direction > 0) {
    n = c > Log10(10) ? 20 : c > Log10(5) ? 10 : c > Log10(2) ? 5 : c > Log10(1) ? 2 : 1;
  } else if (direction < 0) {
    n = c < Log10(1) ? 0.5f : c < Log10(2) ? 1 : c < Log10(5) ? 2 : c < Log10(10) ? 5 : 10;
  } else {
    n = c > 0.85f ? 10 : c > 0.5f ? 5 : c > 0.15f ? 2 : c > -0.15f ? 1 : 0.5f;
  }
  return static_cast<float>(n * std::pow(10.0, e));
}

int16_t CountDecimalsForStep(float a, float b, int16_t steps) {
  // The span is rounded to 6 decimals first; 0 to 1 in 4 steps gives 0.25, whose log10 floors to
  // -1, so 1 decimal.
  const double step = std::floor(std::fabs(static_cast<double>(b) - a) * 1000000 + 0.5) / 1000000 / steps;
  // No steps, or ends that are not numbers, leave no step to show decimals for.
  if (!(std::fabs(step) <= std::numeric_limits<float>::max())) return 0;
  const double k = std::floor(Log10(static_cast<float>(step)));
  return static_cast<int16_t>(k < 0 ? -k : 0);
}

void ScaleAxis(float dataMin, float dataMax, float& axisMin, float& axisMax, int16_t& divisions) {
  float lo = dataMin, hi = dataMax;
  const float d = hi - lo;
  // c is log10 of the span rounded to a half. On a half, the data is doubled and c raised by 0.5,
  // so the step is a power of ten on the doubled scale: 0..3 becomes 0..6 with step 1, top 7 and 7
  // divisions, then 0..3.5 in steps of 0.5.
  float c = static_cast<float>(std::floor(2 * (Log10(d) + 0.5)) / 2);
  bool halved = false;
  if (std::fmod(std::fabs(c * 2.0), 2.0) == 1.0) {
    c += 0.5f;
    lo *= 2;
    hi *= 2;
    halved = true;
  }
  const double step = std::pow(10.0, c - 1.0);
  double mn = std::floor(lo / step) * step;
  // The top is the next step strictly above hi, so a maximum on a step still gets one more.
  double mx = (std::floor(hi / step) + 1) * step;
  divisions = static_cast<int16_t>(std::lround((mx - mn) / step));
  if (halved) {
    mn /= 2;
    mx /= 2;
  }
  axisMin = static_cast<float>(mn);
  axisMax = static_cast<float>(mx);
}

std::string FormatSignificantDigits(double value, int digits) {
  char buf[64];
  // A float 0.1 widened to double is 0.1000000014901161; 7 digits give "0.1".
  const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  return std::string(buf, written.ptr);
}

std::string WithDecimalSeparator(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '.') c = Separator();
  return s;
}

std::string FormatGeneral(float value) {
  if (!std::isfinite(value)) return Tables().MissingValueText;
  // The %G form writes an exponent below 1E-04 and from 1E+07 on, as the
  // general form does; 7 significant digits is what a 32-bit float holds.
  std::string text = FormatSignificantDigits(value, 7);
  for (char& c : text)
    if (c == 'e') c = 'E';
  if (text == "-0") return "0";
  // With ',' as separator 0.5 shows as "0,5" and 12345678 as "1,234568E+07".
  return WithDecimalSeparator(text);
}

}  // namespace trovalin
