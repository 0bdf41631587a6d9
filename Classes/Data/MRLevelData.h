#pragma once
// One JSON value with a level index. Kept for the family; the game creates
// none. The value must outlive the object.
#include <rapidjson/document.h>

class MRLevelData {
public:
    // The index has no setter, so it is fixed here.
    explicit MRLevelData(const rapidjson::Value& value, int levelIndex = 0);
    virtual ~MRLevelData();

    int getLevelIndex() const { return levelIndex; }
    const rapidjson::Value& getValue() const { return *value; }

protected:
    const rapidjson::Value* value;  // not owned
    int levelIndex;
};
