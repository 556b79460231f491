#include "ui/CommitBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>
#include <vector>

#include "ui/EntryBoxes.h"

namespace trovalin {

namespace {

constexpr const char* kCommitBoxProperty = "trovalinCommitBox";

int& RunningCommits() {
  static int running = 0;
  return running;
}

LeaveRecord& Leaving() {
  static LeaveRecord record;
  return record;
}

// The answers noted for each ResultOfAnswers running, innermost last, and
// how many CommitFindings scopes of it are open.
struct AnswersOfACommit {
  std::vector<Answered> answers;
  int findings = 0;
};
std::vector<AnswersOfACommit>& AnswerStack() {
  static std::vector<AnswersOfACommit> stack;
  return stack;
}

}  // namespace

CommitBox::CommitBox(QWidget* box, Routine routine, EntryKeys keys)
    : QObject(box), box_(box), kind_(box->metaObject()), routine_(std::move(routine)), keys_(keys) {
  box->setProperty(kCommitBoxProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  box->installEventFilter(this);
  if (auto* combo = qobject_cast<QComboBox*>(box); combo != nullptr && combo->lineEdit() != nullptr) {
    combo->lineEdit()->installEventFilter(this);
  }
}

CommitBox* CommitBox::Attach(QWidget* box, Routine routine, EntryKeys keys) {
  if (box == nullptr) return nullptr;
  if (CommitBox* existing = Of(box); existing != nullptr && existing->box_ == box) {
    existing->routine_ = std::move(routine);
    existing->keys_ = keys;
    return existing;
  }
  return new CommitBox(box, std::move(routine), keys);
}

CommitBox* CommitBox::Of(const QWidget* w) {
  for (int up = 0; w != nullptr && up < 2; ++up, w = w->parentWidget()) {
    auto* found = dynamic_cast<CommitBox*>(w->property(kCommitBoxProperty).value<QObject*>());
    // A combo box's line edit is its part; a box inside another box is not.
    if (found != nullptr && (up == 0 || qobject_cast<const QComboBox*>(w) != nullptr)) return found;
    if (w->isWindow()) break;
  }
  return nullptr;
}

QLineEdit* CommitBox::Edit() const {
  if (auto* edit = qobject_cast<QLineEdit*>(box_.data())) return edit;
  if (auto* combo = qobject_cast<QComboBox*>(box_.data())) return combo->lineEdit();
  return nullptr;
}

CommitResult CommitBox::Commit() {
  if (committing_ || !routine_) return CommitResult::Taken;
  committing_ = true;
  ++RunningCommits();
  // The routine may close the window and take the box with it.
  QPointer<CommitBox> self(this);
  const Routine routine = routine_;
  const CommitResult result = routine();
  --RunningCommits();
  if (self) committing_ = false;
  return result;
}

bool CommitBox::eventFilter(QObject* watched, QEvent* event) {
  if (box_ == nullptr || (watched != box_ && watched != Edit())) return false;
  switch (event->type()) {
    case QEvent::FocusOut: {
      // Of a list typed into, the list or its line edit has the focus,
      // as Qt has it; either leaving is the box's.
      if (!leavingCommits_ || committing_ || !FocusLeavesBox(event)) return false;
      // A box being destroyed lets go of the focus as it goes (it is then of
      // its class no more): nothing to commit, its window may be going too.
      if (box_->metaObject() != kind_) return false;
      // A window that hides (or goes) takes the focus from its box: no
      // leaving by the user. The commands that close a window have had the
      // box commit before.
      // (A window being hidden is unmapped before it lets go of the keyboard.)
      const QWidget* window = box_->window();
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (!window->isVisible() || (reason == Qt::ActiveWindowFocusReason && !window->testAttribute(Qt::WA_Mapped))) {
        return false;
      }
      if (!keys_.leavingWithWindow && reason == Qt::ActiveWindowFocusReason) return false;
      const CommitResult result = Commit();
      LeaveRecord& record = Leaving();
      ++record.serial;
      record.result = result;
      return false;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (keys_.enter && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        Commit();
        return true;
      }
      QLineEdit* edit = Edit();
      if (keys_.numbers && edit != nullptr && watched == edit) return FilterNumberBoxKey(edit, key, keys_.minus);
      return false;
    }
    default:
      return false;
  }
}

LeaveRecord LastLeave() { return Leaving(); }

CommitResult ResultOfAnswers(const std::function<void()>& commit) {
  AnswerStack().emplace_back();
  struct Pop {
    ~Pop() { AnswerStack().pop_back(); }
  } pop;
  commit();
  CommitResult result = CommitResult::Taken;
  for (const Answered a : AnswerStack().back().answers) {
    if (a != Answered::Yes) return CommitResult::Refused;
    result = CommitResult::TakenAfterYes;
  }
  return result;
}

void NoteMessageAnswered(Answered answer) {
  if (!AnswerStack().empty() && AnswerStack().back().findings == 0) AnswerStack().back().answers.push_back(answer);
}

CommitFindings::CommitFindings() : depth_(AnswerStack().size()) {
  if (depth_ > 0) ++AnswerStack()[depth_ - 1].findings;
}

CommitFindings::~CommitFindings() {
  if (depth_ > 0 && depth_ <= AnswerStack().size()) --AnswerStack()[depth_ - 1].findings;
}

bool CommitRunning() { return RunningCommits() > 0; }

void LetEventsRun() {
  if (!CommitRunning()) QCoreApplication::processEvents();
}

}  // namespace trovalin
