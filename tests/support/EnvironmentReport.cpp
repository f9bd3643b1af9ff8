// A stand-in for a started program, compiled as the programs it stands in for are: it writes how
// it was started to its standard output. A shell script cannot tell this: of two entries of one
// variable, a shell takes the last, while getenv, and so Wine's loader, takes the first.
//   folder DIR          its working folder, as the system has it
//   argument A          one line for each argument
//   variable N NAME=V   each variable of its environment, in order: the number of entries that
//                       name it, and the value getenv gives
//   end
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

int main(int argc, char* argv[]) {
    std::error_code noFolder;
    std::printf("folder %s\n", std::filesystem::current_path(noFolder).c_str());
    for (int i = 1; i < argc; ++i) std::printf("argument %s\n", argv[i]);
    std::vector<std::pair<std::string, int>> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::string name(text.substr(0, text.find('=')));
        auto known = variables.begin();
        while (known != variables.end() && known->first != name) ++known;
        if (known == variables.end())
            variables.emplace_back(name, 1);
        else
            ++known->second;
    }
    for (const auto& [name, count] : variables) {
        const char* value = std::getenv(name.c_str());
        std::printf("variable %d %s=%s\n", count, name.c_str(), value != nullptr ? value : "");
    }
    std::printf("end\n");
    return 0;
}
