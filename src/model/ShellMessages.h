#pragma once
// The texts of the shared error reporter, its save offer and the about box's
// details, built from the program's state (VersionCaption, SupportContact,
// ProductWebAddress in App()).
#include <string>
#include <string_view>

namespace trovalin {

// The error box of a run-time failure trapped by the routine `handlerName`.
std::string TrappedErrorMessage(std::string_view handlerName, std::string_view errorText, int errorNumber);

// The save offer that precedes a shut-down chosen in the error box.
std::string SaveBeforeExitMessage();

// The "&Details" box of the about box.
std::string AboutDetailsMessage();

}  // namespace trovalin
