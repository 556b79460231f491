#pragma once
// A search host for benchmarks: shows nothing and agrees to every retry.
#include <string_view>

#include "design/AlternativeDesigns.h"

namespace trovalin::bench {

class QuietSearchHost : public DesignSearchHost {
 public:
  void ShowProgress(std::string_view, bool) override {}
  void HideProgress() override {}
  void ShowMessage(std::string_view, MessageIcon) override {}
  bool ConfirmRetry(std::string_view) override { return true; }
};

}  // namespace trovalin::bench
