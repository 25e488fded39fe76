//  texture.cpp
#include "scene/texture.h"
