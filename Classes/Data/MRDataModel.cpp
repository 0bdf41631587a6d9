/*
 * Fetches text from the source the model is set to and tells its owner how that went. loadData
 * picks the source; the file and settings branches finish inside the call, while a URL answer
 * arrives later in onHttpResponse. New text goes through replaceText before reportLoaded runs, so
 * a callback already sees the new text and version. When a text callback is set, reportLoaded
 * calls it in place of the response callback.
 */
#include "Data/MRDataModel.h"

#include <utility>

#include "base/Log.h"
#include "services/Files.h"
#include "services/Http.h"
#include "services/Settings.h"

MRDataModel::MRDataModel() = default;

MRDataModel::MRDataModel(dataTextCallback callback, DATA_SOURCES source, const std::string& path)
    : filePath(path), dataSource(source), dataCallback(std::move(callback)) {}

MRDataModel::MRDataModel(dataResponseCallback callback, DATA_SOURCES source, const std::string& path)
    : filePath(path), dataSource(source), responseCallback(std::move(callback)) {}

MRDataModel::~MRDataModel() = default;

bool MRDataModel::isFileDataResponseValid() { return !fileDataResponse.empty(); }

void MRDataModel::tryToCallSuccessCallback() {
    if (!responseCallback) return;
    // Copy first: the owner may replace the callback (or more) from inside it.
    dataResponseCallback callback = responseCallback;
    callback(isFileDataResponseValid() ? DATA_RESPONSE_SUCCESS : DATA_RESPONSE_FAIL);
}

void MRDataModel::reportLoadProblem(const std::string& problem) {
    loadProblem = problem;
    // filePath stands in while no file load has filled loadedFrom.
    const std::string& file = loadedFrom.empty() ? filePath : loadedFrom;
    engine::Log::writef("Cannot load %s: %s", file.c_str(), problem.c_str());
}

void MRDataModel::reportLoaded() {
    if (dataCallback) {
        // Called through a copy, because replacing dataCallback from inside would destroy the
        // function while it runs.
        dataTextCallback callback = dataCallback;
        callback(fileDataResponse);
    } else {
        tryToCallSuccessCallback();
    }
}

void MRDataModel::loadData() {
    if (filePath.empty()) {
        engine::Log::write("Could not load game data, file path not specified");
        return;
    }
    switch (dataSource) {
        case DATA_SOURCE_FILE: {
            std::string text, path, reason;
            const engine::FileRead read =
                engine::Files::getInstance()->readResource(filePath, text, path, reason);
            // Set before the checks below, since reportLoadProblem names this file in its log
            // line.
            loadedFrom = path.empty() ? filePath : path;
            loadProblem.clear();
            // A file that cannot be read, or an empty one, keeps the old text
            // and reports nothing; the log says which file and why.
            if (read != engine::FileRead::ok) {
                reportLoadProblem(read == engine::FileRead::notRegular ? "it " + reason : reason);
                return;
            }
            if (text.empty()) {
                reportLoadProblem("it is empty");
                return;
            }
            replaceText(std::move(text));
            reportLoaded();
            return;
        }
        case DATA_SOURCE_SETTINGS: {
            std::string text = engine::Settings::getInstance()->getStringForKey(filePath);
            // An empty value keeps the old text and skips the text callback; the response callback
            // then hears SUCCESS or FAIL by the text still held.
            if (text.empty()) {
                tryToCallSuccessCallback();
                return;
            }
            replaceText(std::move(text));
            reportLoaded();
            return;
        }
        case DATA_SOURCE_URL: {
            if (!requester_) requester_ = std::make_unique<engine::HttpRequester>();
            requester_->get(filePath, [this](const engine::HttpResponse& response) { onHttpResponse(response); });
            return;
        }
        default:
            // A model whose source is still 0 ends here without a report.
            return;
    }
}

void MRDataModel::onHttpResponse(const engine::HttpResponse& response) {
    if (response.succeeded) {
        // An empty body replaces the text too; the report then says FAIL.
        replaceText(std::string(response.body.begin(), response.body.end()));
        reportLoaded();
        return;
    }
    // The old text is kept, so FAIL is passed directly: tryToCallSuccessCallback would report
    // SUCCESS for text from an earlier load.
    if (responseCallback) {
        dataResponseCallback callback = responseCallback;
        callback(DATA_RESPONSE_FAIL);
    }
}
