#include "printing/gui/PrintQueue.h"

#include <cups/cups.h>

#include <QByteArray>
#include <QFile>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <utility>
#include <vector>

namespace trovalin {
namespace {

// The engine property that holds the options of the printer dialog's job and
// device pages, as name/value pairs (Qt's CUPS support keeps them there).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Whether the print server answers at all.
bool ServerAnswers() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http == nullptr) return false;
  httpClose(http);
  return true;
}

// Whether the print server knows the queue.
bool QueueExists(const QByteArray& queue) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
  if (dest == nullptr) return false;
  cupsFreeDests(1, dest);
  return true;
}

// Why the queue did not take the job, for the user: the library gives the
// same bare "No such file or directory" for a queue that has gone and for a
// server that is not there, so both are asked after.
std::string Refusal(const QString& printer, const QByteArray& queue) {
  const std::string name = "\"" + printer.toStdString() + "\"";
  const char* text = cupsLastErrorString();
  const std::string reason = text != nullptr ? text : "";
  if (!ServerAnswers()) {
    return "the print system does not answer, so the printout could not be handed to the printer " + name + ".";
  }
  if (!QueueExists(queue)) {
    return "the printer " + name + " is no longer among the system's printers. Choose a printer in Printer Setup.";
  }
  return "the printer " + name + " did not take the printout" + (reason.empty() ? "." : " (" + reason + ").");
}

}  // namespace

int SubmitPrintJob(QPrinter& printer, const QString& file, std::string& why) {
  const QPageLayout layout = printer.pageLayout();
  std::vector<std::pair<QByteArray, QByteArray>> options;
  options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
  const int copies = printer.copyCount();
  if (copies > 1) {
    options.emplace_back("copies", QByteArray::number(copies));
    if (printer.collateCopies()) options.emplace_back("Collate", "True");
  }
  const bool portrait = layout.orientation() == QPageLayout::Portrait;
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
  }
  if (!portrait) options.emplace_back("landscape", "");
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList chosen = engine->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2) {
      options.emplace_back(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());
    }
  }
  std::vector<cups_option_t> list;
  list.reserve(options.size());
  for (auto& [name, value] : options) list.push_back(cups_option_t{name.data(), value.data()});

  // A printer's instance ("queue/instance") prints on its queue.
  const QByteArray queue = printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit();
  const int job = cupsPrintFile(queue.constData(), QFile::encodeName(file).constData(),
                                printer.docName().toLocal8Bit().constData(), static_cast<int>(list.size()),
                                list.empty() ? nullptr : list.data());
  if (job <= 0) {
    why = Refusal(printer.printerName(), queue);
    return 0;
  }
  return job;
}

}  // namespace trovalin
