#pragma once
// A data model with a JSON document of its own. Kept for the family; the
// game creates none.
#include <string>

#include <rapidjson/document.h>

#include "Data/MRDataModel.h"

class MRGameData : public MRDataModel {
public:
    MRGameData(dataResponseCallback callback, DATA_SOURCES source, const std::string& path);
    ~MRGameData() override;

    rapidjson::Document& getDocument() { return document; }

protected:
    rapidjson::Document document;
};
