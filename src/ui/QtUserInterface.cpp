#include "ui/QtUserInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Stopwatch.h"
#include "ui/CommitBox.h"
#include "ui/ErrorReporter.h"
#include "ui/WindowPlacement.h"
#include "ui/BusyPointer.h"
#include "ui/StatusForm.h"
#include "ui/QtText.h"

namespace trovalin {

namespace {


QString TitleOrProgram(std::string_view title) { return title.empty() ? QStringLiteral("Trovalin") : Q(title); }

std::vector<QMessageBox::StandardButton> ButtonsOf(MessageButtons b) {
  switch (b) {
    case MessageButtons::Ok: return {QMessageBox::Ok};
    case MessageButtons::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MessageButtons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case MessageButtons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MessageButtons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    case MessageButtons::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
  }
  return {QMessageBox::Ok};
}

QMessageBox::Icon IconOf(MessageIcon i) {
  switch (i) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

MessageAnswer AnswerOf(int button, MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    case QMessageBox::Abort: return MessageAnswer::Abort;
    case QMessageBox::Ignore: return MessageAnswer::Ignore;
    default: break;
  }
  // Closed without a button: the answer that does the least.
  switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::AbortRetryIgnore: return MessageAnswer::Abort;
    default: return MessageAnswer::Cancel;
  }
}

// A question with no Cancel among its answers is answered with a button, never
// by Escape or the close box: on a Yes/No box Qt takes either for "No", and "No"
// to a save question throws the changes away.
class AnswerWithAButton : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

bool HasNoCancel(MessageButtons b) { return b == MessageButtons::YesNo || b == MessageButtons::AbortRetryIgnore; }

}  // namespace

MessageAnswer QtUserInterface::Message(std::string_view text, std::string_view title, MessageIcon icon,
                                       MessageButtons buttons, int defaultButton) {
  QMessageBox box(IconOf(icon), TitleOrProgram(title), Q(text), QMessageBox::NoButton, QApplication::activeWindow());
  const auto list = ButtonsOf(buttons);
  for (auto b : list) box.addButton(b);
  const int index = defaultButton >= 1 && defaultButton <= static_cast<int>(list.size()) ? defaultButton - 1 : 0;
  box.setDefaultButton(list[static_cast<std::size_t>(index)]);
  AnswerWithAButton onlyButtons;
  if (HasNoCancel(buttons)) {
    box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    box.installEventFilter(&onlyButtons);
  }
  const MessageAnswer answer = AnswerOf(box.exec(), buttons);
  // A commit that asked learns what became of its value.
  if (buttons == MessageButtons::Ok) {
    NoteMessageAnswered(Answered::Notice);
  } else {
    const bool first = answer == AnswerOf(list.front(), buttons);
    NoteMessageAnswered(first ? Answered::Yes : Answered::No);
  }
  return answer;
}

std::optional<std::string> QtUserInterface::InputBox(std::string_view prompt, std::string_view title,
                                                     std::string_view proposed) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setObjectName("InputBox");
  dialog.setWindowTitle(TitleOrProgram(title));
  dialog.setLabelText(Q(prompt));
  dialog.setTextValue(Q(proposed));
  // The box shows the whole proposed text, as far as the screen allows.
  if (auto* edit = dialog.findChild<QLineEdit*>()) {
    const int wanted = edit->fontMetrics().horizontalAdvance(dialog.textValue()) + 4 * edit->fontMetrics().averageCharWidth();
    edit->setMinimumWidth(std::min(wanted, AvailableScreenArea(&dialog).width() * 3 / 4));
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

void QtUserInterface::Status(std::string_view text, double seconds) {
  StatusForm::Instance()->ShowMessage(Q(text), seconds, false);
  LetEventsRun();
}

void QtUserInterface::StatusModal(std::string_view text, double seconds) {
  StatusForm::Instance()->ShowMessage(Q(text), seconds, true);
}

void QtUserInterface::HideStatus() { StatusForm::Instance()->HideMessage(); }

namespace {
// A count goes on at most this often, in seconds.
constexpr double kCaptionInterval = 0.04;

ReplaceableClock& Clock() {
  static ReplaceableClock clock;
  return clock;
}

// A caption with its digits left out: "Computing...12 of 400" and
// "Computing...13 of 400" are one count going on.
std::string CountlessCaption(std::string_view caption) {
  std::string s;
  for (char c : caption) {
    if (c < '0' || c > '9') s += c;
  }
  return s;
}
}  // namespace

void QtUserInterface::Busy(std::string_view caption) {
  // A computation counts every row it computes; a caption and the event pass
  // that shows it cost more than a row, so a count goes on at most every 40 ms.
  const double now = Clock()();
  std::string countless = CountlessCaption(caption);
  const bool sameClock = shownOnClock_ == Clock().Replacements();
  if (busy_ && sameClock && countless == lastCaption_ && now - lastShown_ < kCaptionInterval) return;
  busy_ = true;
  lastShown_ = now;
  shownOnClock_ = Clock().Replacements();
  lastCaption_ = std::move(countless);
  // Without a caption there is nothing for a status button to say.
  if (statusButton_ && !caption.empty()) {
    ShowStatusButton(statusButton_, Q(caption));
    buttonShown_ = true;
  } else {
    SetBusyPointer(true);
    LetEventsRun();
  }
}

void QtUserInterface::BusyEnd() {
  if (statusButton_ && buttonShown_) {
    HideStatusButton(statusButton_);
  } else {
    SetBusyPointer(false);
  }
  buttonShown_ = false;
  busy_ = false;
}

void QtUserInterface::ProcessEvents() { LetEventsRun(); }

void QtUserInterface::TrappedError(std::string_view handler, int number, std::string_view text) {
  ReportTrappedError(handler, number, text);
}

void QtUserInterface::SetClock(std::function<double()> clock) { Clock().Set(std::move(clock)); }

void QtUserInterface::SetStatusButton(QAbstractButton* button) { statusButton_ = button; }

QAbstractButton* QtUserInterface::StatusButton() const { return statusButton_; }

StatusButtonScope::StatusButtonScope(QAbstractButton* button) : host_(dynamic_cast<QtUserInterface*>(&Host())) {
  if (host_ == nullptr) return;
  previous_ = host_->StatusButton();
  host_->SetStatusButton(button);
}

StatusButtonScope::~StatusButtonScope() {
  if (host_ != nullptr) host_->SetStatusButton(previous_);
}

}  // namespace trovalin
