//  withheld_settings.h
//  Settings a known fault of the driver cannot take: scripts/with-driver
//  names them in PELVARIN_WITHHELD_SETTINGS, from the table of known driver
//  faults, and they are taken out of this process's environment before the
//  driver starts, whatever the test command set.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> withheldSettings();
void withholdSettings();
