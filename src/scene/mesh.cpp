//  mesh.cpp
#include "scene/mesh.h"
