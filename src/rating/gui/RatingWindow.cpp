#include "rating/gui/RatingWindow.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/QtText.h"

namespace trovalin {

RatingWindow::RatingWindow(QWidget* parent, const char* name, const char* caption) : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(caption);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void RatingWindow::AddOutputButtons(QVBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  const auto button = [&](const char* caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  CmdPrintSetup = button("Prin&ter Setup", "CmdPrintSetup");
  row->addStretch(1);
  CmdSaveGraph = button("&Save Graph", "CmdSaveGraph");
  CmdClipboard = button("&Copy to Clipboard", "CmdClipboard");
  CmdPrintToDisk = button("Print to &Disk", "CmdPrintToDisk");
  CmdPrint = button("&Print", "CmdPrint");
  CmdClose = button("&Close", "CmdClose");
  for (QPushButton* b : {CmdPrintSetup, CmdSaveGraph, CmdClipboard, CmdPrintToDisk, CmdPrint}) b->hide();
  layout->addLayout(row);
  StatusButton = new QPushButton(this);
  StatusButton->setObjectName("StatusButton");
  StatusButton->hide();
  connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void RatingWindow::ShowOutputButtons(bool resultPage, bool printToDisk, bool saveGraph) {
  CmdPrint->setVisible(resultPage);
  CmdClipboard->setVisible(resultPage);
  CmdPrintSetup->setVisible(resultPage);
  CmdPrintToDisk->setVisible(resultPage && printToDisk);
  CmdSaveGraph->setVisible(resultPage && saveGraph);
}

QLabel* RatingWindow::AddWarnings(QVBoxLayout* layout, QWidget* page, const QString& labelName,
                                  const QString& caption, const QString& boxName, QPlainTextEdit*& box) {
  auto* label = new QLabel(caption, page);
  label->setObjectName(labelName);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  layout->addWidget(label);
  box = new QPlainTextEdit(page);
  box->setObjectName(boxName);
  box->setReadOnly(true);
  box->setFixedHeight(QFontMetrics(box->font()).lineSpacing() * 2 + 12);
  label->setBuddy(box);
  layout->addWidget(box);
  return label;
}

void RatingWindow::ShowWarnings(QLabel* label, QPlainTextEdit* box, const std::string& heading,
                                const std::string& text) {
  label->setText(Q(heading));
  QString t = Q(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box->setPlainText(t);
}

void RatingWindow::closeEvent(QCloseEvent* event) {
  if (event->spontaneous()) {
    // The close box acts as Close: the window is hidden and keeps its state.
    event->ignore();
    reject();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace trovalin
