//  withheld_settings.cpp
#include "support/withheld_settings.h"

#include <cstdlib>
#include <sstream>
#include <string>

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

void withholdSettings() {
    const char* names = std::getenv("PELVARIN_WITHHELD_SETTINGS");
    std::istringstream words(names != nullptr ? names : "");
    std::string name;
    while (words >> name) {
        removeVariable(name);
    }
}
