/*
 * Reads a dBase III table into memory and answers questions about its fields and records. ReadFile
 * opens the path, reads only the fixed header and then as many bytes as that header says the table
 * takes, and hands them to Parse. Parse checks the header, the field descriptors and every
 * record's mark against the bytes really there, and keeps the field list and a copy of the record
 * bytes. RawField then finds a field from the record length and the field's offset, FieldText
 * trims and decodes it, and ParseDbaseNumber turns such text into a double.
 */
#include "platform/Dbase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Cp1252.h"
#include "platform/FileDescriptor.h"

namespace trovalin {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr unsigned char kFieldTerminator = 0x0D;
// A predecessor's flume table holds a few hundred records at most; refusing
// absurd sizes keeps a wrong choice of file from filling the memory.
constexpr long kLargestTable = 512L * 1024 * 1024;

// The readers do no bounds check: each caller has made sure that `b` holds at least the 33 bytes
// of a header and its end mark.
unsigned Byte(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
// Little-endian: the bytes 0x10 0x27 give 0x2710, that is 10000.
uint32_t U16(std::string_view b, std::size_t i) { return Byte(b, i) | (Byte(b, i + 1) << 8); }
uint32_t U32(std::string_view b, std::size_t i) {
  return Byte(b, i) | (Byte(b, i + 1) << 8) | (Byte(b, i + 2) << 16) | (static_cast<uint32_t>(Byte(b, i + 3)) << 24);
}

// Compares in the current C locale's upper case, so "flow" and "FLOW" are the same name.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string Hex(unsigned v) {
  char buf[8];
  // Masked to one byte, so at most "0xFF" and its NUL are written into the eight bytes.
  std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFFu);
  return buf;
}

struct Header {
  uint8_t version = 0;
  uint32_t recordCount = 0;
  uint32_t headerLength = 0;
  uint32_t recordLength = 0;
  // The bytes the header says the table takes: header, then the records.
  uint64_t TableBytes() const { return headerLength + static_cast<uint64_t>(recordCount) * recordLength; }
};

// The fixed 32 bytes at the start of `b`, checked as far as they can be alone.
Header ReadHeader(std::string_view b) {
  Header h;
  h.version = static_cast<uint8_t>(Byte(b, 0));
  // dBase III and the later writers of the same layout keep 3 in the low bits
  // (0x03 plain, 0x83 with a memo file).
  if ((h.version & 0x07) != 3) throw DbaseError("not a dBase III table (version byte " + Hex(h.version) + ")");
  h.recordCount = U32(b, 4);
  h.headerLength = U16(b, 8);
  h.recordLength = U16(b, 10);
  // The header must hold at least its 32 fixed bytes and the end mark of the field list.
  if (h.headerLength < kHeaderSize + 1) {
    throw DbaseError("header length " + std::to_string(h.headerLength) + " is too small");
  }
  return h;
}

// Appends up to `count` bytes from `fd`; fewer only at the end of the file.
void ReadInto(int fd, std::string& bytes, std::size_t count) {
  const std::size_t start = bytes.size();
  // Grown first so that read can write straight into the string, then cut back to what really
  // came.
  bytes.resize(start + count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, bytes.data() + start + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw DbaseError(std::strerror(errno));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(start + done);
}

}  // namespace

DbaseTable DbaseTable::Parse(std::string_view b) {
  if (b.size() < kHeaderSize + 1) throw DbaseError("file is too short for a dBase header");
  DbaseTable t;
  const Header header = ReadHeader(b);
  t.version_ = header.version;
  const uint32_t recordCount = header.recordCount;
  const uint32_t headerLength = header.headerLength;
  const uint32_t recordLength = header.recordLength;
  // From here on every offset below headerLength lies inside `b`.
  if (headerLength > b.size()) throw DbaseError("file ends inside the header");

  std::size_t pos = kHeaderSize;
  int offset = 0;
  // Descriptors follow the fixed header, 32 bytes each, until the byte 0x0D. A loop that reaches
  // headerLength without that byte is refused below.
  while (pos < headerLength && Byte(b, pos) != kFieldTerminator) {
    const std::string number = std::to_string(t.fields_.size() + 1);
    if (pos + kDescriptorSize > headerLength) throw DbaseError("field descriptor " + number + " overruns the header");
    DbaseField f;
    const std::string_view rawName = b.substr(pos, 11);
    // A name of 11 bytes with no NUL keeps all 11, as find then gives npos.
    f.Name = std::string(rawName.substr(0, rawName.find('\0')));
    if (f.Name.empty()) throw DbaseError("field " + number + " has no name");
    f.Type = b[pos + 11];
    f.Length = static_cast<int>(Byte(b, pos + 16));
    f.Decimals = static_cast<int>(Byte(b, pos + 17));
    if (f.Length == 0) throw DbaseError("field " + f.Name + " has no length");
    f.Offset = offset;
    // Offsets count from the byte after the deleted mark. With fields of 10 and 5 bytes the second
    // starts at 10 and the sum is 15.
    offset += f.Length;
    t.fields_.push_back(std::move(f));
    pos += kDescriptorSize;
  }
  if (pos >= headerLength) throw DbaseError("the field list has no end mark");
  if (t.fields_.empty()) throw DbaseError("table has no fields");
  // One byte more for the deleted mark: fields of 10 and 5 bytes need a record length of 16.
  if (static_cast<uint32_t>(offset) + 1 != recordLength) {
    throw DbaseError("record length " + std::to_string(recordLength) + " does not match its fields (" +
                     std::to_string(offset + 1) + ")");
  }

  // Cannot wrap: headerLength is at most b.size(). recordLength is at least 2 here (a mark byte
  // and a field of length 1 or more), so the division below is safe.
  const std::size_t available = b.size() - headerLength;
  const uint64_t needed = static_cast<uint64_t>(recordCount) * recordLength;
  if (needed > available) {
    // With 100 bytes after the header and records of 16 bytes, six whole records fit and the file
    // ends inside record 7.
    throw DbaseError("file ends inside record " + std::to_string(available / recordLength + 1) + " of " +
                     std::to_string(recordCount));
  }
  t.recordCount_ = static_cast<int>(recordCount);  // bounded by the file size above
  t.recordLength_ = static_cast<int>(recordLength);
  // Bytes after the last record are not kept.
  t.records_ = std::string(b.substr(headerLength, static_cast<std::size_t>(needed)));
  // Every mark is checked once here, so IsDeleted and LiveRecords can rely on it being ' ' or '*'.
  for (int r = 0; r < t.recordCount_; ++r) {
    const unsigned mark = static_cast<unsigned char>(t.records_[static_cast<std::size_t>(r) * t.recordLength_]);
    if (mark != ' ' && mark != '*') {
      throw DbaseError("record " + std::to_string(r + 1) + " is damaged (mark " + Hex(mark) + ")");
    }
  }
  return t;
}

DbaseTable DbaseTable::ReadFile(const std::string& path) {
  // Without blocking, so that a named pipe chosen by mistake cannot hang the open.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) throw DbaseError(std::strerror(errno));
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0) throw DbaseError(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw DbaseError(std::strerror(EISDIR));
  // Pipes, sockets and devices are refused after fstat and before any read.
  if (!S_ISREG(st.st_mode)) throw DbaseError("not an ordinary file");

  // The header first: it says how much of the file the table takes, and only
  // that much is read; a table larger than any flume table is refused unread.
  std::string bytes;
  ReadInto(file.Get(), bytes, kHeaderSize + 1);
  if (bytes.size() < kHeaderSize + 1) return Parse(bytes);  // too short: says so
  const Header header = ReadHeader(bytes);
  // Refused before the rest is read: a header that claims more than 512 MiB is not followed.
  if (header.TableBytes() > static_cast<uint64_t>(kLargestTable))
    throw DbaseError("file is too large for a flume table");
  const auto table = static_cast<std::size_t>(header.TableBytes());
  // A file shorter than the header claims gives fewer bytes, and Parse then reports the record in
  // which it ends.
  if (table > bytes.size()) ReadInto(file.Get(), bytes, table - bytes.size());
  return Parse(bytes);
}

int DbaseTable::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // With two names that differ only in case, the first one wins.
    if (SameName(fields_[i].Name, name)) return static_cast<int>(i);
  }
  return -1;
}

bool DbaseTable::IsDeleted(int record) const {
  if (record < 0 || record >= recordCount_) throw std::out_of_range("record " + std::to_string(record));
  return records_[static_cast<std::size_t>(record) * recordLength_] == '*';
}

std::vector<int> DbaseTable::LiveRecords() const {
  std::vector<int> live;
  for (int r = 0; r < recordCount_; ++r) {
    if (!IsDeleted(r)) live.push_back(r);
  }
  return live;
}

std::string_view DbaseTable::RawField(int record, int field) const {
  if (record < 0 || record >= recordCount_) throw std::out_of_range("record " + std::to_string(record));
  if (field < 0 || field >= static_cast<int>(fields_.size())) throw std::out_of_range("field " + std::to_string(field));
  const DbaseField& f = fields_[static_cast<std::size_t>(field)];
  // Record 2 of 16-byte records and a field at offset 10 start at 32 + 1 + 10 = 43. Parse has
  // checked that the offsets and lengths fill each record exactly.
  const std::size_t start = static_cast<std::size_t>(record) * recordLength_ + 1 + f.Offset;
  return std::string_view(records_).substr(start, static_cast<std::size_t>(f.Length));
}

std::string DbaseTable::FieldText(int record, int field) const {
  std::string_view raw = RawField(record, field);
  // Some writers end a short text with NUL bytes instead of blanks.
  raw = raw.substr(0, raw.find('\0'));
  const auto last = raw.find_last_not_of(' ');
  raw = last == std::string_view::npos ? std::string_view() : raw.substr(0, last + 1);
  const char type = fields_[static_cast<std::size_t>(field)].Type;
  // Numbers and memo block numbers are stored right-aligned, so "   12.50" becomes "12.50". Text
  // fields keep their leading blanks.
  if (type == 'N' || type == 'F' || type == 'M') {
    const auto first = raw.find_first_not_of(' ');
    raw = first == std::string_view::npos ? std::string_view() : raw.substr(first);
  }
  return Cp1252ToUtf8(raw);
}

std::string DbaseTable::FieldText(int record, std::string_view name) const {
  const int field = FieldIndex(name);
  if (field < 0) throw DbaseError("table has no field " + std::string(name));
  return FieldText(record, field);
}

bool ParseDbaseNumber(std::string_view text, double& value) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    value = 0;
    return true;
  }
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // from_chars takes no leading '+', so one is removed here. "++1" and "+-1" are still refused.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  // The whole text must be consumed: "1.5x" fails. "inf" and "nan" parse but are not finite, and
  // `value` is left untouched on every false.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace trovalin
