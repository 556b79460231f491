#pragma once
// Handing a finished printout to the system's print queue (CUPS). The program
// has the printer's engine write the document to a spool file and submits that
// file itself, so it learns whether the queue took the job: the engine's own
// submission drops the answer, and a vanished queue or a stopped print server
// would lose the printout without a word.
#include <QString>
#include <string>

class QPrinter;

namespace trovalin {

// Submits `file` (the document the printer's engine wrote) to the queue the
// printer names, with the job options the engine itself would send: the
// sheet, copies, collation, sides, orientation and the options chosen in the
// printer dialog. Returns the job's number, or 0 with `why` saying in plain
// words, naming the printer, why the queue did not take it.
int SubmitPrintJob(QPrinter& printer, const QString& file, std::string& why);

}  // namespace trovalin
