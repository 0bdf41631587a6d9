#include "Services/SaveNotice.h"

std::string SaveNotice::lineFor(const char* what, engine::Settings::Failure failure) {
    using Failure = engine::Settings::Failure;
    switch (failure) {
        case Failure::full:
            return std::string(what) + ": the disk is full";
        case Failure::denied:
            return std::string(what) + ": the settings folder is read-only";
        case Failure::none:
        case Failure::other:
            break;
    }
    return std::string(what) + ": the settings could not be written";
}

std::string SaveNotice::notSavedLine() {
    return lineFor("Not saved", engine::Settings::getInstance()->lastFailure());
}
