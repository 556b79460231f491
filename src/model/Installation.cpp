/*
 * Keeps one installation object and fills it in two steps: SetDefaultInstallationConfig writes the
 * built-in links, captions, credits and the App() support contact and web address, and
 * LoadInstallationConfig then lays the file's "Support" and "About" pairs over them. Any key the
 * file leaves out keeps its built-in value.
 */
#include "model/Installation.h"

#include <filesystem>
#include <system_error>

#include "model/AppState.h"
#include "platform/Settings.h"

namespace trovalin {

InstallationConfig& Installation() {
  static InstallationConfig config;
  return config;
}

void SetDefaultInstallationConfig() {
  App().SupportContact = "the Trovalin support desk\nsupport@trovalin.example.org";
  App().ProductWebAddress = "https://trovalin.example.org/download/";
  InstallationConfig& c = Installation();
  c.Links[0] = {"trovalin.example.org", "https://trovalin.example.org/"};
  c.Links[1] = {"vesk.example.org", "https://vesk.example.org/"};
  c.Links[2] = {"qir.example.org", "https://qir.example.org/"};
  c.Links[3] = {"yelt.example.org", "https://yelt.example.org/"};
  c.VeskCaption[0] = "Vesk Institute for";
  c.VeskCaption[1] = "Water Management";
  c.QirCaption[0] = "Qir Irrigation";
  c.QirCaption[1] = "Research Centre";
  c.YeltCaption[0] = "Yelt Hydraulics";
  c.YeltCaption[1] = "Laboratory";
  c.Credits[0] = "Hydraulic theory and program design";
  c.Credits[1] = "Flume calibration methods";
  c.Credits[2] = "Programming and user interface";
  c.Credits[3] = "Testing and documentation";
}

bool LoadInstallationConfig(const std::string& path) {
  // Defaults go first on every call, so a missing or unloadable file, which returns false, still
  // leaves a full set of values.
  SetDefaultInstallationConfig();
  IniDocument doc;
  const SettingsStore file(path);
  std::error_code ec;
  // This form of is_regular_file does not throw; a missing path or a folder gives false.
  if (!std::filesystem::is_regular_file(path, ec) || !file.Load(doc)) return false;
  InstallationConfig& c = Installation();

  std::string contact;
  // Contact lines join in file order with line breaks, "A" then "B" giving "A\nB"; with no filled
  // Contact line the built-in contact stays.
  for (const SettingPair& p : doc.Pairs("Support")) {
    if (p.Key == "Contact") {
      if (!contact.empty()) contact += "\n";
      contact += p.Value;
    } else if (p.Key == "WebAddress" && !p.Value.empty()) {
      App().ProductWebAddress = p.Value;
    }
  }
  if (!contact.empty()) App().SupportContact = contact;

  for (const SettingPair& p : doc.Pairs("About")) {
    // Each key is tried against every index, so "Link2Address" sets Links[2].Address, "Link4Text"
    // matches nothing, and a repeated key keeps its last value.
    for (int i = 0; i <= 3; ++i) {
      const std::string n = std::to_string(i);
      if (p.Key == "Link" + n + "Text") c.Links[i].Text = p.Value;
      if (p.Key == "Link" + n + "Address") c.Links[i].Address = p.Value;
      if (p.Key == "Credit" + n) c.Credits[i] = p.Value;
    }
    for (int i = 0; i <= 1; ++i) {
      const std::string n = std::to_string(i);
      if (p.Key == "VeskCaption" + n) c.VeskCaption[i] = p.Value;
      if (p.Key == "QirCaption" + n) c.QirCaption[i] = p.Value;
      if (p.Key == "YeltCaption" + n) c.YeltCaption[i] = p.Value;
    }
  }
  return true;
}

}  // namespace trovalin
