#include "platform/Dbase.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/Cp1252.h"

namespace trovalin {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr unsigned char kFieldTerminator = 0x0D;
// A predecessor's flume table holds a few hundred records at most; refusing
// absurd sizes keeps a wrong choice of file from filling the memory.
constexpr long kLargestTable = 512L * 1024 * 1024;

unsigned Byte(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
uint32_t U16(std::string_view b, std::size_t i) { return Byte(b, i) | (Byte(b, i + 1) << 8); }
uint32_t U32(std::string_view b, std::size_t i) {
  return Byte(b, i) | (Byte(b, i + 1) << 8) | (Byte(b, i + 2) << 16) | (static_cast<uint32_t>(Byte(b, i + 3)) << 24);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string Hex(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFFu);
  return buf;
}

}  // namespace

DbaseTable DbaseTable::Parse(std::string_view b) {
  if (b.size() < kHeaderSize + 1) throw DbaseError("file is too short for a dBase header");
  DbaseTable t;
  t.version_ = static_cast<uint8_t>(Byte(b, 0));
  // dBase III and the later writers of the same layout keep 3 in the low bits
  // (0x03 plain, 0x83 with a memo file).
  if ((t.version_ & 0x07) != 3) throw DbaseError("not a dBase III table (version byte " + Hex(t.version_) + ")");
  const uint32_t recordCount = U32(b, 4);
  const uint32_t headerLength = U16(b, 8);
  const uint32_t recordLength = U16(b, 10);
  if (headerLength < kHeaderSize + 1) {
    throw DbaseError("header length " + std::to_string(headerLength) + " is too small");
  }
  if (headerLength > b.size()) throw DbaseError("file ends inside the header");

  std::size_t pos = kHeaderSize;
  int offset = 0;
  while (pos < headerLength && Byte(b, pos) != kFieldTerminator) {
    const std::string number = std::to_string(t.fields_.size() + 1);
    if (pos + kDescriptorSize > headerLength) throw DbaseError("field descriptor " + number + " overruns the header");
    DbaseField f;
    const std::string_view rawName = b.substr(pos, 11);
    f.Name = std::string(rawName.substr(0, rawName.find('\0')));
    if (f.Name.empty()) throw DbaseError("field " + number + " has no name");
    f.Type = b[pos + 11];
    f.Length = static_cast<int>(Byte(b, pos + 16));
    f.Decimals = static_cast<int>(Byte(b, pos + 17));
    if (f.Length == 0) throw DbaseError("field " + f.Name + " has no length");
    f.Offset = offset;
    offset += f.Length;
    t.fields_.push_back(std::move(f));
    pos += kDescriptorSize;
  }
  if (pos >= headerLength) throw DbaseError("the field list has no end mark");
  if (t.fields_.empty()) throw DbaseError("table has no fields");
  if (static_cast<uint32_t>(offset) + 1 != recordLength) {
    throw DbaseError("record length " + std::to_string(recordLength) + " does not match its fields (" +
                     std::to_string(offset + 1) + ")");
  }

  const std::size_t available = b.size() - headerLength;
  const uint64_t needed = static_cast<uint64_t>(recordCount) * recordLength;
  if (needed > available) {
    throw DbaseError("file ends inside record " + std::to_string(available / recordLength + 1) + " of " +
                     std::to_string(recordCount));
  }
  t.recordCount_ = static_cast<int>(recordCount);  // bounded by the file size above
  t.recordLength_ = static_cast<int>(recordLength);
  t.records_ = std::string(b.substr(headerLength, static_cast<std::size_t>(needed)));
  for (int r = 0; r < t.recordCount_; ++r) {
    const unsigned mark = static_cast<unsigned char>(t.records_[static_cast<std::size_t>(r) * t.recordLength_]);
    if (mark != ' ' && mark != '*') {
      throw DbaseError("record " + std::to_string(r + 1) + " is damaged (mark " + Hex(mark) + ")");
    }
  }
  return t;
}

DbaseTable DbaseTable::ReadFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw DbaseError(std::strerror(errno));
  if (std::fseek(file.get(), 0, SEEK_END) != 0) throw DbaseError(std::strerror(errno));
  const long size = std::ftell(file.get());
  if (size < 0) throw DbaseError(std::strerror(errno));
  if (size > kLargestTable) throw DbaseError("file is too large for a flume table");
  std::rewind(file.get());
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    throw DbaseError(std::ferror(file.get()) ? std::strerror(errno) : "file could not be read to its end");
  }
  return Parse(bytes);
}

int DbaseTable::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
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
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace trovalin
