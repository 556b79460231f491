/*
 * Builds an engine context from the global tables, display units and installed host, then serves
 * condition texts and forwards trapped failures through that context, so the engine's routines can
 * run without touching the globals directly.
 */
#include "hydraulics/EngineContext.h"

#include "platform/CheckedMath.h"
#include "model/AppState.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "platform/UserInterface.h"

namespace trovalin {

EngineContext MakeEngineContext(bool reportErrors) {
  GlobalTables& t = Tables();
  const DisplayUnits& u = Units();
  EngineContext ctx;
  ctx.LengthFactor = u.LengthFactor;
  ctx.DischargeFactor = u.DischargeFactor;
  // A unit with no entry in the abbreviation table gives an empty abbreviation instead of a failed
  // lookup.
  ctx.LengthUnitAbbrev = t.LengthUnitAbbrevs.Contains(u.LengthUnit) ? t.LengthUnitAbbrevs[u.LengthUnit] : "";
  ctx.DecimalSeparator = t.DecimalSeparator;
  ctx.HydraulicMessages = &t.HydraulicMessages;
  ctx.SuggestionTexts = &t.SuggestionTexts;
  ctx.ReportErrors = reportErrors;
  ctx.Host = &Host();
  return ctx;
}

const std::string& ConditionMessage(const EngineContext& ctx, int code) {
  static const std::string empty;
  // Out-of-range codes get the static empty text, since a reference must be returned.
  if (ctx.HydraulicMessages == nullptr || code < 1 || code > 24) return empty;
  return (*ctx.HydraulicMessages)[code];
}

void ReportEngineError(const EngineContext& ctx, std::string_view handler, const std::exception& e) {
  if (!ctx.ReportErrors || ctx.Host == nullptr || App().DesignsWindowVisible) return;
  ctx.Host->TrappedError(handler, ErrorNumberOf(e), e.what());
}

}  // namespace trovalin
