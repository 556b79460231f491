#pragma once
// A small reader of dBase III tables (".Dbf"): the header, the field
// descriptors and the records with their deleted mark. The whole file is read
// into memory and every length and count of the header is checked against the
// bytes that are really there before anything is used, so a truncated or
// damaged table is refused with a description and never read past its end.
// Memo files are not read: a memo field gives the text of its block number.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trovalin {

// Why a file is not a readable dBase III table ("file ends inside record 3").
class DbaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DbaseField {
  std::string Name;  // upper or mixed case as stored, without its NUL padding
  char Type = 'C';   // C text, N and F numbers, D date, L logical, M memo
  int Length = 0;    // bytes in a record
  int Decimals = 0;
  int Offset = 0;    // within a record, after the deleted mark
};

class DbaseTable {
 public:
  // Parses the bytes of a whole table; throws DbaseError.
  static DbaseTable Parse(std::string_view bytes);
  // Reads and parses a file; throws DbaseError (also when it cannot be read).
  static DbaseTable ReadFile(const std::string& path);

  const std::vector<DbaseField>& Fields() const { return fields_; }
  // Index of the field of that name, in any case; -1 when there is none.
  int FieldIndex(std::string_view name) const;

  // Records are numbered 0..RecordCount()-1, deleted ones included.
  int RecordCount() const { return recordCount_; }
  bool IsDeleted(int record) const;
  // The records that are not marked deleted, in stored order.
  std::vector<int> LiveRecords() const;

  // The field's text as a data control shows it: the bytes decoded from
  // Windows-1252, trailing blanks cut (and leading ones of numbers).
  // Throws std::out_of_range for a bad record or field index.
  std::string FieldText(int record, int field) const;
  // The same by name; throws DbaseError when the table has no such field.
  std::string FieldText(int record, std::string_view name) const;

  uint8_t VersionByte() const { return version_; }

 private:
  std::string_view RawField(int record, int field) const;

  uint8_t version_ = 3;
  int recordCount_ = 0;
  int recordLength_ = 0;
  std::vector<DbaseField> fields_;
  std::string records_;  // recordCount_ * recordLength_ bytes
};

// Reads a dBase number field's text. Such numbers are always written with "."
// whatever the locale of the machine that wrote or reads them. Blanks around
// the number are allowed and an all-blank text (an empty field) is 0. Returns
// false for any other text that is not a finite number.
bool ParseDbaseNumber(std::string_view text, double& value);

}  // namespace trovalin
