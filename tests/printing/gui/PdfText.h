#pragma once
// What poppler's tools read out of a PDF: the text of each page, the page
// count and size, and the boxes of words, so that tests judge a printout as
// an independent reader sees it.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace trovalin::test {

inline QString RunTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every page (pdftotext puts a form feed after each).
inline QStringList PdfPages(const QString& pdf) {
  QStringList pages = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                          .split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

struct PdfInfo {
  int pages = 0;
  double width = 0, height = 0;  // points
};

inline PdfInfo ReadPdfInfo(const QString& pdf) {
  PdfInfo info;
  const QString out = RunTool(QStringLiteral("pdfinfo"), {pdf});
  const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
  info.pages = pages.captured(1).toInt();
  const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(out);
  info.width = size.captured(1).toDouble();
  info.height = size.captured(2).toDouble();
  return info;
}

struct PdfWord {
  int page = 0;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the top left
  QString text;
};

inline std::vector<PdfWord> PdfWords(const QString& pdf) {
  std::vector<PdfWord> words;
  const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  int page = 0;
  const QRegularExpression re(QStringLiteral(
      "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QLatin1String("<page"))) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble(), m.captured(5)});
  }
  return words;
}

}  // namespace trovalin::test
