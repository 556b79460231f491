/*
 * Defines the one throwing routine behind the inline checked helpers.
 */
#include "hydraulics/InlineChecks.h"

namespace trovalin::fast {

void Fail(int number) { throw PlatformError(number); }

}  // namespace trovalin::fast
