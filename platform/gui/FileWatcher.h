#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace platform {

// Tells when watched files and folders change: a file is written, replaced or removed, or a
// folder gains, loses or renames an entry. It does not say which one changed.
class FileWatcher {
public:
    virtual ~FileWatcher() = default;

    // Called from the event loop after a change; an empty handler hears nothing.
    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    // Watches exactly these files and folders from now on, by their file-system names. When one
    // of them cannot be watched (no permission, too many watches) nothing is watched and the
    // answer says why; it is empty when all are watched. A path that is gone before it could be
    // watched counts as a change.
    virtual std::string Watch(const std::set<std::string>& paths) = 0;

protected:
    void Changed() const {
        if (changed_) changed_();
    }

private:
    std::function<void()> changed_;
};

}  // namespace platform
