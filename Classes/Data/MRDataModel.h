#pragma once
// Base of every model that holds a piece of text loaded from an asset file,
// the settings store or a URL. The text is kept unparsed; subclasses read it.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class HttpRequester;
struct HttpResponse;
}

enum DATA_SOURCES : int {
    DATA_SOURCE_URL = 1,
    DATA_SOURCE_FILE = 2,
    DATA_SOURCE_SETTINGS = 3,
};

enum DATA_RESPONSE_TYPES : int {
    DATA_RESPONSE_FAIL = 0,
    DATA_RESPONSE_SUCCESS = 1,
};

using dataResponseCallback = std::function<void(DATA_RESPONSE_TYPES)>;
using dataTextCallback = std::function<void(std::string)>;

class MRDataModel {
public:
    MRDataModel();
    MRDataModel(dataTextCallback callback, DATA_SOURCES source, const std::string& path);
    MRDataModel(dataResponseCallback callback, DATA_SOURCES source, const std::string& path);
    virtual ~MRDataModel();
    MRDataModel(const MRDataModel&) = delete;
    MRDataModel& operator=(const MRDataModel&) = delete;

    // File and settings sources report before returning; the URL source
    // reports on the main thread in a later frame. Destroying the model
    // first drops the answer.
    virtual void loadData();
    virtual bool isFileDataResponseValid();
    void tryToCallSuccessCallback();

    const std::string& getFilePath() const { return filePath; }
    void setFilePath(const std::string& path) { filePath = path; }
    DATA_SOURCES getDataSource() const { return dataSource; }
    void setDataSource(DATA_SOURCES source) { dataSource = source; }
    void setResponseCallback(dataResponseCallback callback) { responseCallback = std::move(callback); }
    void setDataCallback(dataTextCallback callback) { dataCallback = std::move(callback); }
    const std::string& getFileDataResponse() const { return fileDataResponse; }
    // Owners that wrap or replace the loaded text (the composed lists).
    void setFileDataResponse(const std::string& text) { replaceText(text); }
    // Bumped on every change of the text, so readers know when to re-read.
    unsigned long long getTextVersion() const { return textVersion; }
    // What the last load of a file found wrong, "" when it read the file:
    // "is a FIFO", "not found in ...", or what a subclass found in the text.
    const std::string& getLoadProblem() const { return loadProblem; }
    // The file the last load read, resolved; the name itself when none was found.
    const std::string& getLoadedFrom() const { return loadedFrom; }

protected:
    std::string filePath;
    DATA_SOURCES dataSource = static_cast<DATA_SOURCES>(0);
    dataResponseCallback responseCallback;
    dataTextCallback dataCallback;
    std::string fileDataResponse;
    // Logs one line naming the file and what is wrong with it, and keeps
    // the problem for getLoadProblem().
    void reportLoadProblem(const std::string& problem);
    std::string loadProblem;
    std::string loadedFrom;

    // Every change of fileDataResponse goes through here.
    void replaceText(std::string text) {
        fileDataResponse = std::move(text);
        ++textVersion;
    }

private:
    unsigned long long textVersion = 0;
    void onHttpResponse(const engine::HttpResponse& response);
    void reportLoaded();
    // One requester per model, so a model that dies takes its pending
    // answer with it.
    std::unique_ptr<engine::HttpRequester> requester_;
};
