// The desktop has no page beside its window: nothing to build, nothing activated.
#include "engine/platform/accessible_page.h"

namespace engine {

bool AccessiblePage::Available() { return false; }
void AccessiblePage::PublishControls(std::string_view) {}
void AccessiblePage::Announce(std::string_view) {}
bool AccessiblePage::TakeActivation(std::string&) { return false; }

}  // namespace engine
