/*
 * Fills the document's window hooks with lambdas that reach the two PropertiesForm variants,
 * Properties and FlumeData, to show one modally, unload it, or set its active tab.
 */
#include "editor/gui/PropertyWindows.h"

#include "editor/gui/PropertiesForm.h"
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterPropertyWindows() {
  DocumentWindows& w = DocWindows();
  w.PropertiesForm = [] { PropertiesForm::Instance(PropertiesVariant::Properties)->ShowModal(); };
  w.FlumeDataForm = [] { PropertiesForm::Instance(PropertiesVariant::FlumeData)->ShowModal(); };
  w.UnloadPropertiesForm = [] { PropertiesForm::Unload(PropertiesVariant::Properties); };
  w.UnloadFlumeDataForm = [] { PropertiesForm::Unload(PropertiesVariant::FlumeData); };
  // The tab name goes to the form unchanged.
  w.SetPropertiesFormActiveTab = [](const std::string& tab) {
    PropertiesForm::Instance(PropertiesVariant::Properties)->SetActiveTab(tab);
  };
  w.SetFlumeDataFormActiveTab = [](const std::string& tab) {
    PropertiesForm::Instance(PropertiesVariant::FlumeData)->SetActiveTab(tab);
  };
}

}  // namespace trovalin
