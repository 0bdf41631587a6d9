#include "Services/Navigation.h"

#include <utility>

#include "base/Context.h"

namespace {
// The context's slot for the navigation: made empty on first use, torn down
// with the context's other game objects.
struct InstalledNavigation {
    std::unique_ptr<Navigation> navigation;
};
}  // namespace

Navigation& Navigation::get() {
    auto slot = engine::Context::require("Navigation").shared<InstalledNavigation>();
    if (!slot->navigation) engine::Context::fail("Navigation", "no screens installed");
    return *slot->navigation;
}

void Navigation::install(std::unique_ptr<Navigation> navigation) {
    engine::Context::require("Navigation").shared<InstalledNavigation>()->navigation = std::move(navigation);
}
