#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets environment variables, each named once, while it lives (a null value unsets one); the
// previous values come back after.
class Variables {
public:
    Variables(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* previous = getenv(name);
            previous_.emplace_back(name,
                                   previous ? std::optional<std::string>(previous) : std::nullopt);
            value ? setenv(name, value, 1) : unsetenv(name);
        }
    }
    ~Variables() {
        for (const auto& [name, value] : previous_)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    Variables(const Variables&) = delete;
    Variables& operator=(const Variables&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> previous_;
};
