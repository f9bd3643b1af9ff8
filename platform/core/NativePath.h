#pragma once

#include <string>

namespace platform {

// The file-system name for a path as the program builds it or the user types it. Track authors
// run a Windows game under Wine, so names come the Windows way:
//  - a back-slash is a delimiter, like "/";
//  - a component that does not exist with its exact letter case is looked up without regard to
//    case in its folder, as Windows and Wine do: the exact name wins, and among several
//    case-only variants the first in byte order.
// From the first component that exists in no letter case on, the rest stays as it is.
std::string NativePath(const std::string& path);

}  // namespace platform
