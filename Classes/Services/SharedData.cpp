#include "Services/SharedData.h"

#include "base/Context.h"

std::shared_ptr<SharedData> SharedData::getInstance() {
    return engine::Context::require("SharedData").shared<SharedData>();
}

void SharedData::destroyInstance() {
    if (auto* context = engine::Context::current()) context->dropShared<SharedData>();
}
