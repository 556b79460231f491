/*
 * Reads the program's HTML help file and splits it into topics. Load checks the file and reads it
 * whole. Parse takes the title and style sheets, then cuts the body at each h1 to h3 heading that
 * carries a context number. Each topic keeps its body HTML, a plain-text copy for searching, and a
 * first-paragraph popup. A small tag scanner built from NextTag, Attribute and DecodeEntity
 * underlies every step. FindTopic and Search query the parsed topics, and FindHelpFile looks for
 * the file through a list of folders, keeping the result in the shared HelpFilePath string.
 */
#include "platform/HelpFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace trovalin {

namespace {

// Our help file is a few hundred kilobytes; anything far larger is not ours.
constexpr std::uintmax_t kMaxHelpFileBytes = 16u * 1024u * 1024u;

// Only ASCII A to Z fold, so bytes of UTF-8 sequences pass through unchanged in case-insensitive
// matching.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view prefix) {
  // False when fewer than prefix.size() characters remain after `at`, so no read goes past s.
  if (at > s.size() || s.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(s[at + i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

std::size_t FindNoCase(std::string_view s, std::string_view what, std::size_t from) {
  // An empty needle matches at `from` itself, as long as `from` is within s.
  if (what.empty()) return from <= s.size() ? from : std::string_view::npos;
  for (std::size_t i = from; i + what.size() <= s.size(); ++i) {
    if (StartsWithNoCase(s, i, what)) return i;
  }
  return std::string_view::npos;
}

// Letters, digits, '-', '_' and ':' all count, so a name such as "o:p" is read as one name.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == ':';
}

// One tag of the document: "<name attrs>" or "</name>".
struct Tag {
  std::size_t begin = 0;  // index of '<'
  std::size_t end = 0;    // index one past '>'
  std::string name;       // lower case; "!--" for a comment
  bool closing = false;
  // The text between the name and '>', as a view into the scanned string, so it is valid only
  // while that string lives.
  std::string_view attrs;
};

// The next tag at or after `from`, or nothing. A '<' that does not open a tag
// (as in "a < b") is skipped; an unterminated tag or comment ends the scan.
std::optional<Tag> NextTag(std::string_view s, std::size_t from) {
  std::size_t i = from;
  while (true) {
    i = s.find('<', i);
    if (i == std::string_view::npos) return std::nullopt;
    // A comment is returned whole, as one tag with empty attrs, so '<' and '>' inside it are never
    // read as tags.
    if (s.compare(i, 4, "<!--") == 0) {
      const std::size_t close = s.find("-->", i + 4);
      if (close == std::string_view::npos) return std::nullopt;
      Tag t;
      t.begin = i;
      t.end = close + 3;
      t.name = "!--";
      return t;
    }
    std::size_t j = i + 1;
    bool closing = false;
    if (j < s.size() && s[j] == '/') {
      closing = true;
      ++j;
    }
    const std::size_t nameStart = j;
    while (j < s.size() && IsNameChar(s[j])) ++j;
    // A '<' followed by neither a name character nor '!' (as in "< b" or "<=") is text, and the
    // search goes on from the next character.
    if (j == nameStart && !(j < s.size() && s[j] == '!')) {
      ++i;
      continue;  // not a tag
    }
    // The '!' is kept in the name, so a doctype reads as "!doctype" after lowering.
    if (j == nameStart) ++j;  // "<!DOCTYPE"
    while (j < s.size() && IsNameChar(s[j])) ++j;
    Tag t;
    t.begin = i;
    t.closing = closing;
    t.name = LowerCopy(s.substr(nameStart, j - nameStart));
    // A tag ends at the first '>'; our files never put one inside an
    // attribute, and this keeps every scan linear on damaged input.
    const std::size_t k = s.find('>', j);
    if (k == std::string_view::npos) return std::nullopt;
    t.attrs = s.substr(j, k - j);
    t.end = k + 1;
    return t;
  }
}

// The value of one attribute of a tag, or nothing.
std::optional<std::string> Attribute(std::string_view attrs, std::string_view name) {
  // Walks name[=value] pairs. A value may be double- or single-quoted (an unclosed quote runs to
  // the end) or bare up to whitespace, and an attribute without '=' gets an empty value. Names are
  // compared lowercased, so `name` must be given in lower case.
  std::size_t i = 0;
  while (i < attrs.size()) {
    while (i < attrs.size() && !IsNameChar(attrs[i])) ++i;
    const std::size_t nameStart = i;
    while (i < attrs.size() && IsNameChar(attrs[i])) ++i;
    const std::string attrName = LowerCopy(attrs.substr(nameStart, i - nameStart));
    while (i < attrs.size() && (attrs[i] == ' ' || attrs[i] == '\t' || attrs[i] == '\n' || attrs[i] == '\r')) ++i;
    std::string value;
    if (i < attrs.size() && attrs[i] == '=') {
      ++i;
      while (i < attrs.size() && (attrs[i] == ' ' || attrs[i] == '\t' || attrs[i] == '\n' || attrs[i] == '\r')) ++i;
      if (i < attrs.size() && (attrs[i] == '"' || attrs[i] == '\'')) {
        const char q = attrs[i++];
        const std::size_t close = attrs.find(q, i);
        const std::size_t stop = close == std::string_view::npos ? attrs.size() : close;
        value = std::string(attrs.substr(i, stop - i));
        i = stop + 1;
      } else {
        const std::size_t start = i;
        while (i < attrs.size() && attrs[i] != ' ' && attrs[i] != '\t' && attrs[i] != '\n' && attrs[i] != '\r') ++i;
        value = std::string(attrs.substr(start, i - start));
      }
    }
    if (!attrName.empty() && attrName == name) return value;
    if (nameStart == i) ++i;
  }
  return std::nullopt;
}

// A context number: decimal digits that fit a 32-bit signed number.
std::optional<int32_t> ParseContextNumber(std::string_view text) {
  // Ten digits at most keep the int64 from overflowing, and values above 2147483647 are refused.
  // Signs, spaces and empty text give nothing.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

void AppendUtf8(std::string& out, uint32_t cp) {
  // NUL, values past U+10FFFF and surrogate values become U+FFFD. Example: 0xB0 takes the two-byte
  // branch and is written as C2 B0.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

struct NamedEntity {
  const char* name;
  uint32_t cp;
};
// Only these names are decoded, compared case-sensitively, so "&AMP;" stays as it is. "nbsp"
// becomes a plain space and so collapses with other blanks in HtmlToPlainText.
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},     {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", ' '},    {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019},
    {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026}, {"deg", 0xB0},   {"sup2", 0xB2},
    {"sup3", 0xB3},   {"times", 0xD7},   {"middot", 0xB7},  {"plusmn", 0xB1}, {"asymp", 0x2248},
    {"le", 0x2264},   {"ge", 0x2265},    {"frac12", 0xBD},  {"copy", 0xA9},
};

// How far behind its "&" the ";" of an entity may stand ("&#00000065;").
constexpr std::size_t kLongestEntity = 10;

// Decodes the entity at s[i] == '&'; on success appends it and returns the
// index after ';', else returns i (the '&' is then kept as it is). The ";" is
// looked for only as far as an entity can reach, so a text of many "&" without
// one stays a single pass.
std::size_t DecodeEntity(std::string_view s, std::size_t i, std::string& out) {
  // substr clamps at the end of s, so an '&' near the end is fine. Example: "&#233;" finds ';' at
  // reach 4, and its name is "#233".
  const std::size_t reach = s.substr(i + 1, kLongestEntity).find(';');
  if (reach == std::string_view::npos) return i;
  const std::size_t semi = i + 1 + reach;
  const std::string_view name = s.substr(i + 1, semi - i - 1);
  if (name.size() >= 2 && name[0] == '#') {
    uint32_t cp = 0;
    bool hex = name[1] == 'x' || name[1] == 'X';
    std::size_t k = hex ? 2 : 1;
    // "&#;" and "&#x;" have no digits and stay as text. Checking the cap after every digit stops
    // the value before it can overflow uint32.
    if (k >= name.size()) return i;
    for (; k < name.size(); ++k) {
      const char c = name[k];
      uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<uint32_t>(c - '0');
      } else if (hex && c >= 'a' && c <= 'f') {
        digit = static_cast<uint32_t>(c - 'a' + 10);
      } else if (hex && c >= 'A' && c <= 'F') {
        digit = static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return i;
      }
      cp = cp * (hex ? 16u : 10u) + digit;
      if (cp > 0x10FFFF) return i;
    }
    AppendUtf8(out, cp);
    return semi + 1;
  }
  for (const NamedEntity& e : kEntities) {
    if (name == e.name) {
      AppendUtf8(out, e.cp);
      return semi + 1;
    }
  }
  return i;
}

// br is counted as a block; callers give it one line break, or let it continue a paragraph.
bool IsBlockTag(const std::string& name) {
  static const char* const kBlocks[] = {"p",  "br", "div", "li", "h1", "h2", "h3", "h4", "h5", "h6",
                                        "tr", "table", "ul", "ol", "dt", "dd", "pre", "blockquote"};
  for (const char* b : kBlocks) {
    if (name == b) return true;
  }
  return false;
}

// Only space, tab, CR and LF are trimmed.
std::string Trim(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\n' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\n' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

// The heading's context number: an anchor inside it named by digits, or the
// heading's own id.
std::optional<int32_t> HeadingContextNumber(std::string_view headingAttrs, std::string_view inner) {
  // The first anchor inside the heading whose name or id is all digits wins (name is checked
  // before id); otherwise the heading's own id is used. A heading whose id is not a number gives
  // nothing and so is not a topic.
  std::size_t pos = 0;
  while (auto tag = NextTag(inner, pos)) {
    pos = tag->end;
    if (tag->name != "a" || tag->closing) continue;
    for (const char* attr : {"name", "id"}) {
      if (auto v = Attribute(tag->attrs, attr)) {
        if (auto n = ParseContextNumber(*v)) return n;
      }
    }
  }
  if (auto v = Attribute(headingAttrs, "id")) return ParseContextNumber(*v);
  return std::nullopt;
}

// Returns the raw inner HTML of the first opening <p>, inline markup included, trimmed.
std::string FirstParagraphHtml(std::string_view body) {
  std::size_t pos = 0;
  while (auto tag = NextTag(body, pos)) {
    pos = tag->end;
    if (tag->name == "p" && !tag->closing) {
      // The paragraph ends at its </p>, at the next block that opens, or at the end.
      std::size_t scan = tag->end;
      std::size_t stop = body.size();
      while (auto next = NextTag(body, scan)) {
        scan = next->end;
        // Closing tags other than </p> (such as </div>) do not end the paragraph; any opening
        // block tag except br does.
        if ((next->name == "p" && next->closing) || (!next->closing && next->name != "br" && IsBlockTag(next->name))) {
          stop = next->begin;
          break;
        }
      }
      return Trim(body.substr(tag->end, stop - tag->end));
    }
  }
  // No paragraph: the first block of the plain text, escaped.
  const std::string text = HtmlToPlainText(body);
  std::string first = text.substr(0, text.find("\n\n"));
  std::string escaped;
  for (char c : first) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else if (c == '\n') {
      escaped += "<br>";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  // An empty path is false without asking the file system, and any error counts as no file. The
  // check follows symbolic links.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Words are runs of ASCII letters and digits plus any byte from 0x80 up, so UTF-8 letters stay
// inside words; they are lowercased. Anything else separates: "Flow-rate, m3" gives flow, rate and
// m3.
std::vector<std::string> SplitWords(std::string_view query) {
  std::vector<std::string> words;
  std::string current;
  for (char c : query) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      current += LowerAscii(c);
    } else if (!current.empty()) {
      words.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) words.push_back(current);
  return words;
}

}  // namespace

// Tags are dropped and entities decoded. Block tags become line breaks, and script, style and head
// are skipped with their contents. A final pass collapses the whitespace.
std::string HtmlToPlainText(std::string_view html) {
  std::string raw;
  raw.reserve(html.size());
  auto appendText = [&raw](std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '&') {
        const std::size_t next = DecodeEntity(text, i, raw);
        if (next == i) {
          raw += '&';
          ++i;
        } else {
          i = next;
        }
      } else {
        // Tabs and line breaks in the source are only blanks; line breaks come from tags alone.
        raw += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
        ++i;
      }
    }
  };
  std::size_t i = 0;
  while (i < html.size()) {
    auto tag = NextTag(html, i);
    if (!tag) {
      // No complete tag follows: the text runs to an unterminated tag, which
      // is dropped with whatever comes after it.
      std::size_t stop = i;
      // Keeps the text up to the first '<' that could begin a tag, that is one followed by a name
      // character, '/' or '!'. From "x < y <b" it keeps "x < y ".
      while ((stop = html.find('<', stop)) != std::string_view::npos) {
        const char n = stop + 1 < html.size() ? html[stop + 1] : ' ';
        if (IsNameChar(n) || n == '/' || n == '!') break;
        ++stop;
      }
      appendText(html.substr(i, (stop == std::string_view::npos ? html.size() : stop) - i));
      break;
    }
    appendText(html.substr(i, tag->begin - i));
    i = tag->end;
    if (!tag->closing && (tag->name == "script" || tag->name == "style" || tag->name == "head")) {
      // The close is found case-insensitively from the tag's end. Without one, the rest of the
      // document is dropped.
      const std::size_t close = FindNoCase(html, "</" + tag->name, tag->end);
      if (close == std::string_view::npos) break;
      auto closeTag = NextTag(html, close);
      i = closeTag ? closeTag->end : html.size();
      continue;
    }
    if (IsBlockTag(tag->name)) {
      // Opening and closing block tags both add breaks: one for br, two for the rest. Table cells
      // add a blank so neighbouring cells do not run together.
      raw += (tag->name == "br") ? "\n" : "\n\n";
    } else if (tag->name == "td" || tag->name == "th") {
      raw += ' ';
    }
  }
  // Collapse blanks; keep at most one empty line between blocks.
  std::string out;
  out.reserve(raw.size());
  int pendingNewlines = 0;
  bool pendingBlank = false;
  // Blanks and breaks are held back and written only before the next visible character, so leading
  // and trailing whitespace vanish. Any break outranks blanks, and two or more breaks become
  // exactly one empty line: "a</p> <p>b" gives "a", an empty line, then "b".
  for (char c : raw) {
    if (c == '\n') {
      ++pendingNewlines;
      pendingBlank = false;
    } else if (c == ' ') {
      pendingBlank = true;
    } else {
      if (!out.empty()) {
        if (pendingNewlines > 0) {
          out.append(std::min(pendingNewlines, 2) >= 2 ? "\n\n" : "\n");
        } else if (pendingBlank) {
          out += ' ';
        }
      }
      pendingNewlines = 0;
      pendingBlank = false;
      out += c;
    }
  }
  return out;
}

HelpFile HelpFile::Parse(std::string_view html) {
  HelpFile file;

  // Title and style sheet of the head.
  std::size_t pos = 0;
  std::size_t bodyBegin = 0;
  std::size_t bodyEnd = html.size();
  // The scan runs up to the first </body>, so a title or style anywhere before it counts. The
  // first title wins, every style sheet is appended, and the body starts after the last <body>
  // seen.
  while (auto tag = NextTag(html, pos)) {
    pos = tag->end;
    if (tag->closing) {
      if (tag->name == "body") {
        bodyEnd = tag->begin;
        break;
      }
      continue;
    }
    if (tag->name == "title" || tag->name == "style") {
      const std::size_t close = FindNoCase(html, "</" + tag->name, tag->end);
      const std::size_t stop = close == std::string_view::npos ? html.size() : close;
      if (tag->name == "title" && file.title_.empty()) {
        file.title_ = Trim(HtmlToPlainText(html.substr(tag->end, stop - tag->end)));
      } else if (tag->name == "style") {
        file.style_ += std::string(html.substr(tag->end, stop - tag->end));
        file.style_ += '\n';
      }
      // Jumps over the element's contents so that nothing inside a style sheet is read as a tag.
      pos = stop;
    } else if (tag->name == "body") {
      bodyBegin = tag->end;
    }
  }
  // Without a <body> tag bodyBegin stays 0, and the body runs from the document's start, head
  // included.
  if (bodyBegin > bodyEnd) bodyBegin = 0;
  const std::string_view body = html.substr(bodyBegin, bodyEnd - bodyBegin);

  // Topic headings, in document order.
  struct Heading {
    std::size_t begin, end;
    int level;
    int32_t number;
    std::string title;
  };
  std::vector<Heading> headings;
  pos = 0;
  while (auto tag = NextTag(body, pos)) {
    pos = tag->end;
    if (tag->closing || tag->name.size() != 2 || tag->name[0] != 'h' || tag->name[1] < '1' || tag->name[1] > '3') {
      continue;
    }
    // A heading runs to the first closing tag of its own level. A heading with no close, or one
    // that cannot be read, ends the heading scan, and no later heading is read.
    const std::size_t close = FindNoCase(body, "</" + tag->name, tag->end);
    if (close == std::string_view::npos) break;
    auto closeTag = NextTag(body, close);
    if (!closeTag) break;
    const std::string_view inner = body.substr(tag->end, close - tag->end);
    // Headings without a context number are not topics, and their text belongs to the body of the
    // topic before them.
    if (auto number = HeadingContextNumber(tag->attrs, inner)) {
      headings.push_back({tag->begin, closeTag->end, tag->name[1] - '0', *number, Trim(HtmlToPlainText(inner))});
    }
    pos = closeTag->end;
  }

  for (std::size_t h = 0; h < headings.size(); ++h) {
    // A topic's body runs from the end of its heading to the start of the next numbered heading of
    // any level. An h1 therefore does not hold its h2 subtopics, and the last topic runs to the
    // body's end.
    const std::size_t stop = h + 1 < headings.size() ? headings[h + 1].begin : body.size();
    HelpTopic topic;
    topic.ContextNumber = headings[h].number;
    topic.Level = headings[h].level;
    topic.Title = headings[h].title;
    topic.BodyHtml = Trim(body.substr(headings[h].end, stop - headings[h].end));
    topic.Text = HtmlToPlainText(topic.BodyHtml);
    // Text and PopupHtml are both worked out from the trimmed BodyHtml, so all three describe the
    // same span.
    topic.PopupHtml = FirstParagraphHtml(topic.BodyHtml);
    file.topics_.push_back(std::move(topic));
  }
  return file;
}

std::optional<HelpFile> HelpFile::Load(const std::string& path, std::string* error) {
  // Each failure returns nothing, with a strerror text placed in *error when it is given; success
  // clears *error.
  auto fail = [&](std::string why) -> std::optional<HelpFile> {
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  };
  std::error_code ec;
  if (path.empty()) return fail(std::strerror(ENOENT));
  const auto status = std::filesystem::status(path, ec);
  if (ec) return fail(ec.message());
  // A directory is reported as EISDIR, and any other file that is not regular as ENOENT.
  if (!std::filesystem::is_regular_file(status)) return fail(std::strerror(std::filesystem::is_directory(status) ? EISDIR : ENOENT));
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return fail(ec.message());
  // Files over 16 MiB are refused with EFBIG before anything is read.
  if (size > kMaxHelpFileBytes) return fail(std::strerror(EFBIG));
  // errno is cleared so that only the open's own error is reported, or EACCES when the stream set
  // none.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(std::strerror(errno != 0 ? errno : EACCES));
  std::ostringstream content;
  content << in.rdbuf();
  // Only a hard read error fails. An empty file is not an error and gives a file with no topics.
  if (in.bad()) return fail(std::strerror(EIO));
  if (error != nullptr) error->clear();
  return Parse(content.str());
}

// Linear search; with duplicate numbers the first topic in the file wins.
const HelpTopic* HelpFile::FindTopic(int32_t contextNumber) const {
  for (const HelpTopic& t : topics_) {
    if (t.ContextNumber == contextNumber) return &t;
  }
  return nullptr;
}

std::vector<const HelpTopic*> HelpFile::Search(std::string_view query) const {
  const std::vector<std::string> words = SplitWords(query);
  std::vector<const HelpTopic*> result;
  if (words.empty()) {
    // A query without word characters lists every topic, ordered by lowercased title, with ties
    // left in file order.
    for (const HelpTopic& t : topics_) result.push_back(&t);
    std::stable_sort(result.begin(), result.end(), [](const HelpTopic* a, const HelpTopic* b) {
      return LowerCopy(a->Title) < LowerCopy(b->Title);
    });
    return result;
  }
  std::vector<std::pair<int, const HelpTopic*>> ranked;
  for (const HelpTopic& t : topics_) {
    const std::string title = LowerCopy(t.Title);
    const std::string text = LowerCopy(t.Text);
    int inTitle = 0;
    bool all = true;
    // A topic is kept only if every word occurs, as a substring, in its title or text, so "flow"
    // also matches "overflow". Topics are ranked by how many words are in the title: for "pump
    // flow", a topic titled "Pump flow" (2) comes before one with both words only in its text (0).
    for (const std::string& w : words) {
      const bool t1 = title.find(w) != std::string::npos;
      if (t1) ++inTitle;
      if (!t1 && text.find(w) == std::string::npos) {
        all = false;
        break;
      }
    }
    if (all) ranked.emplace_back(inTitle, &t);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& r : ranked) result.push_back(r.second);
  return result;
}

// One string shared by every caller. FindHelpFile sets it, and after a failed search it holds the
// last candidate tried.
std::string& HelpFilePath() {
  static std::string path;
  return path;
}

// Strips repeated trailing slashes, then adds one: "a//" gives "a/", "/" stays "/", and empty
// stays empty so callers can tell an unset folder.
std::string WithTrailingSlash(std::string folder) {
  if (folder.empty()) return folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.back() != '/') folder += '/';
  return folder;
}

// The fields keep the names used in the message: the user's data folder goes to WindowsDirectory
// and the first system data folder to SystemDirectory.
HelpFolders DefaultHelpFolders(const std::string& programFolder, const std::string& currentFolder) {
  HelpFolders folders;
  folders.ProgramFolder = WithTrailingSlash(programFolder);
  folders.CurrentFolder = WithTrailingSlash(currentFolder);

  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
  };
  // Relative entries are not valid XDG folders and are ignored.
  auto absolute = [](const std::string& p) { return !p.empty() && p.front() == '/'; };

  std::string dataHome = env("XDG_DATA_HOME");
  // XDG_DATA_HOME is used when it is absolute, otherwise $HOME/.local/share, otherwise nothing,
  // which leaves WindowsDirectory empty.
  if (!absolute(dataHome)) {
    const std::string home = env("HOME");
    dataHome = absolute(home) ? WithTrailingSlash(home) + ".local/share" : std::string();
  }
  if (!dataHome.empty()) folders.WindowsDirectory = WithTrailingSlash(dataHome) + "Trovalin/";

  std::string dataDirs = env("XDG_DATA_DIRS");
  std::vector<std::string> dirs;
  std::size_t start = 0;
  // Splits XDG_DATA_DIRS at colons, keeping the absolute parts in order. "/opt/s:rel:/usr/s" gives
  // /opt/s/ and /usr/s/, each with the program's subfolder added; empty parts and an unset
  // variable add nothing.
  while (start <= dataDirs.size()) {
    const std::size_t colon = dataDirs.find(':', start);
    const std::string part = dataDirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (absolute(part)) dirs.push_back(WithTrailingSlash(part) + "Trovalin/");
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  // With no absolute entry, the two usual system folders stand in, in this order.
  if (dirs.empty()) dirs = {"/usr/local/share/Trovalin/", "/usr/share/Trovalin/"};
  folders.SystemDirectory = dirs.front();
  // Every folder after the first is searched by FindHelpFile but not named in the message.
  folders.ExtraFolders.assign(dirs.begin() + 1, dirs.end());
  return folders;
}

std::string HelpFileMissingMessage(const HelpFolders& folders) {
  // Names only the four main folders; an empty folder shows as an empty entry.
  std::string m = "Could not find the application help file.  ";
  m += kHelpFileName;
  m += " should be located in one of the following places:\n\n";
  m += "The program directory: " + folders.ProgramFolder + "\n";
  m += "The current directory: " + folders.CurrentFolder + "\n";
  m += "Your Windows directory: " + folders.WindowsDirectory + "\n";
  m += "Your Windows\\System directory: " + folders.SystemDirectory + "\n\n";
  m += "Trovalin will operate, but help will not be available.";
  return m;
}

bool FindHelpFile(const HelpFolders& folders, UserInterface& ui) {
  // A path already set that names a regular file is kept without any search.
  if (IsRegularFile(HelpFilePath())) return true;
  std::vector<std::string> candidates = {folders.ProgramFolder, folders.CurrentFolder, folders.WindowsDirectory,
                                         folders.SystemDirectory};
  candidates.insert(candidates.end(), folders.ExtraFolders.begin(), folders.ExtraFolders.end());
  for (const std::string& folder : candidates) {
    if (folder.empty()) continue;
    // Folders are tried in order: program, current, user data, system data, then the extra
    // folders. Empty ones are skipped.
    HelpFilePath() = WithTrailingSlash(folder) + kHelpFileName;
    if (IsRegularFile(HelpFilePath())) return true;
  }
  // When no folder holds the file, the user sees the message once and false is returned.
  ui.Message(HelpFileMissingMessage(folders), kHelpFileErrorTitle, MessageIcon::Information, MessageButtons::Ok);
  return false;
}

}  // namespace trovalin
