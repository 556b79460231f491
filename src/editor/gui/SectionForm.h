#pragma once
// SectionForm, "Cross Section Dimensions": the modal dialog in which the user
// gives one of the flume's three cross-sections its shape and dimensions. It
// works on its own copy of the whole flume (SectionEditor); OK writes the copy
// back into CurrentFlume. Its sketch is the editor's scene shown by a
// SketchView, with the eight value boxes and the "Make Sill Span Channel
// Width" button laid over their places.
#include <QDialog>
#include <array>
#include <memory>

#include "editor/SectionEditor.h"
#include "editor/SketchWindow.h"
#include "editor/gui/SketchView.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QAction;

namespace trovalin {

class SectionForm : public QDialog {
  Q_OBJECT

 public:
  explicit SectionForm(QWidget* parent = nullptr);
  ~SectionForm() override;

  // Activation: a fresh copy of CurrentFlume and the section the editor's
  // rules name (Editor().SetSectionToOpen, before the dialog is shown). Runs
  // when the dialog is shown; false when that names no section.
  bool Activate();

  SectionEditor& Editor() { return *editor_; }
  SketchScene& Scene() { return sketch_.Scene(PicChannel0); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Refresh();
  void SwitchTo(int section);
  void CommitBox(int index);
  void ShowHint(int box);
  void PlaceHint();
  void HideHint();
  void PlaceSchematic();
  void Accept();

  FixedTextMeasurer fallbackMeasurer_{7, 14};
  std::unique_ptr<QtTextMeasurer> measurer_;
  SketchControlSizes sizes_;
  SketchWindow sketch_;
  std::unique_ptr<SectionEditor> editor_;
  SketchView* view_ = nullptr;
  QComboBox* channelList_ = nullptr;
  std::array<QPushButton*, 3> sectionButtons_{};
  QPushButton* matchSection_ = nullptr;
  QMenu* copyMenu_ = nullptr;
  std::array<QAction*, 3> copyActions_{};
  std::array<QLineEdit*, 8> boxes_{};
  std::array<QLabel*, 8> captions_{};
  std::array<QLabel*, 15> schematics_{};
  QPushButton* matchWidth_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* hint_ = nullptr;
  bool tipPinned_ = false;
  int tipBox_ = -1;
  bool activated_ = false;
};

// The Flume Dimensions window's section editing: opens the editor on section
// `index` and, when the flume changed, pushes "&Undo Change to <section>
// Section Geometry" with the record as it was. True when OK was pressed.
bool EditFlumeSection(int index, QWidget* parent = nullptr);

}  // namespace trovalin
