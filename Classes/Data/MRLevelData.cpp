/*
 * Keeps the address of the value, so a temporary must not be passed.
 */
#include "Data/MRLevelData.h"

MRLevelData::MRLevelData(const rapidjson::Value& v, int index) : value(&v), levelIndex(index) {}

MRLevelData::~MRLevelData() = default;
