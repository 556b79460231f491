#pragma once
// Reads a metafile back through an independent reader (libwmf's wmf2svg) and
// picks the elements of its SVG, so that tests see what another program sees.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace trovalin::test {

struct SvgElement {
  QString tag;     // line, polyline, rect, text, ellipse, polygon
  QString text;    // of a text element
  QString style;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line; rect: x, y, width, height; text: position
  std::vector<std::pair<double, double>> points;  // polyline, polygon
};

struct SvgReadBack {
  bool ok = false;
  QString error;
  std::vector<SvgElement> elements;
  // The picture's frame in SVG units: the first rectangle, which every
  // picture of ours starts with (its background), gives origin and scale.
  double originX = 0, originY = 0, scaleX = 1, scaleY = 1;

  double X(double pictureX) const { return originX + pictureX * scaleX; }
  double Y(double pictureY) const { return originY + pictureY * scaleY; }
  std::vector<const SvgElement*> All(const QString& tag) const {
    std::vector<const SvgElement*> out;
    for (const SvgElement& e : elements)
      if (e.tag == tag) out.push_back(&e);
    return out;
  }
  const SvgElement* Text(const QString& s) const {
    for (const SvgElement& e : elements)
      if (e.tag == QLatin1String("text") && e.text == s) return &e;
    return nullptr;
  }
};

inline double Attr(const QString& element, const char* name) {
  const QRegularExpression re(QStringLiteral("\\b%1=\"([-0-9.eE]+)\"").arg(QLatin1String(name)));
  const auto m = re.match(element);
  return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

// pictureWidth/Height: the size the picture was drawn at, for the frame.
inline SvgReadBack ReadBackMetafile(const QString& wmfPath, double pictureWidth, double pictureHeight) {
  SvgReadBack r;
  QTemporaryDir dir;
  const QString svg = dir.filePath(QStringLiteral("out.svg"));
  QProcess p;
  p.start(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svg, wmfPath});
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    r.error = QString::fromLocal8Bit(p.readAllStandardError()) + QString::fromLocal8Bit(p.readAllStandardOutput());
    return r;
  }
  QFile f(svg);
  if (!f.open(QIODevice::ReadOnly)) {
    r.error = QStringLiteral("no svg");
    return r;
  }
  const QString doc = QString::fromUtf8(f.readAll());
  const QRegularExpression element(QStringLiteral("<(line|polyline|polygon|rect|ellipse|text)\\b([^>]*)>([^<]*)"));
  for (auto it = element.globalMatch(doc); it.hasNext();) {
    const auto m = it.next();
    SvgElement e;
    e.tag = m.captured(1);
    const QString attrs = m.captured(2);
    const auto style = QRegularExpression(QStringLiteral("style=\"([^\"]*)\"")).match(attrs);
    e.style = style.captured(1);
    if (e.tag == QLatin1String("line")) {
      e.x1 = Attr(attrs, "x1"), e.y1 = Attr(attrs, "y1"), e.x2 = Attr(attrs, "x2"), e.y2 = Attr(attrs, "y2");
    } else if (e.tag == QLatin1String("rect")) {
      e.x1 = Attr(attrs, "x"), e.y1 = Attr(attrs, "y"), e.x2 = Attr(attrs, "width"), e.y2 = Attr(attrs, "height");
    } else if (e.tag == QLatin1String("text")) {
      // The position is the translation of the text's matrix.
      const auto t = QRegularExpression(QStringLiteral("matrix\\(([^)]*)\\)")).match(attrs);
      const QStringList v = t.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (v.size() == 6) e.x1 = v[4].toDouble(), e.y1 = v[5].toDouble();
      e.text = m.captured(3).trimmed();
    } else {
      const auto pts = QRegularExpression(QStringLiteral("points=\"([^\"]*)\"")).match(attrs);
      const QStringList v = pts.captured(1).split(QRegularExpression(QStringLiteral("[ ,\\n\\t]+")), Qt::SkipEmptyParts);
      for (int i = 0; i + 1 < v.size(); i += 2) e.points.emplace_back(v[i].toDouble(), v[i + 1].toDouble());
    }
    r.elements.push_back(e);
  }
  for (const SvgElement& e : r.elements) {
    if (e.tag == QLatin1String("rect")) {
      r.originX = e.x1;
      r.originY = e.y1;
      r.scaleX = e.x2 / pictureWidth;
      r.scaleY = e.y2 / pictureHeight;
      break;
    }
  }
  r.ok = true;
  return r;
}

}  // namespace trovalin::test
