#include "printing/gui/PrintQueue.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <QByteArray>
#include <QFile>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace trovalin {
namespace {

// The print system's library is loaded at the first printout, not with the
// program: it brings a dozen libraries of its own (TLS, Kerberos, service
// discovery) whose loading would lengthen every start.
struct CupsLibrary {
  decltype(&::cupsServer) server = nullptr;
  decltype(&::ippPort) port = nullptr;
  decltype(&::cupsEncryption) encryption = nullptr;
  decltype(&::httpConnect2) connect = nullptr;
  decltype(&::httpClose) close = nullptr;
  decltype(&::cupsGetNamedDest) namedDest = nullptr;
  decltype(&::cupsFreeDests) freeDests = nullptr;
  decltype(&::cupsLastErrorString) lastError = nullptr;
  decltype(&::cupsPrintFile) printFile = nullptr;
  std::string missing;  // why it could not be loaded; empty when it was
};

constexpr const char* kCupsLibraryName = "libcups.so.2";

const CupsLibrary& Cups() {
  static const CupsLibrary library = [] {
    CupsLibrary l;
    void* handle = ::dlopen(kCupsLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = ::dlerror();
      l.missing = error != nullptr ? error : kCupsLibraryName;
      return l;
    }
    const auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
      if (function == nullptr && l.missing.empty()) l.missing = std::string(kCupsLibraryName) + " has no " + name;
    };
    find(l.server, "cupsServer");
    find(l.port, "ippPort");
    find(l.encryption, "cupsEncryption");
    find(l.connect, "httpConnect2");
    find(l.close, "httpClose");
    find(l.namedDest, "cupsGetNamedDest");
    find(l.freeDests, "cupsFreeDests");
    find(l.lastError, "cupsLastErrorString");
    find(l.printFile, "cupsPrintFile");
    return l;
  }();
  return library;
}

// The engine property that holds the options of the printer dialog's job and
// device pages, as name/value pairs (Qt's CUPS support keeps them there).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Whether the print server answers at all.
bool ServerAnswers() {
  const CupsLibrary& cups = Cups();
  http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1, 5000, nullptr);
  if (http == nullptr) return false;
  cups.close(http);
  return true;
}

// Whether the print server knows the queue.
bool QueueExists(const QByteArray& queue) {
  cups_dest_t* dest = Cups().namedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
  if (dest == nullptr) return false;
  Cups().freeDests(1, dest);
  return true;
}

// Why the queue did not take the job, for the user: the library gives the
// same bare "No such file or directory" for a queue that has gone and for a
// server that is not there, so both are asked after.
std::string Refusal(const QString& printer, const QByteArray& queue) {
  const std::string name = "\"" + printer.toStdString() + "\"";
  const char* text = Cups().lastError();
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
  if (const std::string& missing = Cups().missing; !missing.empty()) {
    why = "the print system's library could not be loaded (" + missing + "), so the printout could not be handed to the printer \"" +
          printer.printerName().toStdString() + "\".";
    return 0;
  }
  const int job = Cups().printFile(queue.constData(), QFile::encodeName(file).constData(),
                                printer.docName().toLocal8Bit().constData(), static_cast<int>(list.size()),
                                list.empty() ? nullptr : list.data());
  if (job <= 0) {
    why = Refusal(printer.printerName(), queue);
    return 0;
  }
  return job;
}

}  // namespace trovalin
