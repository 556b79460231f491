/*
 * Holds the one AppState, built at App()'s first call.
 */
#include "model/AppState.h"

namespace trovalin {

AppState& App() {
  static AppState state;
  return state;
}

}  // namespace trovalin
