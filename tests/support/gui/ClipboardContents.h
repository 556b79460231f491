#pragma once
// What the clipboard may hold when the user pastes: text, a graph as the
// program copies it (a picture with its metafile), data with no format at all
// (what an X clipboard shows that nobody holds: nothing copied yet, or the
// program that copied gone) and a cleared clipboard.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <functional>
#include <vector>

#include "printing/gui/PrintServices.h"

namespace trovalin::test {

inline constexpr const char* kCopiedText = "12.5";

struct ClipboardContent {
  const char* name;
  std::function<void(QClipboard::Mode)> put;
  bool text;  // a text box takes it as its text
};

inline const std::vector<ClipboardContent>& ClipboardContents() {
  static const std::vector<ClipboardContent> contents = {
      {"text", [](QClipboard::Mode m) { QGuiApplication::clipboard()->setText(kCopiedText, m); }, true},
      {"a graph's picture with its metafile",
       [](QClipboard::Mode m) {
         QImage picture(40, 30, QImage::Format_RGB32);
         picture.fill(Qt::white);
         QGuiApplication::clipboard()->setMimeData(GraphClipboardData(picture, QByteArray("\xd7\xcd\xc6\x9a", 4)), m);
       },
       false},
      {"data with no format", [](QClipboard::Mode m) { QGuiApplication::clipboard()->setMimeData(new QMimeData, m); },
       false},
      {"a cleared clipboard", [](QClipboard::Mode m) { QGuiApplication::clipboard()->clear(m); }, false},
  };
  return contents;
}

}  // namespace trovalin::test
