#include "Services/SharedData.h"

#include "base/Context.h"

std::shared_ptr<SharedData> SharedData::getInstance() {
    return engine::Context::service<SharedData>("SharedData");
}

void SharedData::destroyInstance() {
    if (auto* context = engine::Context::current()) context->install(std::make_shared<SharedData>());
}
