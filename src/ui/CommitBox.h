#pragma once
// The one way an entry box commits what it shows. Every entry box of every
// window (grid cell editors included) is given its window's commit routine
// here, and this piece alone decides when it runs: on leaving the box
// (FocusLeavesBox), on Enter, and when a command asks for it (the rule of
// ui/AccessKeys: a menu, a shortcut, a button, Escape, Cancel, a close). The
// routine says what became of the value, so a command knows whether to go on:
//
// - Taken: the value is stored (or nothing had changed);
// - Refused: the routine showed its message and the focus stays in the box;
//   the command stops;
// - TakenAfterYes: the routine asked a question and the user answered Yes;
//   the value is stored and the command goes on.
//
// A commit never runs inside another one of the same box: the message box a
// commit shows takes the focus from the box, and that is the same commit
// still running. While any commit runs, window events are held back
// (LetEventsRun does nothing): the commit runs inside the handling of an
// input event (the press of the mouse that moved the focus, a key), and an
// event let run there would be handled before the one being handled (the
// release of a quick click before its press). What a commit shows or
// repaints comes once the handler has returned. Only a message or question of
// the commit itself waits for the user in a loop of its own.
#include <QObject>
#include <QPointer>
#include <cstddef>
#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

namespace trovalin {

enum class CommitResult { Taken, Refused, TakenAfterYes };

// The keys an entry box takes.
struct EntryKeys {
  bool enter = true;    // Enter commits and goes no further
  bool numbers = true;  // only what a number needs (FilterNumberBoxKey)
  bool minus = true;    // "-" is among them
  // Leaving the box as its window loses the keyboard to another window (the
  // user turning to another program) commits too; a path box waits for the
  // user's own move.
  bool leavingWithWindow = true;
};

class CommitBox final : public QObject {
 public:
  using Routine = std::function<CommitResult()>;

  // Makes `box` an entry box that commits through `routine`; the piece lives
  // as long as the box. `box` is a line edit, or a control whose line edit
  // (an editable combo box's) takes the keys. Attaching again replaces the
  // routine and the keys.
  static CommitBox* Attach(QWidget* box, Routine routine, EntryKeys keys = {});
  // The commit box of `w`, of the control whose line edit `w` is, or none.
  static CommitBox* Of(const QWidget* w);

  // Runs the routine now, as on leaving the box. A commit asked for while one
  // of this box runs does nothing and gives Taken.
  CommitResult Commit();
  bool Committing() const { return committing_; }

  QWidget* Box() const { return box_; }
  void SetRoutine(Routine routine) { routine_ = std::move(routine); }
  void SetKeys(EntryKeys keys) { keys_ = keys; }
  // While false the box commits nothing on leaving (a window filling itself
  // moves the focus through its boxes).
  void SetLeavingCommits(bool on) { leavingCommits_ = on; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CommitBox(QWidget* box, Routine routine, EntryKeys keys);
  QLineEdit* Edit() const;

  QPointer<QWidget> box_;
  const QMetaObject* kind_;
  Routine routine_;
  EntryKeys keys_;
  bool committing_ = false;
  bool leavingCommits_ = true;
};

// What the focus leaving a box last came to: `serial` changes with each
// commit that a leaving started, so a command can tell whether its own
// press or key started one.
struct LeaveRecord {
  unsigned serial = 0;
  CommitResult result = CommitResult::Taken;
};
LeaveRecord LastLeave();

// The result of a commit routine that reports to the user through the
// program's question path (Host().Message) and returns nothing: a message
// with OK alone refused the value; a question answered with its first,
// affirmative button (Yes, OK, Retry) took it after Yes, any other answer
// refused it; no message at all took it.
CommitResult ResultOfAnswers(const std::function<void()>& commit);

// Told by the program's question path of each message it shows and how it
// was answered; kept by the innermost ResultOfAnswers running.
enum class Answered { Notice, Yes, No };
void NoteMessageAnswered(Answered answer);

// While it lasts, inside a commit routine whose value is stored, what the
// routine works out from the value (a table computed anew) may tell of its
// findings ("Discharge limits ... are zero"): those messages answer nothing
// about the value, which stays taken, so the command goes on.
class CommitFindings {
 public:
  CommitFindings();
  ~CommitFindings();
  CommitFindings(const CommitFindings&) = delete;
  CommitFindings& operator=(const CommitFindings&) = delete;

 private:
  std::size_t depth_;
};

// Lets pending window events run, as QCoreApplication::processEvents, except
// while a commit runs.
void LetEventsRun();
bool CommitRunning();

}  // namespace trovalin
