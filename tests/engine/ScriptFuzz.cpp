// Automation scripts come from files: the parser must reject anything malformed cleanly.
#include "engine/automation/Script.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Script script;
    std::string error;
    const bool ok = script.Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (ok) {
        // Every accepted command comes due exactly once.
        const size_t total = script.Commands().size();
        size_t seen = script.TakeDue(0, 0.0).size();
        seen += script.TakeDue(~std::uint64_t{0}, 1e300).size();
        if (seen != total || !script.Finished()) __builtin_trap();
    } else if (error.empty() || !script.Commands().empty()) {
        __builtin_trap();
    }
    return 0;
}
