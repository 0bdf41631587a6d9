/*
 * The constructor hands its arguments to the base; loading leaves the document unfilled.
 */
#include "Data/MRGameData.h"

#include <utility>

MRGameData::MRGameData(dataResponseCallback callback, DATA_SOURCES source, const std::string& path)
    : MRDataModel(std::move(callback), source, path) {}

MRGameData::~MRGameData() = default;
