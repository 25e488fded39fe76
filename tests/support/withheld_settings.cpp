//  withheld_settings.cpp
#include "support/withheld_settings.h"

#include <cstdlib>
#include <sstream>

namespace {

void removeVariable(const std::string& name) {
#ifdef _WIN32
    // An empty value takes a variable out of the C runtime's environment.
    _putenv((name + "=").c_str());
#else
    unsetenv(name.c_str());
#endif
}

}  // namespace

std::vector<std::string> withheldSettings() {
    const char* names = std::getenv("PELVARIN_WITHHELD_SETTINGS");
    std::istringstream words(names != nullptr ? names : "");
    std::vector<std::string> settings;
    for (std::string name; words >> name;) {
        settings.push_back(name);
    }
    return settings;
}

void withholdSettings() {
    for (const std::string& name : withheldSettings()) {
        removeVariable(name);
    }
}
