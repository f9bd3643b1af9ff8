#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets environment variables while it lives (a null value unsets one); the previous values come
// back after, in the reverse order, so a variable set twice gets its first value back.
class Variables {
public:
    Variables(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) Set(name, value);
    }
    ~Variables() {
        while (!previous_.empty()) {
            const auto& [name, value] = previous_.back();
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
            previous_.pop_back();
        }
    }
    Variables(const Variables&) = delete;
    Variables& operator=(const Variables&) = delete;

    void Set(const std::string& name, const char* value) {
        const char* previous = getenv(name.c_str());
        previous_.emplace_back(name,
                               previous ? std::optional<std::string>(previous) : std::nullopt);
        value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
};
