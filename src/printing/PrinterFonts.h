#pragma once
// The text side of the printer as the report printouts use it, and the font
// fitting they share. Coordinates are twips (1/1440 inch) from the printable
// area's top left, moved by ScaleLeft; the program's printer implements this
// over the system printer, tests over a model page.
#include <string>
#include <string_view>
#include <vector>

namespace trovalin {

class ReportPrinter {
 public:
  virtual ~ReportPrinter() = default;

  virtual bool IsLandscape() const = 0;
  virtual void SetLandscape(bool landscape) = 0;

  // x of the printable area's left edge; x = 0 is where lines begin.
  virtual double ScaleLeft() const = 0;
  virtual void SetScaleLeft(double twips) = 0;
  virtual double ScaleWidth() const = 0;   // printable width
  virtual double ScaleHeight() const = 0;  // printable height

  virtual double CurrentX() const = 0;
  virtual void SetCurrentX(double twips) = 0;
  virtual double CurrentY() const = 0;
  virtual void SetCurrentY(double twips) = 0;

  virtual double TextWidth(std::string_view text) const = 0;
  virtual double TextHeight(std::string_view text) const = 0;

  virtual std::string FontName() const = 0;
  virtual void SetFontName(std::string_view name) = 0;
  virtual float FontSize() const = 0;  // points
  virtual void SetFontSize(float points) = 0;
  // Families the printer offers, in the system's order.
  virtual std::vector<std::string> InstalledFontNames() const = 0;

  // Prints the text at the current position and ends the line.
  virtual void Print(std::string_view text) = 0;
  // Prints the text and stays on the line, after it.
  virtual void PrintItem(std::string_view text) = 0;
};

// Sets size and name so that both are in force for the next text.
void SetPrinterFont(ReportPrinter& printer, float points, std::string_view name);

// Makes the printer really use the font it was given: switches to another
// installed font and back, keeping the print position. Prints nothing visible.
void RefreshPrinterFont(ReportPrinter& printer);

// Fits the reports font to the sample line: starts at 10 points and shrinks by
// 0.2 point down to 5.8, with the left margin (inches) counted from the
// printable edge less the usual 0.35 inch border. A line that will not fit in
// portrait offers landscape. The settings stay for the rest of the printout.
void FitPrinterFontToLine(ReportPrinter& printer, std::string_view sampleLine, float leftMargin,
                          bool portrait);

// Sets the font for a fixed-width text printed from x = 0: the largest size,
// at most `largest` points and in steps of 0.1 point, at which the widest line
// of the text fits the printable width in force (the printable area's width
// from x = 0 to its right edge). A text that does not fit even at 1 point is
// printed at 1 point.
void FitPrinterFontToText(ReportPrinter& printer, std::string_view text, float largest, std::string_view font);

}  // namespace trovalin
