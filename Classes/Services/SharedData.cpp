#include "Services/SharedData.h"

namespace {
std::shared_ptr<SharedData> instance;
}

std::shared_ptr<SharedData> SharedData::getInstance() {
    if (!instance) instance = std::make_shared<SharedData>();
    return instance;
}

void SharedData::destroyInstance() { instance.reset(); }
