#pragma once
// The toolbar's what's-this help. Dragging the what's-this button onto a
// control shows the pop-up of the control's what's-this number (a painted
// part's, else the dynamic property "WhatsThisHelpID" of the control or of the
// nearest container that has one; ui/HelpCommands.h). Dropping it on the button itself starts the manual mode instead:
// the what's-this pointer stays, and the next click anywhere is the drop
// (Esc ends it).
#include <QObject>
#include <QPointer>
#include <cstdint>

class QPoint;

class QWidget;

namespace trovalin {

class WhatsThisDrag : public QObject {
 public:
  // `button` is the what's-this button; `owner` the window the pop-ups belong to.
  WhatsThisDrag(QWidget* button, QWidget* owner);
  ~WhatsThisDrag() override;

  // The button is pressed: the drag begins, with the what's-this pointer.
  void Press();
  // The mouse was released over `target` (null outside the program's windows)
  // at the screen point `globalPos`.
  void Drop(QWidget* target, const QPoint& globalPos);

  void Begin(QWidget* control);
  void End(QWidget* control);
  bool Mode() const { return mode_; }

  // Ends any drag, then shows the pop-up of a what's-this number where the mouse is.
  void ShowPopup(int32_t whatsThisNumber, QWidget* dragged);


 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetPointer(bool whatsThis);

  QPointer<QWidget> button_;
  QWidget* owner_;
  bool mode_ = false;
  bool pointer_ = false;
};

}  // namespace trovalin
