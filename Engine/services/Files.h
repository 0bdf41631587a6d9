#pragma once
#include <string>
#include <vector>

namespace engine {

enum class FileRead { ok, missing, notRegular, failed };

// Reads the whole of a regular file. The file is opened without blocking
// and its type checked on the open descriptor, so a FIFO never hangs the
// reader and a folder is never read as an empty file. On failure `reason`
// (when given) says why, as "is a directory" or strerror's text.
FileRead readRegularFile(const std::string& path, std::string& out, std::string* reason = nullptr);

// Resource lookup: each search path (relative to the resource root, or
// absolute) is tried in order, then the resource root itself.
class Files {
public:
    // The engine context's Files; aborts with one log line without a context.
    static Files* getInstance();
    static void reset();  // back to the resource root "." and no search paths
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return root_; }
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return paths_; }
    // Full path of the first existing match; "" when none. An absolute name
    // that exists is returned as it is.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whole text of a file found through the search paths; "" when missing.
    std::string getStringFromFile(const std::string& name) const;
    bool readFile(const std::string& name, std::string& out) const;
    // Reads a resource and says what went wrong, for a log line that names
    // the file: `path` is the file read, else the first entry of that name
    // (a FIFO, a folder), else "". `reason` says why nothing was read, as
    // "is a FIFO" or "not found in ROOT/Medium or ROOT". Logs nothing.
    FileRead readResource(const std::string& name, std::string& out, std::string& path,
                          std::string& reason) const;

private:
    // The folders a relative name is looked up in, in order.
    std::vector<std::string> lookupFolders() const;
    std::string root_ = ".";
    std::vector<std::string> paths_;
};

}  // namespace engine
