//  shader_program.cpp
#include "shader/shader_program.h"
