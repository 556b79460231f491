#pragma once
// The cross-section editor's rules without its window: the section
// consistency check with its simplification offer, and the editor that works
// on its own copy of the whole flume (switching between the three sections,
// copying one onto another, committing the value boxes, the shape list, the
// sill-spanning width, OK and the close box's question), drawing its sketch
// into the editor's sketch window.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/SketchWindow.h"
#include "model/FlumeRecord.h"
#include "platform/UserInterface.h"

namespace trovalin {

// Whether a section may be stored. Compound shapes whose inner part does not
// fit (sill at or below the invert, above the section depth or the diameter,
// an inner bottom wider than the outer shape) are offered a simpler shape; the
// user's OK (or ask false) simplifies the section and passes it, Cancel fails it.
bool CheckSectionConsistency(CrossSection& section, float depth, bool ask, UserInterface& ui = Host());
// The message, two line feeds and "The cross section will be simplified to: "
// with the new shape's name, OK and Cancel; OK (or ask false) sets the shape.
bool ConfirmSectionSimplification(std::string_view message, int16_t& shape, int16_t newShape, bool ask,
                                  UserInterface& ui = Host());

// The hint of value box `box` for `shape` (one leading, three trailing blanks).
const std::string& SectionHintText(int box, int shape);

class SectionEditor {
 public:
  // The sketch window must be the editor's (MakeSectionEditorSketch); its
  // CurrentFlume is what the sketch reads heights from.
  SectionEditor(SketchWindow& sketch, UserInterface& ui = Host());

  // The section an activation opens, as its decimal text ("0".."2"): the
  // caller names it before the dialog shows, and every switch makes it the
  // section the editor stands on, so the dialog activated again stays there.
  void SetSectionToOpen(std::string_view text) { sectionToOpen_ = text; }
  const std::string& SectionToOpen() const { return sectionToOpen_; }

  // Activation: section SectionToOpen() of a fresh copy of `current`. Another
  // text shows "Internal Error.  Wrong SectionID passed to this form." and
  // loads nothing (false).
  bool Activate(const FlumeRecord& current);

  // Stores the current section (when one is loaded) and loads section i;
  // false when the stored section was refused (the editor stays where it is).
  bool SwitchToSection(int i);

  // ---- the shape list ----
  // Shape codes in list order: 2 and 14 for the control section of a movable
  // crest, 1..14 for any other control section, 1..7 for approach and tailwater.
  const std::vector<int16_t>& ListShapes() const { return listShapes_; }
  // Position of the edited shape in the list; -1 when the list lacks it.
  int ListIndex() const;
  // A click in the list (or a selection made from code).
  void ShapeChosen(int position);

  // ---- value boxes ----
  // Commits box `index` (0..7) from its text: negative values, and a zero
  // diameter, keep the previous value; the box shows the stored value again;
  // the sketch is drawn again. The text the box was last given by the
  // program changes nothing (only the sketch is drawn again).
  void ReadSectionDimension(int index, std::string_view text);
  // The texts of the eight boxes as the window shows them (read back before a store).
  void SetBoxTextSource(std::function<std::string(int)> source) { boxText_ = std::move(source); }
  // Commits all eight boxes, checks the section and stores it into the copy.
  bool StoreEditedSection();
  // "Make Sill Span Channel Width".
  void MatchWidth();
  // Copies section `source` onto the current one (asking whether a copied
  // trapezoid should span the channel) and loads it.
  void CopySectionFrom(int source);
  // Whether the copy menu offers `source`: not the current section, and not a
  // shape the current section's list does not hold.
  bool CopyEnabled(int source) const;

  // ---- closing ----
  // Stores the section, recomputes the tailwater levels when the tailwater
  // section changed under a Manning's method, and replaces `current`. False
  // when the section was refused (the dialog stays open).
  bool Ok(FlumeRecord& current);
  enum class CloseResult { Closed, Accepted, Refused };
  // The close box: store, then "Keep modifications?" when the copy differs
  // from `current` (Yes runs OK, No closes, Cancel refuses).
  CloseResult CloseRequest(FlumeRecord& current, const MeasuredPointList& points);

  // ---- what the window shows ----
  int SectionId() const { return sectionId_; }
  const CrossSection& Edited() const { return edited_; }
  const FlumeRecord& Working() const { return working_; }
  const std::string& WindowCaption() const { return caption_; }
  // The first visible box of 0, 2, 1 (the one to focus), -1 when none.
  int FirstFocusBox() const;
  // Draws the sketch of the edited section again.
  void FitAndDraw();

 private:
  void Load();
  void FillList();
  // ReadSectionDimension's commit of a text, whoever wrote it.
  void StoreSectionDimension(int index, std::string_view text);

  SketchWindow& sketch_;
  UserInterface& ui_;
  FlumeRecord working_;
  CrossSection edited_;
  int sectionId_ = 0;
  std::string sectionToOpen_ = "0";
  bool loaded_ = false;
  bool listFilling_ = false;
  std::vector<int16_t> listShapes_;
  std::string caption_ = "Cross Section Dimensions";
  std::function<std::string(int)> boxText_;
};

}  // namespace trovalin
