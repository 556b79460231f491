/*
 * Creates the thirteen plain-text labels of a summary frame and lays them in a grid: the name,
 * revision and description lines across both columns, then five rows that pair a fixed title
 * (8–12) with its value. SetLines fills the eight value labels 0–7, and FullText reads them back.
 * Build must run before any other method, since they all use the label pointers it stores.
 */
#include "shell/SummaryLabels.h"

#include "shell/MiddleElidedLabel.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

namespace trovalin {

void SummaryLabels::Build(QGroupBox* frame) {
  for (int i = 0; i < 13; ++i) {
    // Only the name line is a MiddleElidedLabel; SetLines and FullText cast it back on that rule.
    auto* l = i == SummaryName ? new MiddleElidedLabel(frame) : new QLabel(frame);
    // The frame's caption may be bold; its lines are in the program's normal font.
    l->setFont(QApplication::font());
    l->setObjectName(QString("SumLabel_%1").arg(i));
    l->setTextFormat(Qt::PlainText);
    labels_[static_cast<std::size_t>(i)] = l;
  }
  Label(12)->setText("APPROACH");
  Label(11)->setText("CREST");
  Label(10)->setText("TAILWATER");
  Label(8)->setText("Sill Height");
  Label(9)->setText("Discharge");
  QLabel* description = Label(SummaryDescription);
  description->setWordWrap(true);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette blue = description->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 128));
  description->setPalette(blue);
  for (int i : {3, 4, 5, 6, 7}) Label(i)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (int i : {8, 9, 10, 11, 12}) Label(i)->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* grid = new QGridLayout(frame);
  grid->setVerticalSpacing(4);
  grid->addWidget(Label(SummaryName), 0, 0, 1, 2);
  grid->addWidget(Label(SummaryRevision), 1, 0, 1, 2);
  grid->addWidget(description, 2, 0, 1, 2);
  // The description row takes any spare height, so the five title rows stay together below it.
  grid->setRowStretch(2, 1);
  const int rows[5][2] = {{12, SummaryApproach}, {11, SummaryControl}, {10, SummaryTailwater},
                          {8, SummarySill}, {9, SummaryDischarge}};
  // Pair r goes to grid row 3 + r: the sill pair, r = 3, is row 6.
  for (int r = 0; r < 5; ++r) {
    grid->addWidget(Label(rows[r][0]), 3 + r, 0);
    grid->addWidget(Label(rows[r][1]), 3 + r, 1);
  }
  grid->setColumnStretch(1, 1);
}

void SummaryLabels::ShowAll(bool show) {
  for (QLabel* l : labels_) l->setVisible(show);
}

void SummaryLabels::SetLines(const SummaryLines& lines) {
  // Titles 8–12 keep the text Build gave them.
  for (int i = 0; i < 8; ++i) {
    const QString text = QString::fromStdString(lines[static_cast<std::size_t>(i)]);
    if (i == SummaryName) {
      static_cast<MiddleElidedLabel*>(Label(i))->SetFullText(text);
    } else {
      Label(i)->setText(text);
    }
  }
}

QString SummaryLabels::FullText(int i) const {
  if (i == SummaryName) return static_cast<const MiddleElidedLabel*>(Label(i))->FullText();
  return Label(i)->text();
}

void SummaryLabels::ShowOnlyDescription(const QString& text) {
  ShowAll(false);
  Label(SummaryDescription)->setText(text);
  Label(SummaryDescription)->setVisible(true);
}

}  // namespace trovalin
