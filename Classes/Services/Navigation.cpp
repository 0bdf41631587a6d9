#include "Services/Navigation.h"

#include <utility>

#include "base/Context.h"

// The navigation is one of the context's game objects, torn down with them.
Navigation& Navigation::get() { return *engine::Context::service<Navigation>("Navigation"); }

void Navigation::install(std::unique_ptr<Navigation> navigation) {
    engine::Context::require("Navigation").install(std::shared_ptr<Navigation>(std::move(navigation)));
}
