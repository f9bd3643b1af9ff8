// Feeds arbitrary bytes to the reader of Valve's text format. A damaged text is a clean "no";
// a crash, a sanitizer report, a leak or a stray exception is a bug. What it reads must also
// read back the same when written out again, so a token the reader splits or joins wrongly
// shows as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/setups/Vdf.h"

namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string Written(const platform::Vdf& section) {
    std::string text;
    for (const platform::Vdf& entry : section.entries) {
        text += Quoted(entry.key);
        text +=
            entry.isSection ? "\n{\n" + Written(entry) + "}\n" : "\t" + Quoted(entry.text) + "\n";
    }
    return text;
}

bool Same(const platform::Vdf& a, const platform::Vdf& b) {
    if (a.key != b.key || a.text != b.text || a.isSection != b.isSection ||
        a.entries.size() != b.entries.size())
        return false;
    for (size_t entry = 0; entry < a.entries.size(); ++entry)
        if (!Same(a.entries[entry], b.entries[entry])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<platform::Vdf> file =
        platform::ParseVdf(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!file) return 0;
    const std::optional<platform::Vdf> again = platform::ParseVdf(Written(*file));
    if (!again || !Same(*file, *again)) std::abort();
    return 0;
}
